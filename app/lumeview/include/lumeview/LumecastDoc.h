#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include "lumecast/PictureDocument.h"

// The picture document as the Qt side meets it: the document of the lumecast
// library over a private folder for its working copies, telling its changes
// through changed() (once per change, on the GUI thread).
class CLumecastDoc : public QObject {
    Q_OBJECT
public:
    explicit CLumecastDoc(QObject* parent = nullptr);

    lumecast::PictureDocument& Document() { return m_document; }
    const lumecast::PictureDocument& Document() const { return m_document; }
    QString GetPathName() const;
    // The file name without its folder, or "None" before a picture is opened.
    QString GetTitle() const;

signals:
    void changed();

private:
    // A private folder, since fixed names in the shared temporary folder
    // could be links planted by another user.
    QTemporaryDir m_trialFolder;
    lumecast::PictureDocument m_document;
};
