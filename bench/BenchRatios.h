#pragma once

// Each Brixel benchmark is paired with a baseline measured in the same run;
// what counts is the ratio, since absolute times on a shared machine mean
// little. A program lists its pairs, and the few absolute figures that have
// a goal of their own, and calls RunWithRatios from main.
//
// After the benchmarks' own output it prints one goal line per pair or
// figure, which bench/summary.sh collects from every program into one table:
//
//   ratio <title>: <measured / baseline> (goal <= <goal>)
//   figure <title>: <time> <unit> (goal <= <goal> <unit>)
//
// The value has three significant digits, the unit is the figure's ("ms",
// "us"); "  MISSED" follows a value over its goal. A benchmark that gave no
// time (skipped with an error, or filtered out) prints "not measured" as its
// value. A title holds no line break; each goal is written in one place, the
// program's list.

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

struct TBenchRatio {
  std::string Title;     // "PNG save vs zlib compress2"
  std::string Measured;  // benchmark name as registered, with its arguments: "PngLoad/4096"
  std::string Baseline;  // the same for the baseline
  double Goal;           // the ratio to stay at or below
};

struct TBenchFigure {
  std::string Title;     // "start-up to the first painted window"
  std::string Measured;  // benchmark name, as for TBenchRatio
  double Goal;           // the time to stay at or below, in Unit
  benchmark::TimeUnit Unit;
};

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  // A median of repetitions replaces the single runs reported before it.
  void ReportRuns(const std::vector<Run>& ARuns) override {
    for (const Run& run : ARuns)
      if (!run.error_occurred &&
          (run.run_type == Run::RT_Iteration || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")))
        FTimes[NameWithArguments(run)] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(ARuns);
  }
  // In seconds; 0 when not measured.
  double Seconds(const std::string& AName) const {
    const auto found = FTimes.find(AName);
    return found == FTimes.end() ? 0 : found->second;
  }

 private:
  // The name without the run options (minimum time, repetitions) that
  // Google Benchmark appends to it.
  static std::string NameWithArguments(const Run& ARun) {
    return ARun.run_name.args.empty() ? ARun.run_name.function_name
                                      : ARun.run_name.function_name + '/' + ARun.run_name.args;
  }

  std::map<std::string, double> FTimes;
};

inline void PrintGoalLine(const std::string& AKind, const std::string& ATitle, double AValue, const std::string& AUnit,
                          double AGoal) {
  const std::string unit = AUnit.empty() ? "" : ' ' + AUnit;
  std::cout << AKind << ' ' << ATitle << ": ";
  if (AValue > 0)
    std::cout << std::setprecision(3) << AValue << unit;
  else
    std::cout << "not measured";
  std::cout << " (goal <= " << std::setprecision(6) << AGoal << unit << ")" << (AValue > AGoal ? "  MISSED" : "")
            << '\n';
}

// Runs every registered benchmark, then prints the goal lines.
inline int RunWithRatios(int argc, char** argv, const std::vector<TBenchRatio>& ARatios,
                         const std::vector<TBenchFigure>& AFigures = {}) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The reporter writes through std::cout and may leave its last line open.
  std::cout << std::endl;
  for (const TBenchRatio& ratio : ARatios) {
    const double measured = reporter.Seconds(ratio.Measured), baseline = reporter.Seconds(ratio.Baseline);
    PrintGoalLine("ratio", ratio.Title, measured > 0 && baseline > 0 ? measured / baseline : 0, "", ratio.Goal);
  }
  for (const TBenchFigure& figure : AFigures)
    PrintGoalLine("figure", figure.Title,
                  reporter.Seconds(figure.Measured) * benchmark::GetTimeUnitMultiplier(figure.Unit),
                  benchmark::GetTimeUnitString(figure.Unit), figure.Goal);
  return 0;
}
