#pragma once

// What the two plug-in hosts of the benchmarks (the format comparison and the peer comparison)
// share: how a stretch of plug-in calls is timed, and how a figure is written into a table.

#include <algorithm>
#include <ctime>
#include <sstream>
#include <string>

namespace bench
{
// CPU time of the whole process, every thread of it: a plug-in's own worker threads count.
inline double processCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1e-9 * (double) ts.tv_nsec;
}

// The CPU seconds the plug-in calls of a stretch cost: the stretch with the calls, timed as a
// whole, less the same stretch without them (the host's own copies and preparations), which
// runs first. loop (callPlugins) runs the stretch. One clock read per stretch, not per call:
// reading a CPU clock is a system call that costs about as much as a cheap plug-in's block,
// and timing each call would charge it to every plug-in once per instance and block.
template <typename Loop>
double stretchCost (Loop&& loop)
{
    const auto timed = [&loop] (bool callPlugins)
    {
        const double start = processCpuSeconds();
        loop (callPlugins);
        return processCpuSeconds() - start;
    };
    const double hostOnly = timed (false);
    return std::max (0.0, timed (true) - hostOnly);
}

// A figure with a fixed number of decimals; a negative one (not measured) as "-".
inline std::string fixed (double v, int decimals)
{
    if (v < 0.0)
        return "-";
    std::ostringstream s;
    s.setf (std::ios::fixed);
    s.precision (decimals);
    s << v;
    return s.str();
}
} // namespace bench
