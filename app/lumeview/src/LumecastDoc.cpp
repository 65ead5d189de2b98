#include "lumeview/LumecastDoc.h"

#include <QFileInfo>

CLumecastDoc::CLumecastDoc() {
    SetPathName("None");
}

void CLumecastDoc::SetPathName(const QString& path) {
    m_strPathName = path;
    m_strTitle = QFileInfo(path).fileName();
}
