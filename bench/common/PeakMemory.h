// The resident memory of the process from /proc, for benchmarks that report a peak.
#pragma once

#include <fstream>
#include <string>

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:").
inline long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return 0;
}

// Resets the peak resident size so that VmHWM measures from here.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Measures the resident memory a step adds at its peak, in kB.
class TPeakMeter {
public:
  TPeakMeter() : FBefore(StatusKb("VmRSS:")) { ResetPeak(); }
  long AddedKb() const { return StatusKb("VmHWM:") - FBefore; }

private:
  long FBefore;
};
