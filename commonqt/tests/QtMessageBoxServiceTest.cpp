/*
 * Checks QtMessageBoxService's default button by pressing Enter on the box it shows, and checks
 * how DefaultAnswer maps the MB_DEFBUTTON bits to an answer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "commonqt/QtMessageBoxService.h"
#include "testsupport/TestApplication.h"

namespace {

using namespace lumeshot;

// Enter on the box, as a user who only presses Enter answers.
int AnswerWithEnter(unsigned type) {
    // The zero-delay timer fires only once exec's event loop runs, so by then the box is the
    // active modal widget; Return presses its default button.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    });
    return QtMessageBoxService(nullptr).Show("Reload the list?", "Users", type);
}

TEST(QtMessageBoxService, EnterGivesTheDefaultButton) {
    test::EnsureApplication();
    EXPECT_EQ(AnswerWithEnter(MB_YESNO | MB_ICONWARNING), IDYES);
    // MB_DEFBUTTON2 makes the second button, No, the default.
    EXPECT_EQ(AnswerWithEnter(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), IDNO);
    // MB_DEFBUTTON3 picks the third of Yes, No and Cancel, so Enter gives IDCANCEL.
    EXPECT_EQ(AnswerWithEnter(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
}

TEST(MessageBoxService, DefaultAnswerFollowsTheNamedButton) {
    const struct {
        unsigned type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
        {MB_OK | MB_DEFBUTTON2, IDOK},
    };
    // As the table shows, a default button number beyond the buttons present falls back to the
    // first button. std::hex prints a failing type in hex.
    for (const auto& c : cases) EXPECT_EQ(DefaultAnswer(c.type), c.answer) << std::hex << c.type;
}

}  // namespace
