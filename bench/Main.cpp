// Runs the benchmarks and writes their tables as Markdown: CPU cost in percent of one core
// per second of stereo audio, the lifecycle timings, the memory of one more instance, and
// where the figures stand against the performance targets.
//
//   fretwerk_bench [--markdown FILE] [google benchmark options]

#include "AudioBench.h"
#include "BenchSupport.h"

#include <juce_events/juce_events.h>

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

namespace
{
// Figures kept for one benchmark case. cpuPercent stays at -1 when the run carries no audio_s
// counter, as the lifecycle cases do, and percentCell and percentOf read that as "no figure".
struct Result
{
    double cpuPercent = -1.0;   // audio benchmarks
    double cpuSeconds = 0.0;    // per iteration
    double realSeconds = 0.0;   // per iteration
    bool failed = false;
};

class CollectingReporter final : public benchmark::ConsoleReporter
{
public:
    // Prints the usual console table first, then stores one Result per case name. Results are
    // keyed by name, so a later run overwrites an earlier one. When the aggregates follow the
    // repetitions in runs, the "min" aggregate is the entry that remains.
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            // Repeated cases count by their cheapest repetition; single runs as they are.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min")
                continue;
            Result r;
            r.failed = run.error_occurred;
            // Turns the run's time unit into seconds. For a millisecond case the multiplier is
            // 1e3, so a time of 2.5 becomes 2.5 / 1000 = 0.0025 s per iteration.
            const double toSeconds = 1.0 / benchmark::GetTimeUnitMultiplier (run.time_unit);
            r.cpuSeconds = run.GetAdjustedCPUTime() * toSeconds;    // per iteration
            r.realSeconds = run.GetAdjustedRealTime() * toSeconds;
            // CPU seconds per iteration divided by the audio_s counter, as a percentage. For
            // example, 0.00004 s against a counter of 0.00267 gives 100 × 0.00004 / 0.00267 ≈ 1.5
            // %.
            if (auto it = run.counters.find ("audio_s"); it != run.counters.end() && it->second.value > 0.0)
                r.cpuPercent = 100.0 * r.cpuSeconds / it->second.value;
            // function_name has no "/iterations:N" suffix, so writeMarkdown can find cases by the
            // plain names it builds.
            results[run.run_name.function_name] = r;
            if (std::getenv ("FRETWERK_BENCH_DEBUG") != nullptr)
                std::fprintf (stderr, "result %s %s %g\n", run.run_name.function_name.c_str(), run.aggregate_name.c_str(), r.cpuPercent);   // without the "/iterations:N" suffix
        }
    }

    std::map<std::string, Result> results;
};

struct Memory
{
    double residentMB = 0.0;
    double heapMB = 0.0;
};

