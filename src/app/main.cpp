// Acreline: the records of a farm's fields and crops.
#include <QApplication>

#include <exception>

#include "TQtUserInterface.h"
#include "TStartup.h"
#include "pUserInterface.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    TStartup startup(app);
    return startup.Run();
  } catch (const std::exception& e) {
    // The last-chance handler: what no step caught ends the program with its message.
    TQtUserInterface ui;
    ErrorBox(QString::fromUtf8(e.what()));
    return 1;
  }
}
