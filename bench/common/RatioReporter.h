// A console reporter that also keeps each benchmark's real and CPU time, by the benchmark's
// name without its arguments ("BM_ZipFolder/min_time:3.000/real_time" -> "BM_ZipFolder"),
// so a program can print the ratios of its side-by-side runs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> Times;
  std::map<std::string, double> CpuTimes;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.benchmark_name();
      Times[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
      CpuTimes[name.substr(0, name.find('/'))] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};
