#include "commonqt/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>

namespace lumeshot {
namespace {

QMessageBox::StandardButtons ButtonsOf(unsigned type) {
    switch (type & MB_BUTTON_MASK) {
        case MB_OKCANCEL:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MB_YESNOCANCEL:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MB_YESNO:
            return QMessageBox::Yes | QMessageBox::No;
        case MB_RETRYCANCEL:
            return QMessageBox::Retry | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICON_MASK) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

int AnswerOf(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Retry:
            return IDRETRY;
        default:
            return IDCANCEL;
    }
}

QMessageBox::StandardButton ButtonOf(int answer) {
    switch (answer) {
        case IDOK:
            return QMessageBox::Ok;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        case IDRETRY:
            return QMessageBox::Retry;
        default:
            return QMessageBox::Cancel;
    }
}

}  // namespace

int QtMessageBoxService::Show(const std::string& text, const std::string& caption, unsigned type) {
    const QString title = caption.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(caption);
    QMessageBox box(IconOf(type), title, QString::fromStdString(text), ButtonsOf(type), m_parent);
    box.setDefaultButton(ButtonOf(DefaultAnswer(type)));
    return AnswerOf(box.exec());
}

}  // namespace lumeshot
