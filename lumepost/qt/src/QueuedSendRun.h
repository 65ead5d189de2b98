#pragma once

#include <QObject>

#include "lumepost/SendRun.h"

// A lumepost::SendRun whose reports arrive as signals on the thread that owns
// this object, so that widgets can take them directly.
class QueuedSendRun : public QObject {
    Q_OBJECT
public:
    explicit QueuedSendRun(QObject* parent = nullptr);

    lumepost::SendRun& Run() { return m_run; }

signals:
    void rowChanged(const lumepost::SendResult& result);
    void tick();
    void ended();

private:
    // Destroyed before the QObject: its end is waited for while reports can
    // still be posted, and Qt drops those that are left with the object.
    lumepost::SendRun m_run;
};
