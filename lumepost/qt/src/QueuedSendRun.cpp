/*
 * Wraps each SendRun callback, which may run off the GUI thread, in a queued call, so rowChanged,
 * tick and ended fire on this object's thread; the result is captured by value.
 */
#include "QueuedSendRun.h"

#include <QMetaObject>

QueuedSendRun::QueuedSendRun(QObject* parent)
    : QObject(parent),
      m_run({[this](std::size_t, const lumepost::SendResult& result) {
                 QMetaObject::invokeMethod(
                     this, [this, result] { emit rowChanged(result); }, Qt::QueuedConnection);
             },
             [this] { QMetaObject::invokeMethod(this, &QueuedSendRun::tick, Qt::QueuedConnection); },
             [this] { QMetaObject::invokeMethod(this, &QueuedSendRun::ended, Qt::QueuedConnection); }}) {}
