/*
 * Owns the picture document, which works in a fresh temporary folder, and opens files on a worker.
 * previewReady is passed on; when the worker finishes, the loaded picture goes into the document
 * and opened reports its kit code and file.
 */
#include "lumeview/LumecastDoc.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// A canvas made where there was no picture is named text.pj1 in the program's folder.
std::filesystem::path CanvasFile() {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "text.pj1";
}

}  // namespace

// The document is built from the trial folder's path, so that folder must be declared, and thus
// constructed, before it.
CLumecastDoc::CLumecastDoc(QObject* parent)
    : QObject(parent),
      m_trialFolder(QDir::tempPath() + "/lumecast-XXXXXX"),
      m_document(m_trialFolder.path().toStdString(), CanvasFile()) {
    m_document.Watch([this] { emit changed(); });
    connect(&m_opener, &lumeview::OpenRunner::previewReady, this, &CLumecastDoc::previewReady);
    connect(&m_opener, &lumeview::OpenRunner::finished, this, [this] {
        const lumecast::LoadedPicture loaded = m_opener.TakeResult();
        m_document.SetSessionFlag(&lumecast::EditSession::opening, false);
        const int error = m_document.Open(loaded);
        emit opened(error, QString::fromStdString(loaded.file.string()));
    });
}

void CLumecastDoc::OpenOnWorker(const QString& path, QSize screen) {
    m_opener.Start(path.toStdString(), screen);
    // The opening flag is set once the worker starts and cleared when it finishes, before Open
    // takes the result.
    m_document.SetSessionFlag(&lumecast::EditSession::opening, true);
}

QString CLumecastDoc::GetPathName() const {
    return QString::fromStdString(m_document.PicturePath().string());
}

QString CLumecastDoc::GetTitle() const {
    return QString::fromStdString(m_document.Title());
}
