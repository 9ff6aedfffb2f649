// Acreline: the records of a farm's fields and crops.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "TQtUserInterface.h"
#include "TStartup.h"
#include "pUserInterface.h"

namespace {

constexpr const char* kHelp =
    "Keeps the records of the farm's fields and crops.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit.\n"
    "  -v, --version  Show the version and exit.\n"
    "\n"
    "An installed program keeps each user's records in $XDG_DATA_HOME/Acreline\n"
    "(by default ~/.local/share/Acreline); a program in a folder of its own that it\n"
    "can write keeps them beside itself.\n";

// The options, read before any window or single-instance check (no display is needed):
// the exit status, or -1 when the program starts.
int HandleCommandLine(int argc, char** argv) {
  std::string_view name = argc > 0 ? argv[0] : "acreline";
  name = name.substr(name.rfind('/') + 1);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::printf("Usage: %.*s [option]\n%s", int(name.size()), name.data(), kHelp);
      return 0;
    }
    if (arg == "-v" || arg == "--version") {
      std::string version = ACR_VERSION;
      if (version.ends_with(".0")) version.resize(version.size() - 2);
      std::printf("Acreline %s\n", version.c_str());
      return 0;
    }
    std::fprintf(stderr, "%.*s: %s '%s'\nTry '%.*s --help' for more information.\n", int(name.size()), name.data(),
                 arg.starts_with('-') ? "unknown option" : "unexpected argument", argv[i], int(name.size()),
                 name.data());
    return 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = HandleCommandLine(argc, argv); status >= 0) return status;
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
