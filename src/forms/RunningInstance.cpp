/*
 * Lets a second start of the program bring the first one's window forward over a local socket. The
 * listener turns an accepted request line into the ShowRequested signal, while the asking side
 * connects, writes the line and waits for the connection to close. Both sides derive the path from
 * the same name through SocketPath, so they must be given equal names.
 */
#include "forms/RunningInstance.h"

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

namespace {
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
}

QString RunningInstanceListener::SocketPath(const QString &name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(name + QStringLiteral(".socket"));
}

RunningInstanceListener::RunningInstanceListener(const QString &name, QObject *parent)
    : QObject(parent)
{
    const QString path = SocketPath(name);
    if (path.isEmpty())
        return;
    server_ = new QLocalServer(this);
    // Set before listen(), which applies the access option when it creates the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the instance lock, so a socket file left at the path is a crashed instance's.
    QLocalServer::removeServer(path);
    // The server object remains after a failure, so Listening() asks it and does not rely on the
    // pointer alone.
    if (!server_->listen(path))
        return;
    connect(server_, &QLocalServer::newConnection, this, &RunningInstanceListener::Accept);
}

bool RunningInstanceListener::Listening() const
{
    return server_ && server_->isListening();
}

void RunningInstanceListener::Accept()
{
    while (QLocalSocket *peer = server_->nextPendingConnection()) {
        // Frees each connection when it ends; otherwise it would stay until the server is
        // destroyed.
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            // One short request; a peer that sends more than that is not listened to.
            if (peer->bytesAvailable() > kShowRequest.size()) {
                peer->abort();
                return;
            }
            // A request may arrive in pieces: after "sho" this waits for the next readyRead.
            if (!peer->canReadLine())
                return;
            if (peer->readLine() == kShowRequest)
                emit ShowRequested();
            peer->disconnectFromServer();
        });
    }
}

bool AskRunningInstanceToShow(const QString &name, int timeoutMs)
{
    const QString path = RunningInstanceListener::SocketPath(name);
    if (path.isEmpty())
        return false;
    // The blocking waits need no event loop. Each has its own limit, so the call can take up to
    // about three times timeoutMs.
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running instance closes its end once it has read the request.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

void BringToFront(QWidget *window)
{
    // Clears only the minimised flag, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
