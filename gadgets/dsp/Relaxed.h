#pragma once

#include <atomic>

// A value shared between the audio and the message thread. Every access is a whole 32-bit
// load or store with relaxed ordering: the threads only need to see a complete value, never
// a torn one, and no other memory is published through it.
template <typename T>
class Relaxed
{
public:
    constexpr Relaxed() noexcept = default;
    constexpr Relaxed (T initial) noexcept : value (initial) {}
    Relaxed (const Relaxed& other) noexcept : value (other.load()) {}

    Relaxed& operator= (T newValue) noexcept           { store (newValue); return *this; }
    Relaxed& operator= (const Relaxed& other) noexcept { store (other.load()); return *this; }

    operator T() const noexcept                     { return load(); }
    T load() const noexcept                         { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept                { value.store (newValue, std::memory_order_relaxed); }
    T exchange (T newValue) noexcept                { return value.exchange (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value {};
    static_assert (std::atomic<T>::is_always_lock_free, "shared values must be lock-free");
};
