#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

// The running window's door for a second start: the instance that holds the lock listens on a
// local socket in the user's private runtime folder (beside the lock, reachable by this user
// only), and a second start asks it to come to the front before saying that the program is
// running. The only request is to show the window; anything else a peer sends is ignored.
class RunningInstanceListener : public QObject {
    Q_OBJECT
public:
    // Listens under name; Listening() is false when the socket could not be made (the window
    // then works as before, it is only not brought to the front by a second start).
    explicit RunningInstanceListener(const QString &name, QObject *parent = nullptr);
    bool Listening() const;

    // The socket's path for name; empty when the user has no private runtime folder.
    static QString SocketPath(const QString &name);

signals:
    void ShowRequested();

private:
    void Accept();
    QLocalServer *server_ = nullptr;
};

// Asks the instance listening under name to bring its window to the front. False when no
// instance answered within timeoutMs (an older instance, or one still starting).
bool AskRunningInstanceToShow(const QString &name, int timeoutMs = 1000);

// Brings window to the front: restored when minimised, raised and made active.
void BringToFront(QWidget *window);
