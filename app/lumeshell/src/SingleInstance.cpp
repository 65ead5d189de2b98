#include "lumeshell/SingleInstance.h"

#include <QLocalSocket>
#include <QThread>
#include <cstdio>

#include "common/Paths.h"

namespace lumeshell {

namespace {

constexpr int kConnectMilliseconds = 2000;
// A first start that holds the lock may not be listening yet.
constexpr int kConnectAttempts = 10;

// One instance per graphical session: a start on another display is one of
// its own, and never hands its pictures to a window on a display it cannot see.
QString SessionName(const QString& name) {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) return name;
    for (QChar& c : display)
        if (!c.isLetterOrNumber() && c != '.' && c != '-') c = '_';
    return name + "-" + display;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name) : m_name(SessionName(name)), m_lock(m_name.toStdString()) {
    m_server.setObjectName("singleInstanceServer");
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

QString SingleInstance::SocketPath() const {
    return QString::fromStdString((lumeshot::RuntimeDirectory() / (m_name.toStdString() + ".socket")).string());
}

bool SingleInstance::Acquire() {
    std::string refusal;
    if (lumeshot::RuntimeDirectory(&refusal).empty()) {
        // No private folder for the lock and the socket: this start runs on its own.
        std::fprintf(stderr, "Lumecast: %s\n", refusal.c_str());
        return true;
    }
    if (!m_lock.TryLockFor(std::chrono::milliseconds(0))) return false;
    // Whoever held the lock before is gone, so a socket file left behind is stale.
    QLocalServer::removeServer(SocketPath());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(SocketPath());
    return true;
}

bool SingleInstance::Notify(const QString& path) {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(kConnectMilliseconds)) {
            socket.write(path.toUtf8());
            socket.flush();
            socket.disconnectFromServer();
            return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(kConnectMilliseconds);
        }
        QThread::msleep(200);
    }
    return false;
}

// The whole message is the path; it ends when the later start disconnects.
void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        auto* received = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, received] { received->append(socket->readAll()); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            received->append(socket->readAll());
            const QString path = QString::fromUtf8(*received);
            delete received;
            socket->deleteLater();
            emit activated(path);
        });
    }
}

}  // namespace lumeshell
