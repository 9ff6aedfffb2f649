/*
 * Turns SIGTERM, SIGINT and SIGHUP into an event-loop call: the handler writes a byte into one end
 * of a socket pair, and a notifier on the other end drains it and runs the callback.
 */
#include "TShutdownSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};

// Only what is safe in a signal handler: one byte into the pipe.
extern "C" void OnShutdownSignal(int) {
  // errno is restored so the interrupted code never sees the write's error.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[0], &byte, 1);
  errno = saved;
}

}  // namespace

bool InstallShutdownSignals(std::function<void()> onSignal) {
  if (gSignalPipe[0] < 0) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return false;
    ::fcntl(gSignalPipe[0], F_SETFL, O_NONBLOCK);
  }
  auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
    char buffer[16];
    // Drains all pending bytes so the notifier quiets; signals arriving together yield one call.
    while (::recv(gSignalPipe[1], buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    if (onSignal) onSignal();
  });

  struct sigaction action {};
  action.sa_handler = OnShutdownSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    if (::sigaction(sig, &action, nullptr) != 0) return false;
  return true;
}
