#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations made by the calling thread while a scope is open; the test
// binary replaces the global operator new so that nothing escapes the count.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;

    // Blocks allocated minus blocks freed by the calling thread since the scope opened: what
    // the scope left on the heap, as long as nothing it allocated is freed by another thread.
    std::ptrdiff_t blocksKept() const;

private:
    std::size_t start;
    std::ptrdiff_t liveAtStart;
};
