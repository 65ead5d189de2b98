#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include "common/NamedLock.h"

namespace lumeshell {

// One running Lumecast per user and graphical session ($WAYLAND_DISPLAY,
// else $DISPLAY, is part of the name): the first start holds a lock in the
// runtime folder and listens on a local socket beside it; a later start
// finds the lock taken and tells the first, through the socket, to come to
// the front and which picture (if any) to open.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name = "Lumecast");

    // True for the first start, which then listens for later ones; also
    // (said on stderr, nothing listens) when the runtime folder is refused.
    bool Acquire();
    // From a later start: hands path (may be empty) to the first; false when
    // the first could not be reached.
    bool Notify(const QString& path);
    QString SocketPath() const;

signals:
    // A later start asked to come forward, naming path (empty for none).
    void activated(const QString& path);

private:
    void OnConnection();

    QString m_name;
    lumeshot::NamedLock m_lock;
    QLocalServer m_server;
};

}  // namespace lumeshell
