#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include "lumecast/PictureDocument.h"
#include "lumeview/OpenRunner.h"

// The picture document as the Qt side meets it: the document of the lumecast
// library over a private folder for its working copies, telling its changes
// through changed() (once per change, on the GUI thread), and reading the
// files it opens on a worker.
class CLumecastDoc : public QObject {
    Q_OBJECT
public:
    explicit CLumecastDoc(QObject* parent = nullptr);

    lumecast::PictureDocument& Document() { return m_document; }
    const lumecast::PictureDocument& Document() const { return m_document; }
    QString GetPathName() const;
    // The file name without its folder, or "None" before a picture is opened.
    QString GetTitle() const;
    // Reads path on a worker (screen: the device pixels the picture is shown
    // in); the document takes the picture over on the GUI thread, and
    // opened() tells the end: 0, or the kit's code while the picture before stays.
    void OpenOnWorker(const QString& path, QSize screen);
    // A quick first look at the file being read (a photo decoded only as
    // large as the screen needs), shrunk for the screen, from previewReady()
    // until opened().
    const QImage& Preview() const { return m_opener.Preview(); }

signals:
    void changed();
    void previewReady();
    void opened(int error, const QString& path);

private:
    // A private folder, since fixed names in the shared temporary folder
    // could be links planted by another user.
    QTemporaryDir m_trialFolder;
    lumecast::PictureDocument m_document;
    // Last, so that its worker ends before the document goes.
    lumeview::OpenRunner m_opener;
};
