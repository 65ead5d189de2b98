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

namespace {

// The screen's copy shrinks the whole picture; made on the worker, the
// paint on the GUI thread finds it ready.
void PrepareScreenCopy(const lumecast::LoadedPicture& loaded, QSize screen) {
    lumeimaging::RgbaPixels shown;
    if (loaded.error == lumeimaging::kKitOk) loaded.picture.ReadPixels(shown, screen.width(), screen.height());
}

}  // namespace

void OpenRunner::Run(const Request& request) {
    m_preview.Clear();
    m_worker = std::thread([this, request] {
        const QSize screen = request.screen;
        lumecast::LoadedPicture loaded =
            lumecast::LoadedPicture::LoadForScreen(request.file, screen.width(), screen.height());
        const bool preview = loaded.error == lumeimaging::kKitOk && !loaded.IsFullSize();
        if (preview) {
            PrepareScreenCopy(loaded, screen);
            QMetaObject::invokeMethod(
                this, [this, picture = loaded.picture] { OnPreview(picture); }, Qt::QueuedConnection);
        }
        // A file the quick look could not read is read whole for its reason.
        if (preview || loaded.error != lumeimaging::kKitOk) loaded = lumecast::LoadedPicture::Load(request.file);
        PrepareScreenCopy(loaded, screen);
        m_loaded = std::move(loaded);
        QMetaObject::invokeMethod(this, &OpenRunner::OnWorkerDone, Qt::QueuedConnection);
    });
}

// A file that a later request replaces is not shown even in part.
void OpenRunner::OnPreview(const lumeimaging::Picture& preview) {
    if (m_next) return;
    m_preview = preview;
    emit previewReady();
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
