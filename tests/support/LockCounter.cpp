/*
 * Counts mutex acquisitions per thread by defining pthread_mutex_lock and pthread_mutex_trylock
 * here, which note each call and then forward to the next definition found by dlsym. Each thread
 * keeps a running total and a pointer to its innermost open LockCounter. A counter snapshots the
 * total when it opens and links to the one it replaced, which it restores on close. Builds under
 * the thread sanitizer leave the interposer out.
 */
#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace
{
thread_local std::size_t locksOnThisThread = 0;
thread_local LockCounter* activeCounter = nullptr;
} // namespace

void noteLockAcquired (const void* mutex)
{
    ++locksOnThisThread;
    // Only the innermost open counter records addresses; outer ones still see the acquisition
    // through the thread total.
    if (auto* c = activeCounter)
    {
        for (int i = 0; i < LockCounter::maxAddresses; ++i)
        {
            // Slots fill in order, so a repeated mutex finds its own slot before any free one, and
            // a new mutex takes the first free slot.
            if (c->addresses[i] == mutex || c->addresses[i] == nullptr)
            {
                c->addresses[i] = mutex;
                ++c->counts[i];
                return;
            }
        }
        // All slots hold other mutexes, so this acquisition is counted but not placed.
        ++c->unrecorded;
    }
}

#if defined(__SANITIZE_THREAD__)
 #define FRETWERK_COUNT_LOCKS 0
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define FRETWERK_COUNT_LOCKS 0
 #endif
#endif
#ifndef FRETWERK_COUNT_LOCKS
 #define FRETWERK_COUNT_LOCKS 1
#endif

#if FRETWERK_COUNT_LOCKS
namespace
{
using MutexFunction = int (*) (pthread_mutex_t*);

// Resolved on first use; a plain atomic rather than a function-local static, whose guard
// could itself wait on a mutex and come straight back here.
MutexFunction next (std::atomic<MutexFunction>& slot, const char* name)
{
    auto f = slot.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        // RTLD_NEXT skips this definition and finds the one it hides, normally the C library's.
        f = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
        slot.store (f, std::memory_order_release);
    }
    return f;
}

std::atomic<MutexFunction> nextLock { nullptr }, nextTryLock { nullptr };
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Noted before forwarding, so a trylock that fails still counts.
    noteLockAcquired (mutex);
    return next (nextLock, "pthread_mutex_lock") (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    noteLockAcquired (mutex);
    return next (nextTryLock, "pthread_mutex_trylock") (mutex);
}
#endif

LockCounter::LockCounter() : start (locksOnThisThread), previous (activeCounter) { activeCounter = this; }
LockCounter::~LockCounter() { activeCounter = previous; }

bool LockCounter::isAvailable() { return FRETWERK_COUNT_LOCKS != 0; }

std::size_t LockCounter::count() const { return locksOnThisThread - start; }

std::size_t LockCounter::countWithin (const void* begin, std::size_t size) const
{
    const auto* b = static_cast<const char*> (begin);
    std::size_t n = 0;
    // The first null slot ends the recorded addresses.
    for (int i = 0; i < maxAddresses && addresses[i] != nullptr; ++i)
    {
        const auto* a = static_cast<const char*> (addresses[i]);
        if (a >= b && a < b + size)
            n += counts[i];
    }
    return n;
}
