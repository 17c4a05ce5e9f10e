// The console report of velorin_yardstick, plus a closing table: for every case, the median
// nanoseconds per stereo sample (per instance) of ours and of the yardstick and their ratio, and
// for the many-instance cases the milliseconds of CPU per second of audio they take together.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class YardstickReport : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const auto name = run.run_name.str();
            const auto slash = name.find('/');
            const auto found = run.counters.find("ns_per_sample");
            if (slash == std::string::npos || found == run.counters.end())
                continue;
            auto& entry = medians[name.substr(slash + 1)];
            (name.compare(0, slash, "velorin") == 0 ? entry.ours : entry.yardstick) = found->second.value;
        }
    }

    void printRatios() const
    {
        std::printf("\n| case | Velorin ns/sample | juce::Reverb ns/sample | ratio | ms CPU per s of audio (ours / theirs) |\n");
        std::printf("|---|---|---|---|---|\n");
        for (const auto& [name, entry] : medians)
        {
            const auto instances = instancesIn(name);
            std::printf("| %s | %.1f | %.1f | %.2f |", name.c_str(), entry.ours, entry.yardstick,
                        entry.yardstick > 0.0 ? entry.ours / entry.yardstick : 0.0);
            if (instances > 1)
                std::printf(" %.0f / %.0f |", msPerSecond(entry.ours, instances), msPerSecond(entry.yardstick, instances));
            else
                std::printf(" |");
            std::printf("\n");
        }
        // The cost of one instance among a hundred against the cost of one alone.
        for (const std::string size : { "", "size:10/" })
            for (const auto block : { "128", "32" })
            {
                const auto one = medians.find("instances:1/" + size + "block:" + block);
                const auto hundred = medians.find("instances:100/" + size + "block:" + block);
                if (one != medians.end() && hundred != medians.end() && one->second.ours > 0.0 && one->second.yardstick > 0.0)
                    std::printf("per instance, 100 against 1, %sblocks of %s: ours %.2f, theirs %.2f\n", size.c_str(), block,
                                hundred->second.ours / one->second.ours, hundred->second.yardstick / one->second.yardstick);
            }
    }

private:
    struct Entry
    {
        double ours = 0.0, yardstick = 0.0;
    };

    static int instancesIn(const std::string& name)
    {
        const auto at = name.find("instances:");
        return at == std::string::npos ? 1 : std::stoi(name.substr(at + 10));
    }
    static double msPerSecond(double nsPerSample, int instances) { return nsPerSample * 48000.0 * instances * 1.0e-6; }

    std::map<std::string, Entry> medians;
};
