#include "lumeview/OpenRunner.h"

#include <QApplication>
#include <QMetaObject>

#include "lumeview/PictureWidget.h"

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
    m_preview = QImage();
    m_worker = std::thread([this, request] {
        const QSize screen = request.screen;
        // The quick look decodes beside the full-size decode, so neither waits for the other.
        std::thread quickLook;
        if (lumecast::LoadedPicture::LoadsSmallerForScreen(request.file, screen.width(), screen.height())) {
            quickLook = std::thread([this, request] { LookQuickly(request); });
        }
        lumecast::LoadedPicture loaded = lumecast::LoadedPicture::Load(request.file);
        if (quickLook.joinable()) quickLook.join();
        m_loaded = std::move(loaded);
        QMetaObject::invokeMethod(this, &OpenRunner::OnWorkerDone, Qt::QueuedConnection);
    });
}

// On a thread of its own; the GUI thread hears of it before the full-size
// picture, which waits for it.
void OpenRunner::LookQuickly(const Request& request) {
    const QSize screen = request.screen;
    const lumecast::LoadedPicture quick =
        lumecast::LoadedPicture::LoadForScreen(request.file, screen.width(), screen.height());
    if (quick.error != lumeimaging::kKitOk || quick.IsFullSize()) return;
    const QImage shown = PictureWidget::ScreenPixels(quick.picture, screen);
    QMetaObject::invokeMethod(
        this, [this, shown] { OnPreview(shown); }, Qt::QueuedConnection);
}

// A file that a later request replaces is not shown even in part.
void OpenRunner::OnPreview(const QImage& preview) {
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
