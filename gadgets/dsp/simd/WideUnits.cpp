#include "WideUnits.h"

#include <atomic>

namespace dsp
{
namespace
{
bool processorHasWideUnits() noexcept
{
   #if FRETWERK_HAS_WIDE_LOOPS
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
   #else
    return false;
   #endif
}

// Decided when the library is loaded, before any audio thread runs.
const bool present = processorHasWideUnits();
std::atomic<bool> allowed { true };
} // namespace

bool wideUnits() noexcept
{
    return present && allowed.load (std::memory_order_relaxed);
}

void allowWideUnits (bool allow) noexcept
{
    allowed.store (allow, std::memory_order_relaxed);
}
} // namespace dsp
