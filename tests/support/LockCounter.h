#pragma once

#include <cstddef>

// Counts the mutex acquisitions (lock and trylock) the calling thread makes while a scope is
// open, and which mutexes they were: the test binary puts its own pthread_mutex_lock in front
// of the C library's. Records the first few distinct mutex addresses without allocating.
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    // False in builds where the interposer is left out (the thread sanitizer needs its own).
    static bool isAvailable();

    std::size_t count() const;

    // How many acquisitions of mutexes whose address lies in [begin, begin + size).
    std::size_t countWithin (const void* begin, std::size_t size) const;

    static constexpr int maxAddresses = 32;

    // The i-th distinct mutex seen (nullptr past the last), for reporting which lock it was.
    const void* addressAt (int i) const { return i < maxAddresses ? addresses[i] : nullptr; }

private:
    std::size_t start;
    LockCounter* previous;
    friend void noteLockAcquired (const void*);

    const void* addresses[maxAddresses] {};
    std::size_t counts[maxAddresses] {};
    std::size_t unrecorded = 0;
};
