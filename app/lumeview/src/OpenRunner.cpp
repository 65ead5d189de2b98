#include "lumeview/OpenRunner.h"

#include <QApplication>
#include <QMetaObject>

namespace lumeview {

OpenRunner::OpenRunner(QObject* parent) : QObject(parent) {}

OpenRunner::~OpenRunner() {
    if (!IsRunning()) return;
    m_worker.join();
    QApplication::restoreOverrideCursor();
}

void OpenRunner::Start(const std::filesystem::path& file, QSize screen) {
    if (IsRunning()) {
        m_next = Request{file, screen};
        return;
    }
    // The busy cursor, not the wait cursor: the window still answers.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Run({file, screen});
}

void OpenRunner::Run(const Request& request) {
    m_worker = std::thread([this, request] {
        m_loaded = lumecast::LoadedPicture::Load(request.file);
        // The screen's copy shrinks the whole picture; made here, the first
        // paint on the GUI thread finds it ready.
        lumeimaging::RgbaPixels shown;
        if (m_loaded.error == lumeimaging::kKitOk) {
            m_loaded.picture.ReadPixels(shown, request.screen.width(), request.screen.height());
        }
        QMetaObject::invokeMethod(this, &OpenRunner::OnWorkerDone, Qt::QueuedConnection);
    });
}

void OpenRunner::OnWorkerDone() {
    m_worker.join();
    if (m_next) {
        m_loaded = {};
        Run(*std::exchange(m_next, std::nullopt));
        return;
    }
    QApplication::restoreOverrideCursor();
    emit finished();
}

}  // namespace lumeview