// Resident size is the second field of /proc/self/statm, in pages, times the page size. If the
// file cannot be read it stays at 0. Heap in use is mallinfo2's allocated ordinary chunks plus its
// mmapped blocks. Both figures are in MB.
Memory currentMemory()
{
    Memory m;
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    if (statm >> pages >> resident)
        m.residentMB = (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    const auto info = mallinfo2();
    m.heapMB = (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    return m;
}

// Growth of the process when one more processor is created and prepared (48 kHz, 128), with
// one instance already alive so shared one-off costs (fonts, FFT plans) are not counted.
Memory memoryPerInstance()
{
    auto first = std::make_unique<FretwerkAudioProcessor>();
    first->prepareToPlay (48000.0, 128);
    bench::waitForProcessor (*first);
    // Taken only after the first instance's workers have finished, so its impulses count towards
    // the baseline and not towards the growth.
    const auto before = currentMemory();
    auto second = std::make_unique<FretwerkAudioProcessor>();
    second->prepareToPlay (48000.0, 128);
    bench::waitForProcessor (*second);
    const auto after = currentMemory();
    // Both instances are still alive when after is read; they are destroyed on return.
    return { after.residentMB - before.residentMB, after.heapMB - before.heapMB };
}

std::string fixed (double v, int decimals)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision (decimals) << v;
    return s.str();
}

// Returns "-" for a missing case, a failed case, or one without an audio figure. Figures below 1 %
// get three decimals: 0.4567 gives "0.457", while 12.3456 gives "12.35".
std::string percentCell (const std::map<std::string, Result>& results, const std::string& name)
{
    const auto it = results.find (name);
    if (it == results.end() || it->second.failed || it->second.cpuPercent < 0.0)
        return "-";
    return fixed (it->second.cpuPercent, it->second.cpuPercent < 1.0 ? 3 : 2);
}

// Passes a non-audio case's -1 straight through, so callers test for a figure with > 0 or >= 0.
double percentOf (const std::map<std::string, Result>& results, const std::string& name)
{
    const auto it = results.find (name);
    return it == results.end() || it->second.failed ? -1.0 : it->second.cpuPercent;
}

void writeMarkdown (const std::string& path, const std::map<std::string, Result>& results, const Memory& memory)
{
    std::ofstream out (path);
    // Built only to look up gadget names by index.
    const GadgetSlot names;

    std::vector<std::pair<std::string, std::string>> rows;   // label, benchmark prefix
    // Two rows per gadget. A prefix such as "gadget/<name>/heavy" gets "/<rate>/<block>" appended
    // to form the case name.
    for (int g = 0; g < GadgetSlot::numGadgets; ++g)
        for (const char* setting : { "default", "heavy" })
            rows.push_back ({ names.getGadget (g).name.toStdString() + " (" + setting + ")",
                              "gadget/" + names.getGadget (g).name.toStdString() + "/" + setting });
    rows.push_back ({ "tube stage, both channels", "tube" });
    rows.push_back ({ "meters, input and output", "meters" });
    rows.push_back ({ "processor, 4 default slots, no MIDI", "midi/none" });
    rows.push_back ({ "processor, 4 default slots, 17 CC per block with learn", "midi/learn-traffic" });
    std::string chainLabel = "processor, worst chain with HOT:";
    for (int g : bench::heaviestGadgets())
        chainLabel += " " + names.getGadget (g).name.toStdString() + ",";
    // Drops the comma after the last gadget name.
    chainLabel.pop_back();
    rows.push_back ({ chainLabel, "chain/worst-hot" });

    out << "## Fretwerk on its own\n\n"
        << "CPU time of the processing thread in percent of one core per second of stereo audio "
           "(lower is better). \"heavy\" sets every control of the gadget to 1.0. The last column is "
           "the cost per sample at 2048 frames relative to 32 frames.\n";

    for (double rate : bench::sampleRates)
    {
        out << "\n### " << bench::rateName (rate) << " Hz\n\n| what |";
        for (int b : bench::blockSizes)
            out << " " << b << " |";
        out << " 2048 vs 32 |\n|---|";
        // The loop runs up to and including the size: one right-aligned separator per block size,
        // plus one for the ratio column.
        for (size_t i = 0; i <= std::size (bench::blockSizes); ++i)
            out << "---:|";
        out << "\n";
        for (const auto& [label, prefix] : rows)
        {
            out << "| " << label << " |";
            for (int b : bench::blockSizes)
                out << " " << percentCell (results, prefix + "/" + bench::rateName (rate) + "/" + std::to_string (b)) << " |";
            const double small = percentOf (results, prefix + "/" + bench::rateName (rate) + "/32");
            const double large = percentOf (results, prefix + "/" + bench::rateName (rate) + "/2048");
            // Per-sample cost at 2048 frames over that at 32. For example, 0.80 / 1.00 gives
            // "0.80". Requiring small > 0 keeps a missing or zero figure out of the divisor.
            out << " " << (small > 0.0 && large >= 0.0 ? fixed (large / small, 2) : "-") << " |\n";
        }
    }

    out << "\n### Lifecycle\n\n| what | time |\n|---|---:|\n";
    // real picks wall-clock time over CPU time, and scale converts seconds to the shown unit. For
    // example, 0.0123 s × 1e3 is written as "12.30 ms".
    auto lifecycle = [&] (const char* label, const std::string& name, bool real, double scale, const char* unit)
    {
        const auto it = results.find (name);
        out << "| " << label << " | ";
        if (it == results.end() || it->second.failed)
            out << "- |\n";
        else
            out << fixed ((real ? it->second.realSeconds : it->second.cpuSeconds) * scale, 2) << " " << unit << " |\n";
    };
    lifecycle ("construct one processor", "lifecycle/construct", false, 1e3, "ms");
    lifecycle ("construct + prepare (48 kHz, 128) until every impulse is ready, wall clock",
               "lifecycle/construct+prepare+impulses", true, 1e3, "ms");
    lifecycle ("save state", "lifecycle/state-save", false, 1e6, "µs");
    lifecycle ("restore state", "lifecycle/state-restore", false, 1e6, "µs");
    lifecycle ("load a factory preset and apply it", "lifecycle/preset-load", false, 1e6, "µs");
    out << "| memory of one more prepared instance: resident | " << fixed (memory.residentMB, 1) << " MB |\n"
        << "| memory of one more prepared instance: heap in use | " << fixed (memory.heapMB, 1) << " MB |\n";

    // The same loop with one instance is the comparison for many: both carry the host's copy
    // of the clip into each instance's buffers.
    const auto many = std::to_string (bench::manyInstances);
    // Per-instance cost with many instances over the cost of one instance alone, e.g. 1.20 / 1.00
    // = 1.20. Gives -1 when either figure is missing.
    auto crowding = [&] (int gadget)
    {
        const double alone = percentOf (results, bench::instancesCaseName (gadget, 1));
        const double crowded = percentOf (results, bench::instancesCaseName (gadget, bench::manyInstances));
        return alone > 0.0 && crowded > 0.0 ? crowded / alone : -1.0;
    };
    out << "\n### Many instances (48 kHz, 128 frames)\n\n"
        << "Processors in one process, run as a host runs its tracks: block k of every instance in turn, then "
           "block k + 1, each on its own buffers that the clip is copied into before its block. CPU time per "
           "instance, in the unit of the tables above, and against one instance run by the same loop. The "
           "plate reverb in every slot is the chain whose instances crowd each other out of the caches most.\n\n"
        << "| chain | 1 instance alone | " << many << " instances, per instance | " << many << " against 1 |\n"
        << "|---|---:|---:|---:|\n";
    // Gadget index 0 is labelled as the default chain. The other row repeats memoryHeavyGadget in
    // all four slots.
    for (int gadget : { 0, bench::memoryHeavyGadget })
    {
        const double ratio = crowding (gadget);
        out << "| " << (gadget == 0 ? std::string ("4 default slots") : "4 x " + names.getGadget (gadget).name.toStdString())
            << " | " << percentCell (results, bench::instancesCaseName (gadget, 1))
            << " | " << percentCell (results, bench::instancesCaseName (gadget, bench::manyInstances))
            << " | " << (ratio > 0.0 ? fixed (ratio, 2) : "-") << " |\n";
    }

    // Targets this binary can judge on its own; the peer targets follow from the comparison.
    const double chain = percentOf (results, "chain/worst-hot/48000/128");
    out << "\n### Targets (48 kHz, 128 frames)\n\n| target | figure | met |\n|---|---:|:---:|\n";
    // A missing figure is written as -1.000 and judged not met.
    out << "| worst chain with HOT below 1 % | " << fixed (chain, 3) << " % | " << (chain >= 0.0 && chain < 1.0 ? "yes" : "no") << " |\n";

    // Starting at 1.0, whose log is 0, means any row that differs from 1 replaces it. Comparing
    // |log ratio| treats shrinking and growing alike: |ln 0.8| and |ln 1.25| are both about 0.223.
    // Equal spreads keep the earlier row. If no row has both figures, the result stays at 1.00
    // with "-" as the worst row.
    double worstSpread = 1.0;
    std::string worstRow = "-";
    for (const auto& [label, prefix] : rows)
    {
        // The learn-traffic case sends the same 17 controller messages per block whatever its
        // length, so its cost per sample is meant to fall with longer blocks.
        if (prefix == "midi/learn-traffic")
            continue;
        const double small = percentOf (results, prefix + "/48000/32");
        const double large = percentOf (results, prefix + "/48000/2048");
        // Rows without both figures, including non-audio ones at -1, take no part.
        if (small <= 0.0 || large <= 0.0)
            continue;
        const double ratio = large / small;
        if (std::abs (std::log (ratio)) > std::abs (std::log (worstSpread)))
        {
            worstSpread = ratio;
            worstRow = label;
        }
    }
    out << "| cost per sample within ±25 % from 32 to 2048 frames, every row but the learn traffic (worst: " << worstRow << ") | "
        << fixed (worstSpread, 2) << " | " << (worstSpread >= 0.75 && worstSpread <= 1.25 ? "yes" : "no") << " |\n";

    const auto ready = results.find ("lifecycle/construct+prepare+impulses");
    // Wall-clock milliseconds, since impulses are prepared on worker threads. It is -1 when the
    // case is missing or failed, which is judged not met.
    const double readyMs = ready != results.end() && ! ready->second.failed ? ready->second.realSeconds * 1e3 : -1.0;
    out << "| construct and prepare with every impulse ready under 50 ms | " << fixed (readyMs, 1) << " ms | "
        << (readyMs >= 0.0 && readyMs < 50.0 ? "yes" : "no") << " |\n";
    out << "| under 40 MB resident per instance | " << fixed (memory.residentMB, 1) << " MB | "
        << (memory.residentMB < 40.0 ? "yes" : "no") << " |\n";
    const double defaultCrowding = crowding (0);
    // Uses the default chain only; the plate reverb row is shown above but not judged.
    out << "| " << many << " instances: cost per instance within 15 % of one instance alone | "
        << (defaultCrowding > 0.0 ? fixed (defaultCrowding, 2) : "-") << " | "
        << (defaultCrowding > 0.0 && defaultCrowding <= 1.15 ? "yes" : "no") << " |\n";
}
} // namespace

