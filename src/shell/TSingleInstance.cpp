#include "TSingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMainWindow>

#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kActivate = "activate\n";

std::function<void()>& ActivationHandler() {
  static std::function<void()> handler = [] { BringApplicationForward(); };
  return handler;
}

void ListenForLaterStarts(QLocalServer* server) {
  QObject::connect(server, &QLocalServer::newConnection, server, [server] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      auto received = std::make_shared<QByteArray>();
      auto check = [socket, received] {
        *received += socket->readAll();
        if (received->contains(kActivate)) {
          received->clear();
          if (ActivationHandler()) ActivationHandler()();
        }
      };
      QObject::connect(socket, &QLocalSocket::readyRead, socket, check);
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      check();  // what arrived before the connection was taken
    }
  });
}

// Asks a running first instance to come forward; false when none answers.
bool AskFirstInstance(const QString& channel) {
  QLocalSocket socket;
  socket.connectToServer(channel);
  if (!socket.waitForConnected(2000)) return false;
  socket.write(kActivate);
  socket.waitForBytesWritten(2000);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
  return true;
}

}  // namespace

// The user's private runtime folder: XDG_RUNTIME_DIR, or a folder of the temporary folder
// that only this user owns and reads. Empty when no such folder can be had.
static QString RuntimeFolder() {
  const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!xdg.isEmpty() && QFileInfo(xdg).isDir()) return xdg;
  const QString folder = QDir::tempPath() + QStringLiteral("/runtime-acreline-") + QString::number(::getuid());
  const QByteArray path = QFile::encodeName(folder);
  ::mkdir(path.constData(), 0700);
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return {};
  return folder;
}

QString SingleInstanceChannel(const QString& name) {
  const QString folder = RuntimeFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

bool CheckAppAlreadyRunning(const QString& name) {
  const QString channel = SingleInstanceChannel(name);
  // Two starts at once must not both become the first: the check and the listen run under a lock.
  QLockFile lock(channel + QStringLiteral(".lock"));
  if (channel.isEmpty() || !lock.tryLock(10000)) throw std::runtime_error("CheckAppAlreadyRunning: can't create file mapping");
  if (AskFirstInstance(channel)) return true;

  auto* server = new QLocalServer(QCoreApplication::instance());
  server->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(channel);  // a channel left behind by a copy that crashed
  if (!server->listen(channel)) {
    delete server;
    throw std::runtime_error("CheckAppAlreadyRunning: can't create map view of file.");
  }
  ListenForLaterStarts(server);
  return false;
}

void SetActivationHandler(std::function<void()> handler) { ActivationHandler() = std::move(handler); }

QWidget* BringApplicationForward() {
  QWidget* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(w) && (w->isVisible() || w->isMinimized())) {
      main = w;
      break;
    }
  }
  if (main && main->isMinimized()) {
    main->setWindowState((main->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    main->show();
  }
  QWidget* target = QApplication::activeModalWidget();
  if (!target || !target->isVisible() || !target->isEnabled()) target = main;
  if (!target) return nullptr;
  target->raise();
  target->activateWindow();
  return target;
}
