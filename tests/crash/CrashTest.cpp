// Every operation that spans files, killed at each of its file steps: after the next start
// every table is present and sound, the rows are those before or after the operation, the
// catalogue names only complete folders and the ID counter is not behind.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "CrashHarness.h"
#include "pACRCommon.h"

// The file version this test program carries, as the real executable does.
[[gnu::used]] const char kCrashTestProgramVersion[] = "\x01" "ACR-FileVersion=" "1.1.0.0";

// Test names and messages name the scenario.
void PrintTo(const TCrashScenario* s, std::ostream* os) { *os << s->Name; }

namespace {

// A kill keeps what the process wrote in the page cache, so syncing changes nothing these
// tests can see: they run in memory (/dev/shm) when it is there, where a sync costs nothing.
QString ScratchRoot() {
  const QStorageInfo shm(QStringLiteral("/dev/shm"));
  const bool usable = shm.isValid() && QFileInfo(QStringLiteral("/dev/shm")).isWritable() &&
                      shm.bytesAvailable() > 512ll * 1024 * 1024;
  return (usable ? QStringLiteral("/dev/shm") : QDir::tempPath()) + QStringLiteral("/acr-crash-XXXXXX");
}

class CrashTest : public ::testing::TestWithParam<const TCrashScenario*> {};

TEST_P(CrashTest, EveryKillLeavesTheStateBeforeOrAfterComplete) {
  const TCrashScenario& scenario = *GetParam();
  QTemporaryDir root(ScratchRoot());
  ASSERT_TRUE(root.isValid());
  // Paths are stored in the catalogue and the settings: every run uses the same folder.
  const QString app = root.filePath(QStringLiteral("Acreline"));
  const QString pristine = root.filePath(QStringLiteral("pristine"));
  ASSERT_TRUE(QDir().mkpath(app));
  SetAppFolder(app);
  scenario.Prepare(app);
  SetAppFolder(QString());
  ASSERT_TRUE(CopyTree(app, pristine));
  auto reset = [&] {
    QDir(app).removeRecursively();
    return CopyTree(pristine, app);
  };

  auto start = [&](const char* when) {
    bool opened = false;
    const QStringList texts = FreshStart(app, &opened);
    EXPECT_TRUE(opened) << when << ": " << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("ERROR: ")).isEmpty()) << when << ": " << texts.join(QStringLiteral(" | ")).toStdString();
    QStringList problems;
    const TInstallationState state = CheckInstallation(app, problems);
    EXPECT_TRUE(problems.isEmpty()) << when << ": " << problems.join(QStringLiteral("\n")).toStdString();
    return state;
  };

  ASSERT_TRUE(reset());
  const TInstallationState before = start("before");

  ASSERT_TRUE(reset());
  const TChildOutcome whole = RunChild(QString::fromLatin1(scenario.Name), app, 0);
  ASSERT_TRUE(whole.Finished) << "status " << whole.Status;
  ASSERT_TRUE(whole.Succeeded);
  ASSERT_GT(whole.Steps, 0);
  const TInstallationState after = start("after");
  if (HasFailure()) return;

  int endedBefore = 0, endedAfter = 0;
  for (int step = 1; step <= whole.Steps; ++step) {
    ASSERT_TRUE(reset());
    const TChildOutcome killed = RunChild(QString::fromLatin1(scenario.Name), app, step);
    ASSERT_TRUE(killed.Killed) << "step " << step << ": status " << killed.Status;
    const std::string when = "killed at step " + std::to_string(step) + " of " + std::to_string(whole.Steps);
    const TInstallationState state = start(when.c_str());
    if (state == after) {
      ++endedAfter;
    } else if (state == before && !scenario.AlwaysFinished) {
      ++endedBefore;
    } else {
      ADD_FAILURE() << when << ": the rows are neither those before nor those after the operation";
    }
    if (HasFailure()) return;
  }
  std::printf("%s: %d steps; a kill left the state before %d times, after %d times\n", scenario.Name, whole.Steps,
              endedBefore, endedAfter);
}

std::vector<const TCrashScenario*> Scenarios() {
  std::vector<const TCrashScenario*> list;
  for (int i = 0; i < kCrashScenarioCount; ++i) list.push_back(&kCrashScenarios[i]);
  return list;
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashTest, ::testing::ValuesIn(Scenarios()),
                         [](const auto& info) { return std::string(info.param->Name); });

}  // namespace

