#include "ui/FirstCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace ui {

namespace {

// One name per folder and user; the folder's own path may be longer than a
// socket's name may be.
QString SocketName(const QString& dir) {
  const QByteArray path = QDir(dir).canonicalPath().toUtf8();
  return QStringLiteral("ostrana-") + qEnvironmentVariable("USER") + u'-' +
         QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(24));
}

}  // namespace

TFirstCopy::TFirstCopy(const QString& dir, std::function<void()> show) : Show_(std::move(show)) {
  const QString name = SocketName(dir);
  // This copy holds the folder's lock: a socket left there is a dead copy's.
  QLocalServer::removeServer(name);
  Server_ = new QLocalServer(this);
  Server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!Server_->listen(name)) return;  // the second copy then only says so
  connect(Server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = Server_->nextPendingConnection()) {
      socket->write("shown\n");
      socket->flush();
      socket->disconnectFromServer();
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (Show_) Show_();
    }
  });
}

TFirstCopy::~TFirstCopy() { Server_->close(); }

bool TFirstCopy::AskToShow(const QString& dir, int waitMs) {
  QLocalSocket socket;
  socket.connectToServer(SocketName(dir));
  if (!socket.waitForConnected(waitMs)) return false;
  // The answer says the first copy has taken the request.
  return socket.waitForReadyRead(waitMs) && socket.readAll().startsWith("shown");
}

}  // namespace ui
