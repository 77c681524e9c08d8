#include "bench/BenchReport.h"

#include <algorithm>
#include <cstdio>

void MedianCollector::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            medians_[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
    }
    ConsoleReporter::ReportRuns(runs);
}

double MedianCollector::microseconds(const std::string& name) const
{
    const auto it = medians_.find(name);
    return it == medians_.end() ? 0.0 : it->second;
}

MedianCollector& runAllBenchmarks(int argc, char** argv)
{
    static MedianCollector collector;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    return collector;
}

void printFigure(const std::string& name, double value)
{
    std::printf("%s=%.3f\n", name.c_str(), value);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
