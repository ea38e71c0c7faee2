/*
 * Replaces every global operator new and delete in the test binary so that each allocation is
 * counted on the thread that makes it. Both allocation paths raise two thread-local counters and
 * release lowers only the live-block one. AllocationCounter takes both counters when it is built
 * and reports how far each has moved since.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t allocationsOnThisThread = 0;
// Signed, because a thread that frees blocks another thread allocated drives this below its
// starting value.
thread_local std::ptrdiff_t liveBlocksOfThisThread = 0;

void* allocate (std::size_t size)
{
    ++allocationsOnThisThread;
    ++liveBlocksOfThisThread;
    // malloc of zero bytes may return null, which would be taken as failure, so a zero-sized
    // request asks for one byte instead.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    ++allocationsOnThisThread;
    ++liveBlocksOfThisThread;
    const auto a = static_cast<std::size_t> (alignment);
    // aligned_alloc needs a size that is a multiple of the alignment: 40 bytes at alignment 32
    // becomes (40 + 31) / 32 * 32 = 64.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    // Deleting null is allowed and matches no counted allocation, so it must leave the live count
    // alone.
    if (p != nullptr)
    {
        --liveBlocksOfThisThread;
        std::free (p);
    }
}
} // namespace

void* operator new (std::size_t size)                                     { return allocate (size); }
void* operator new[] (std::size_t size)                                   { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept     { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept   { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)                 { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)               { return allocateAligned (size, a); }
// Every delete form calls free, which releases blocks from both malloc and aligned_alloc.
void operator delete (void* p) noexcept                                   { release (p); }
void operator delete[] (void* p) noexcept                                 { release (p); }
void operator delete (void* p, std::size_t) noexcept                      { release (p); }
void operator delete[] (void* p, std::size_t) noexcept                    { release (p); }
void operator delete (void* p, std::align_val_t) noexcept                 { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept               { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept    { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept  { release (p); }

AllocationCounter::AllocationCounter() : start (allocationsOnThisThread), liveAtStart (liveBlocksOfThisThread) {}
AllocationCounter::~AllocationCounter() = default;
std::size_t AllocationCounter::count() const { return allocationsOnThisThread - start; }
std::ptrdiff_t AllocationCounter::blocksKept() const { return liveBlocksOfThisThread - liveAtStart; }
