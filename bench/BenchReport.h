// Runs the registered benchmarks and keeps the median time of each, so a
// benchmark program can print derived figures as "name=value" lines.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class MedianCollector : public benchmark::ConsoleReporter {
public:
    // Plain text: the figures are read by scripts.
    MedianCollector() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    // Median real time of one iteration, in microseconds.
    double microseconds(const std::string& benchmarkName) const;

private:
    std::map<std::string, double> medians_;
};

// Initialises Google Benchmark, runs everything with the collector, and
// returns it; every benchmark should use ->Repetitions(n).
MedianCollector& runAllBenchmarks(int argc, char** argv);

// Prints one figure as "name=value".
void printFigure(const std::string& name, double value);

// The median of the values (the upper one of an even count); there must be one at least.
double median(std::vector<double> values);
