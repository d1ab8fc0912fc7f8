#pragma once

// Each Brixel benchmark is paired with a baseline measured in the same run;
// what counts is the ratio, since absolute times on a shared machine mean
// little. A program lists its pairs and calls RunWithRatios from main.

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

struct TBenchRatio {
  std::string Title;     // "PNG save vs zlib compress2"
  std::string Measured;  // benchmark name, as registered
  std::string Baseline;  // benchmark name, as registered
  double Goal;           // the ratio to stay at or below
};

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& ARuns) override {
    for (const Run& run : ARuns)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(ARuns);
  }
  double Time(const std::string& AName) const {
    const auto found = FTimes.find(AName);
    return found == FTimes.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> FTimes;
};

// Runs every registered benchmark, then prints one line per pair:
// "ratio <title>: <measured / baseline> (goal <= <goal>)".
inline int RunWithRatios(int argc, char** argv, const std::vector<TBenchRatio>& ARatios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The reporter writes through std::cout and may leave its last line open.
  std::cout << std::endl;
  for (const TBenchRatio& ratio : ARatios) {
    const double measured = reporter.Time(ratio.Measured), baseline = reporter.Time(ratio.Baseline);
    if (measured <= 0 || baseline <= 0) continue;
    const double value = measured / baseline;
    std::cout << "ratio " << ratio.Title << ": " << std::fixed << std::setprecision(3) << value
              << " (goal <= " << std::defaultfloat << ratio.Goal << ")" << (value <= ratio.Goal ? "" : "  MISSED")
              << '\n';
  }
  return 0;
}
