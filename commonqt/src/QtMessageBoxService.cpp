/*
 * Maps the MB_ type bits onto a QMessageBox. The icon comes from the icon bits, the buttons from
 * ButtonAnswers, and the default button from DefaultAnswer; the button that was clicked is then
 * turned back into an ID answer. kAnswerButtons is the single table used in both directions.
 */
#include "commonqt/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>

namespace lumeshot {
namespace {

QMessageBox::Icon IconOf(unsigned type) {
    // Only the icon bits are compared, so button and default bits never change the icon; any
    // unknown value shows no icon.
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

// Each answer and its button, both ways; anything else is Cancel.
struct AnswerButton {
    int answer;
    QMessageBox::StandardButton button;
};
constexpr AnswerButton kAnswerButtons[] = {
    {IDOK, QMessageBox::Ok}, {IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDRETRY, QMessageBox::Retry}};

// Takes an int because QMessageBox::exec returns the clicked standard button as an int; Cancel,
// and anything not in the table, gives IDCANCEL.
int AnswerOf(int button) {
    for (const AnswerButton& pair : kAnswerButtons) {
        if (pair.button == button) return pair.answer;
    }
    return IDCANCEL;
}

// IDCANCEL, and any answer not in the table, maps to the Cancel button.
QMessageBox::StandardButton ButtonOf(int answer) {
    for (const AnswerButton& pair : kAnswerButtons) {
        if (pair.answer == answer) return pair.button;
    }
    return QMessageBox::Cancel;
}

QMessageBox::StandardButtons ButtonsOf(unsigned type) {
    QMessageBox::StandardButtons buttons;
    // Each answer adds its button to the flags; for example, Yes, No and Cancel answers give
    // Yes|No|Cancel.
    for (int answer : ButtonAnswers(type)) buttons |= ButtonOf(answer);
    return buttons;
}

}  // namespace

int QtMessageBoxService::Show(const std::string& text, const std::string& caption, unsigned type) {
    // An empty caption falls back to the application's display name.
    const QString title = caption.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(caption);
    QMessageBox box(IconOf(type), title, QString::fromStdString(text), ButtonsOf(type), m_parent);
    // The default button is the one Enter presses, as the tests show.
    box.setDefaultButton(ButtonOf(DefaultAnswer(type)));
    return AnswerOf(box.exec());
}

}  // namespace lumeshot
