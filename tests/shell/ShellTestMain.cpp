// Entry of the shell tests: a widget application on the offscreen platform when there is
// no display. Started as "--second-instance NAME" it is the later copy of the
// single-instance test: status 0 when a first copy answered, 3 when it is the first itself.
#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstring>

#include "TSingleInstance.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--second-instance") == 0) {
    QCoreApplication app(argc, argv);
    return CheckAppAlreadyRunning(QString::fromLocal8Bit(argv[2])) ? 0 : 3;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);  // per-user settings go to a test location
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
