/*
 * Shows one line field per notice, labelled as in the destination dialog and filled from the texts
 * given. The dialog stores nothing itself: the caller reads Texts() after exec() returns Accepted.
 */
#include "lumealertqt/MailTextSettingDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "common/FixedText.h"
#include "commonqt/Localize.h"
#include "lumealert/AlertCatalog.h"

CMailTextSettingDlg::CMailTextSettingDlg(QWidget* parent, const std::array<std::string, kNoticeCount>& texts)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("150;Mail Text"));
    auto* form = new QFormLayout;
    for (int notice = 0; notice < kNoticeCount; ++notice) {
        m_texts[notice] = new QLineEdit(QString::fromStdString(texts[notice]), this);
        m_texts[notice]->setObjectName(QStringLiteral("text%1").arg(notice));
        m_texts[notice]->setMaxLength(255);
        form->addRow(new QLabel(QString::fromUtf8(NoticeDialogLabel(notice)), this), m_texts[notice]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this));
}

std::array<std::string, kNoticeCount> CMailTextSettingDlg::Texts() const {
    std::array<std::string, kNoticeCount> texts;
    for (int notice = 0; notice < kNoticeCount; ++notice) {
        // The field limit counts UTF-16 units, so each text is cut again by Utf8Prefix to 255
        // bytes.
        texts[notice] = lumeshot::Utf8Prefix(m_texts[notice]->text().toStdString(), 255);
    }
    return texts;
}

void CMailTextSettingDlg::showEvent(QShowEvent* event) {
    // Localizing only on non-spontaneous shows runs it once per opening, not on every restore.
    if (!event->spontaneous()) lumeshot::LocalizeWindow(LumealertCatalog(), kMailTextCategory, this);
    QDialog::showEvent(event);
}
