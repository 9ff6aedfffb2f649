// Turns SIGTERM, SIGINT and SIGHUP into a call on the event loop, so that the program
// ends in order (pending edits stored) when the session ends or the user interrupts it.
#pragma once

#include <functional>

// Installs the handlers; OnSignal runs on the user-interface thread once per signal
// received. Returns false when the handlers cannot be installed.
bool InstallShutdownSignals(std::function<void()> onSignal);
