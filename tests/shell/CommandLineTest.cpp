/*
 * Runs the staged program as a child process for each command-line option and compares its exit
 * code, standard output and standard error. ACR_STAGED_APP_DIR is a build-time path to the staged
 * copy.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The staged program's options need no display: each is answered before any window or
// single-instance check (its runtime folder stays empty).
TEST(CommandLine, OptionsAreAnsweredWithoutADisplay) {
  const QString program = QStringLiteral(ACR_STAGED_APP_DIR "/Acreline");
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the Acreline target first";
  // An option ahead of an unknown one is still answered, so -h with --bogus prints help and exits
  // 0. Unknown options and stray arguments exit with 2, and -platform counts as unknown.
  const struct {
    QStringList Arguments;
    int Status;
    QString Out;  // the start of standard output
    QString Err;  // the whole of standard error
  } cases[] = {
      {{"--version"}, 0, "Acreline 1.1.0\n", ""},
      {{"-v"}, 0, "Acreline 1.1.0\n", ""},
      {{"--help"}, 0, "Usage: Acreline [option]\n", ""},
      {{"-h", "--bogus"}, 0, "Usage: Acreline [option]\n", ""},
      {{"--bogus"}, 2, "", "Acreline: unknown option '--bogus'\nTry 'Acreline --help' for more information.\n"},
      {{"-platform", "xcb"}, 2, "", "Acreline: unknown option '-platform'\nTry 'Acreline --help' for more information.\n"},
      {{"farm.db"}, 2, "", "Acreline: unexpected argument 'farm.db'\nTry 'Acreline --help' for more information.\n"},
  };
  for (const auto& c : cases) {
    const std::string args = c.Arguments.join(' ').toStdString();
    // A fresh runtime folder per case lets the final check see that nothing was written there.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing every display setting leaves the program without a display, so opening a window
    // would change the output or status.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    // The leak checker reports on standard error at exit, which would spoil the exact Err
    // comparison.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, c.Arguments);
    ASSERT_TRUE(p.waitForFinished(60000)) << args;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << args;
    EXPECT_EQ(p.exitCode(), c.Status) << args;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Out holds only the start of standard output; an empty Out demands no output at all.
    if (c.Out.isEmpty()) EXPECT_EQ(out, "") << args;
    else EXPECT_TRUE(out.startsWith(c.Out)) << args << ": " << out.toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), c.Err) << args;
    EXPECT_TRUE(QDir(runtime.path()).isEmpty()) << args;
  }
}

TEST(CommandLine, HelpListsEachOption) {
  QProcess p;
  p.start(QStringLiteral(ACR_STAGED_APP_DIR "/Acreline"), {"--help"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString help = QString::fromUtf8(p.readAllStandardOutput());
  // The help names both options and the data folder.
  for (const char* option : {"-h, --help", "-v, --version", "~/.local/share/Acreline"})
    EXPECT_TRUE(help.contains(option)) << option << " in\n" << help.toStdString();
}

}  // namespace