int main (int argc, char** argv)
{
    // State restores broadcast a change; the message manager has to exist for that.
    juce::ScopedJuceInitialiser_GUI juce;

    std::string markdownPath;
    // Everything from argv except "--markdown" and its value, with the interleaving flag inserted
    // straight after the program name. The flag lives in a static non-const array because
    // benchmark::Initialize takes char**.
    std::vector<char*> args;
    // The repetitions of each case are spread over the whole run in random order, so that a
    // stretch of time in which the shared machine is busy spoils a few repetitions of many
    // cases instead of every repetition of one (its cheapest repetition counts).
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    for (int i = 0; i < argc; ++i)
    {
        // A trailing "--markdown" with no value goes to args unchanged. benchmark then reports it
        // as unrecognized, and main returns 1.
        if (std::string (argv[i]) == "--markdown" && i + 1 < argc)
            markdownPath = argv[++i];
        else
            args.push_back (argv[i]);
        if (i == 0)
            args.push_back (interleave);
    }
    // Passed by pointer: Initialize removes the options it recognizes and lowers count to match.
    // The check below then sees only what is left over.
    int count = (int) args.size();

    benchmark::Initialize (&count, args.data());
    if (benchmark::ReportUnrecognizedArguments (count, args.data()))
        return 1;

    // Measured before any benchmark is registered or run, so instances made by the benchmarks are
    // not part of the growth.
    const auto memory = memoryPerInstance();
    bench::heaviestGadgets();

    bench::registerLifecycleBenchmarks();
    bench::registerAudioBenchmarks();

    // Collects results by case name while printing as usual. The Markdown file is written from
    // these only when a path was given.
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    if (! markdownPath.empty())
        writeMarkdown (markdownPath, reporter.results, memory);
    return 0;
}
