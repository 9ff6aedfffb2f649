/*
 * Counts file steps process-wide and kills the process at the step the environment names; the
 * target is read again after each reset, while the trace switch is read once per process.
 */
#include "pCrashPoint.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

int gCount = 0;
int gTarget = -1;  // -1: the variable is read at the next step

int EnvironmentNumber(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : 0;
}

int Target() {
  // An unset variable gives 0, which never matches, since the count is at least 1 by here.
  if (gTarget < 0) gTarget = EnvironmentNumber("ACRELINE_CRASH_AT_STEP");
  return gTarget;
}

bool Tracing() {
  static const bool tracing = EnvironmentNumber("ACRELINE_CRASH_TRACE") != 0;
  return tracing;
}

}  // namespace

void CrashPoint(const char* step) {
  ++gCount;
  if (Tracing()) std::fprintf(stderr, "crash point %d (process %d): %s\n", gCount, int(::getpid()), step);
  if (gCount == Target()) {
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);  // not reached
  }
}

int CrashPointCount() { return gCount; }

void ResetCrashPointCount() {
  gCount = 0;
  gTarget = -1;
}
