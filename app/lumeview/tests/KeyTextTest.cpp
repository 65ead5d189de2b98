/*
 * Tests the CKeyText editor window on its own. Each test makes sure an application exists, loads
 * the message catalog from the binary folder, and finds child widgets by object name. Cases cover
 * starting settings, style label text, font and colour labels, throttled change notices, the text
 * length limit, OK and Cancel signals, the input method, and keeping a font's style through the
 * font dialog. That last case uses a subclass whose AskFont answers the dialog as if OK were
 * pressed without a change.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "common/MessageCatalog.h"
#include "lumeview/KeyText.h"
#include "testsupport/TestApplication.h"

namespace {

class KeyTextTest : public ::testing::Test {
protected:
    KeyTextTest() {
        lumeshot::test::EnsureApplication();
        catalog.LoadMessageCatalog();
    }

    template <typename T>
    static T* Find(const CKeyText& editor, const char* name) {
        return editor.findChild<T*>(QString::fromLatin1(name));
    }

    lumeshot::MessageCatalog catalog{{LUMESHOT_BIN_DIR}};
};

TEST_F(KeyTextTest, StartsWithTheDefaultFontAndPublishesIt) {
    // The last argument is the refresh interval handed to the editor.
    CKeyText editor(nullptr, catalog, 50);
    QSignalSpy changed(&editor, &CKeyText::SettingsChanged);
    EXPECT_EQ(editor.Settings().pointSize, 28);
    EXPECT_EQ(editor.Settings().weight, 400);
    EXPECT_EQ(editor.Settings().colour, QColor(Qt::black));
    EXPECT_FALSE(editor.Settings().face.isEmpty());
    EXPECT_EQ(Find<QLabel>(editor, "face")->text(), editor.Settings().face);
    EXPECT_EQ(Find<QLabel>(editor, "size")->text(), QStringLiteral("28"));
    // The starting font's notice comes later, not from the constructor, so the test waits for it;
    // it carries true.
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(changed.first().first().toBool(), true);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Add Text"));
}

TEST_F(KeyTextTest, StyleLabelByWeightAndItalic) {
    // Only weights 400 and 700 get a style label; any other weight gives an empty string, italic
    // or not.
    struct Row {
        int weight;
        bool italic;
        const char* style;
    } rows[] = {
        {400, false, "Regular"},    {400, true, "Italic"}, {700, false, "Bold"},
        {700, true, "Bold Italic"}, {300, false, ""},      {900, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.weight);
        EXPECT_EQ(CKeyText::StyleText(catalog, row.weight, row.italic), QString::fromLatin1(row.style));
    }
}

TEST_F(KeyTextTest, FontAndColourUpdateTheLabels) {
    CKeyText editor(nullptr, catalog, 50);
    QSignalSpy changed(&editor, &CKeyText::SettingsChanged);
    QFont font(QStringLiteral("DejaVu Serif"), 40, 700, true);
    editor.SetTextFont(font);
    EXPECT_EQ(editor.Settings().pointSize, 40);
    EXPECT_EQ(editor.Settings().weight, 700);
    EXPECT_TRUE(editor.Settings().italic);
    EXPECT_EQ(Find<QLabel>(editor, "size")->text(), QStringLiteral("40"));
    EXPECT_EQ(Find<QLabel>(editor, "style")->text(), QStringLiteral("Bold Italic"));
    editor.SetTextColour(QColor(200, 10, 20));
    EXPECT_EQ(editor.Settings().colour, QColor(200, 10, 20));
    for (const char* name : {"face", "size", "style"})
        EXPECT_EQ(Find<QLabel>(editor, name)->palette().color(QPalette::WindowText), QColor(200, 10, 20));
    // No event loop runs between the calls, so the recorded notices are the font change, carrying
    // true, and then the colour change, carrying false.
    ASSERT_GE(changed.size(), 2);
    EXPECT_EQ(changed.at(0).first().toBool(), true);
    EXPECT_EQ(changed.at(1).first().toBool(), false);
}

TEST_F(KeyTextTest, SeveralKeystrokesWithinOneIntervalRedrawOnce) {
    // A 300 ms interval is long enough for four keystrokes to fall within one interval.
    CKeyText editor(nullptr, catalog, 300);
    editor.show();
    QSignalSpy changed(&editor, &CKeyText::SettingsChanged);
    // The starting font's notice is waited for and then cleared, so only typing is counted after
    // this.
    ASSERT_TRUE(changed.wait(1000));  // the starting font
    changed.clear();
    QTest::keyClicks(Find<QPlainTextEdit>(editor, "text"), QStringLiteral("Hall"));
    EXPECT_EQ(editor.Settings().text, QStringLiteral("Hall"));
    // Typing updates the settings at once, but the notice waits for the interval.
    EXPECT_TRUE(changed.isEmpty());
    ASSERT_TRUE(changed.wait(1000));
    // Waiting 700 ms more, over two further intervals, still shows a single notice for all four
    // keystrokes, carrying false.
    QTest::qWait(700);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toBool(), false);
}

TEST_F(KeyTextTest, TextIsLimitedTo1024Characters) {
    CKeyText editor(nullptr, catalog, 50);
    // A 1100-character text set at once is cut to kMaxTextLength both in the settings and in the
    // widget.
    Find<QPlainTextEdit>(editor, "text")->setPlainText(QString(1100, QChar(0x6295)));
    EXPECT_EQ(editor.Settings().text.size(), CKeyText::kMaxTextLength);
    EXPECT_EQ(Find<QPlainTextEdit>(editor, "text")->toPlainText().size(), CKeyText::kMaxTextLength);
}

TEST_F(KeyTextTest, OkAndCancelTellTheOwner) {
    // Each button hides the editor and emits only its own signal.
    for (const char* button : {"ok", "cancel"}) {
        CKeyText editor(nullptr, catalog, 50);
        QSignalSpy accepted(&editor, &CKeyText::TextAccepted);
        QSignalSpy cancelled(&editor, &CKeyText::TextCancelled);
        editor.show();
        Find<QPushButton>(editor, button)->click();
        EXPECT_EQ(accepted.size(), button == std::string("ok") ? 1 : 0);
        EXPECT_EQ(cancelled.size(), button == std::string("ok") ? 0 : 1);
        EXPECT_FALSE(editor.isVisible());
    }
}

TEST_F(KeyTextTest, InputMethodStaysEnabledForEveryFont) {
    CKeyText editor(nullptr, catalog, 50);
    editor.SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    // Changing the font must leave the text field's input method attribute on.
    EXPECT_TRUE(Find<QPlainTextEdit>(editor, "text")->testAttribute(Qt::WA_InputMethodEnabled));
}

// An editor whose font dialog is answered as OK without a change would
// answer it: with the font the dialog holds when opened on the offered one.
class UntouchedFontDialog : public CKeyText {
public:
    using CKeyText::CKeyText;
    // The font handed to AskFont, kept so the test can inspect it.
    QFont offered;

protected:
    // Returns the font a QFontDialog holds right after opening on `current`, which is what OK
    // without a change would give.
    std::optional<QFont> AskFont(const QFont& current) override {
        offered = current;
        return QFontDialog(current).currentFont();
    }
};

TEST_F(KeyTextTest, FontDialogOkWithoutAChangeKeepsTheFont) {
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    if (!QFontDatabase::families().contains(dejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
    // DejaVu Sans lists "Oblique" first among its styles, so a dialog that
    // cannot match the style by name would turn the text italic.
    const struct {
        int weight;
        bool italic;
        const char* styleName;
    } rows[] = {{400, false, "Book"}, {700, false, "Bold"}, {400, true, "Oblique"}, {700, true, "Bold Oblique"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.styleName);
        // A fresh editor per row, so no row starts from an earlier row's font.
        UntouchedFontDialog editor(nullptr, catalog, 50);
        editor.SetTextFont(QFont(dejaVu, 28, row.weight, row.italic));
        const lumeview::TextSettings before = editor.Settings();
        // Clicking the font button calls AskFont with the editor's current font.
        Find<QPushButton>(editor, "fontButton")->click();
        EXPECT_EQ(editor.offered.family(), before.face);
        // The offered font must name the style that matches the row's weight and italic.
        EXPECT_EQ(editor.offered.styleName(), QString::fromLatin1(row.styleName));
        EXPECT_EQ(editor.offered.pointSize(), before.pointSize);
        EXPECT_EQ(editor.offered.weight(), before.weight);
        EXPECT_EQ(editor.offered.italic(), before.italic);
        // After the round trip the face, weight, italic and style label are unchanged.
        EXPECT_EQ(editor.Settings().face, before.face);
        EXPECT_EQ(editor.Settings().weight, row.weight);
        EXPECT_EQ(editor.Settings().italic, row.italic);
        EXPECT_EQ(Find<QLabel>(editor, "style")->text(), CKeyText::StyleText(catalog, row.weight, row.italic));
    }
}

TEST_F(KeyTextTest, TheStartingFontSurvivesTheFontDialogUpright) {
    // Without any SetTextFont call, the default face at 28 points and weight 400 must stay upright
    // through the dialog.
    UntouchedFontDialog editor(nullptr, catalog, 50);
    Find<QPushButton>(editor, "fontButton")->click();
    EXPECT_EQ(editor.offered.family(), lumeview::TextSettings::DefaultFace());
    EXPECT_FALSE(editor.offered.italic());
    EXPECT_FALSE(editor.Settings().italic);
    EXPECT_EQ(editor.Settings().weight, 400);
    EXPECT_EQ(editor.Settings().pointSize, 28);
}

}  // namespace
