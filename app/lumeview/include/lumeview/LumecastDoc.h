#pragma once

#include <QString>

// The document of the picture being edited: only its file's path and title
// (the pictures themselves live in the view).
class CLumecastDoc {
public:
    CLumecastDoc();

    void SetPathName(const QString& path);
    QString GetPathName() const { return m_strPathName; }
    // The file name without its folder, or "None" before a picture is opened.
    QString GetTitle() const { return m_strTitle; }

private:
    QString m_strPathName;
    QString m_strTitle;
};
