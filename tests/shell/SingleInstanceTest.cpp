/*
 * Tests the single-instance check, the shutdown signals and the staged program. In the first test
 * this process claims a unique name, then starts this same test binary with "--second-instance
 * NAME". The child exits 0 when it reaches the first copy, and the activation handler here counts
 * the resulting request to come forward. StagedProgram copies the built program's folder into a
 * temporary folder and runs it there with a config home of its own. It then checks what the
 * program wrote after an orderly SIGTERM. RunToEnd keeps this process's event loop running while a
 * child runs, which the copy living in this process needs in order to answer.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMainWindow>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <unistd.h>

#include "ShellTestUtil.h"
#include "TShutdownSignals.h"
#include "TSingleInstance.h"
#include "pFileUtils.h"
#include "pIniFile.h"

namespace {

// The process id plus a random number keeps the name apart from concurrent test runs and from
// other names in this run. As a result, no other process can be the one that answers.
QString UniqueName() {
  return QStringLiteral("AcrelineTest-%1-%2").arg(::getpid()).arg(QRandomGenerator::global()->generate());
}

// Runs Program to its end while this process keeps handling events; the exit code, or -1.
int RunToEnd(QProcess& p, const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
  p.start(program, arguments);
  if (!p.waitForStarted(10000)) return -1;
  // qWaitFor processes events while polling, unlike a blocking wait. A first copy in this process
  // can therefore answer the child.
  if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, timeoutMs)) {
    // On timeout the child is killed and reaped, and -1 is reported.
    p.kill();
    p.waitForFinished();
    return -1;
  }
  // A crash returns -1, so it can never pass as exit code 0.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QProcessEnvironment ChildEnvironment(const QString& configHome) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child needs no display. Leak reports are turned off under AddressSanitizer so they cannot
  // change the exit code or the output. Per-user settings go under the given config home.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  env.insert("XDG_CONFIG_HOME", configHome);
  return env;
}

TEST(SingleInstance, ASecondStartEndsWithZeroAndTheFirstComesForward) {
  const QString name = UniqueName();
  int forwards = 0;
  SetActivationHandler([&forwards] { ++forwards; });
  // False means no copy answered, so this process is now the first copy for the name.
  ASSERT_FALSE(CheckAppAlreadyRunning(name));

  QProcess second;
  EXPECT_EQ(RunToEnd(second, QCoreApplication::applicationFilePath(), {"--second-instance", name}), 0);
  // A clean second start prints nothing on either stream.
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(second.readAllStandardError().isEmpty());
  // The activation reaches this process asynchronously, so it is awaited for up to 5 s.
  EXPECT_TRUE(QTest::qWaitFor([&forwards] { return forwards == 1; }, 5000));

  // Another title is another program: that start is a first one.
  QProcess other;
  EXPECT_EQ(RunToEnd(other, QCoreApplication::applicationFilePath(), {"--second-instance", UniqueName()}), 3);
  // Replaces the counting lambda, whose captured counter goes out of scope with this test.
  SetActivationHandler([] { BringApplicationForward(); });
}

TEST(SingleInstance, BringsTheMinimizedMainWindowAndItsDialogForward) {
  QMainWindow main;
  main.showMinimized();
  ASSERT_TRUE(main.isMinimized());
  // With no modal dialog, the main window itself is returned and restored from minimized.
  EXPECT_EQ(BringApplicationForward(), &main);
  EXPECT_FALSE(main.isMinimized());

  QDialog dialog(&main);
  dialog.setModal(true);
  dialog.show();
  main.showMinimized();
  // With a modal child open, the dialog is returned, and its minimized main window is still
  // restored.
  EXPECT_EQ(BringApplicationForward(), &dialog);
  EXPECT_FALSE(main.isMinimized());
}

TEST(ShutdownSignals, EachSignalReachesTheEventLoop) {
  int received = 0;
  // A false return fails the test before any signal is raised.
  ASSERT_TRUE(InstallShutdownSignals([&received] { ++received; }));
  ::raise(SIGTERM);
  EXPECT_TRUE(QTest::qWaitFor([&received] { return received == 1; }, 5000));
  ::raise(SIGHUP);
  ::raise(SIGINT);
  // SIGHUP and SIGINT are raised back to back, and the check asks only for at least one more call,
  // not for exactly two.
  EXPECT_TRUE(QTest::qWaitFor([&received] { return received >= 2; }, 5000));
}

// The staged program in a folder of its own, so that its settings and logs stay there.
class StagedProgram : public ::testing::Test {
protected:
  void SetUp() override {
    // Every file under the staged folder, subfolders included, is copied to the same relative path
    // in Copy, creating folders as needed.
    const QString staged = QStringLiteral(ACR_STAGED_APP_DIR);
    ASSERT_TRUE(QFileInfo(staged + "/Acreline").isExecutable()) << "build the Acreline target first";
    QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString from = it.next();
      const QString to = Copy.filePath(QDir(staged).relativeFilePath(from));
      QDir().mkpath(QFileInfo(to).path());
      ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    }
    // Gives the copy the permissions of the staged program so it can be started.
    QFile::setPermissions(Program(), QFile::permissions(staged + "/Acreline"));
  }
  QString Program() const { return Copy.filePath("Acreline"); }
  // Copy holds the program and Config is the child's config home. QTemporaryDir removes both when
  // the fixture ends.
  QTemporaryDir Copy;
  QTemporaryDir Config;
};

TEST_F(StagedProgram, CarriesItsFileVersionAlsoWhenCopied) {
  // The version is read from the file itself, so it must be the same at the staged place and in
  // the copy.
  EXPECT_EQ(GetFileVersionText(QStringLiteral(ACR_STAGED_APP_DIR) + "/Acreline"), "1.1.0");
  EXPECT_EQ(GetFileVersionText(Program()), "1.1.0");
  EXPECT_TRUE(QFileInfo(Copy.filePath("License.txt")).isFile());
  EXPECT_TRUE(QFileInfo(Copy.filePath("Readme.txt")).isFile());
}

TEST_F(StagedProgram, RunsOnceEndsASecondStartAndStopsInOrderOnSigterm) {
  QProcess first;
  first.setProcessEnvironment(ChildEnvironment(Config.path()));
  first.start(Program(), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // Running once its channel answers.
  const bool listening = QTest::qWaitFor(
      [] {
        // A fresh probe on each try waits up to 200 ms to connect, and the tries go on for up to
        // 30 s.
        QLocalSocket probe;
        probe.connectToServer(SingleInstanceChannel("Acreline"));
        return probe.waitForConnected(200);
      },
      30000);
  ASSERT_TRUE(listening);
  ASSERT_EQ(first.state(), QProcess::Running);

  QProcess second;
  second.setProcessEnvironment(ChildEnvironment(Config.path()));
  // A second start with the same config home ends with 0 while the first keeps running.
  EXPECT_EQ(RunToEnd(second, Program(), {}), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  // An orderly end on SIGTERM must give a normal exit with code 0.
  first.terminate();  // SIGTERM
  EXPECT_TRUE(QTest::qWaitFor([&first] { return first.state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  // Kills a child that did not end, so none is left behind.
  if (first.state() != QProcess::NotRunning) first.kill();

  // The first start made "Main Database" from the template, upgraded it, and the orderly end
  // wrote the settings naming it; nothing was logged as an error.
  const QString settings = Copy.filePath("ACR_Settings.ini");
  EXPECT_EQ(ReadIniString(settings, "Information", "Database Description", ""), "Main Database");
  const QString database = ReadIniString(settings, "Directories", "Database Path", "");
  // The database folder found through the settings must be named with the "Database_" prefix.
  EXPECT_TRUE(QFileInfo(database).fileName().startsWith("Database_")) << database.toStdString();
  // Either letter case of the table file name is accepted.
  EXPECT_TRUE(QFileInfo(database + "/Crops.db").isFile() || QFileInfo(database + "/Crops.DB").isFile());
  EXPECT_TRUE(QFileInfo(database + "/DatabaseInfo.dat").isFile());
  EXPECT_FALSE(QFileInfo(Copy.filePath("ErrorLog.txt")).exists());
}

}  // namespace
