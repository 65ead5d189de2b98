/*
 * Tests SaveAsDialog without showing it, working it as a user would. A test builds the dialog from
 * a SaveAsOffer, picks a name filter, types a name and calls accept(). It then reads the chosen
 * path, which is empty when the dialog stayed open. The tests cover the filters and title in the
 * catalog's language, the extension added to the typed name, the replace question asked through
 * the recorded message boxes, and the PJ1 output mode.
 */
#include <QLineEdit>

#include "ViewFixture.h"
#include "common/MessageBoxService.h"
#include "lumeview/SaveAsDialog.h"

namespace {

using lumeimaging::OutputMode;
using lumeimaging::TargetKind;
using lumeview::SaveAsDialog;

// Paths are compared as QStrings built from the path's string form, the same form the dialog
// reports.
QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The dialog is made and answered as the user would, but never shown: its
// OK is accept() with a typed name and a chosen filter.
class SaveAsDialogTest : public ViewFixture {
protected:
    // Types name into the dialog, picks filter and presses OK; the file it chose, empty when it stayed open.
    QString TypeAndAccept(SaveAsDialog& dialog, const QString& name, int filter) {
        // The index counts into nameFilters, which follows the offer's target order: 0 is PJ1 and
        // 1 is JPEG for m_offer.
        dialog.selectNameFilter(dialog.nameFilters().at(filter));
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(name);
        dialog.accept();
        // accept() leaves the result unaccepted when the dialog refuses to close, for example
        // after a No to the replace question, so an empty string stands for "still open".
        return dialog.result() == QDialog::Accepted ? dialog.ChosenPath() : QString();
    }

    // Default name in the sandbox, name-driven output, and PJ1 offered before JPEG. The filter
    // indices in the tests below rest on this order.
    lumeview::SaveAsOffer m_offer{
        Q(m_dir / "photo-projector.pj1"), OutputMode::ByName, {TargetKind::Pj1, TargetKind::Jpeg}};
};

TEST_F(SaveAsDialogTest, StartsOnTheOfferedNameAndFiltersInTheCatalogsLanguage) {
    SaveAsDialog english(nullptr, m_offer);
    EXPECT_EQ(english.nameFilters(), (QStringList{"Projector GIF (*.pj1)", "jpg (*.jpg)"}));
    EXPECT_EQ(english.selectedFiles(), QStringList{m_offer.defaultPath});
    EXPECT_EQ(english.windowTitle(), QString::fromStdString(Text(9, 226)));

    // An empty file named GETSCH in the sandbox, which the fixture makes the current directory,
    // switches the next dialog to the Chinese texts.
    m_dir.Write("GETSCH", "");
    SaveAsDialog chinese(nullptr, m_offer);
    EXPECT_EQ(chinese.nameFilters(), (QStringList{"投影机 GIF (*.pj1)", "jpg (*.jpg)"}));
    EXPECT_EQ(chinese.windowTitle(), "另存为");
}

TEST_F(SaveAsDialogTest, TheChosenNameEndsInWhatIsWritten) {
    const struct {
        QString typed;
        int filter;
        std::string chosen;
    } cases[] = {
        {"slide.png", 1, "slide.png.jpg"},
        {"slide.png", 0, "slide.png.pj1"},
        {"slide", 0, "slide.pj1"},
        {"slide.JPG", 0, "slide.JPG"},  // the typed extension says JPEG
    };
    // Worked case: "slide.png" under the JPEG filter gets ".jpg" added, giving slide.png.jpg,
    // while "slide.JPG" under the PJ1 filter is kept as typed.
    for (const auto& c : cases) {
        SaveAsDialog dialog(nullptr, m_offer);
        EXPECT_EQ(TypeAndAccept(dialog, c.typed, c.filter), Q(m_dir / c.chosen)) << c.typed.toStdString();
    }
    // None of the chosen files exist yet, so no replace question is asked in any case.
    EXPECT_TRUE(m_boxes->Boxes().empty());
}

TEST_F(SaveAsDialogTest, ReplacingAFileIsAskedForTheFileThatIsWritten) {
    m_dir.Write("slide.png.jpg", "an earlier picture");
    SaveAsDialog dialog(nullptr, m_offer);
    // The first answer is No, so the dialog stays open. The question names slide.png.jpg, the file
    // that would be written, not the typed slide.png.
    m_boxes->QueueAnswer(lumeshot::IDNO);
    EXPECT_EQ(TypeAndAccept(dialog, "slide.png", 1), QString());
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_EQ(m_boxes->Boxes().front().text, "slide.png.jpg already exists.\nDo you want to replace it?");
    EXPECT_EQ(m_boxes->Boxes().front().type, lumeshot::MB_YESNO | lumeshot::MB_ICONWARNING | lumeshot::MB_DEFBUTTON2);

    m_boxes->QueueAnswer(lumeshot::IDYES);
    EXPECT_EQ(TypeAndAccept(dialog, "slide.png", 1), Q(m_dir / "slide.png.jpg"));
}

// In Pj1 mode the typed .jpg is replaced, giving hall.pj1 rather than hall.jpg.pj1.
TEST_F(SaveAsDialogTest, PJ1ModeWritesAPj1WhateverTheTypedExtension) {
    SaveAsDialog dialog(nullptr, {Q(m_dir / "a-projector.pj1"), OutputMode::Pj1, {TargetKind::Pj1}});
    EXPECT_EQ(TypeAndAccept(dialog, "hall.jpg", 0), Q(m_dir / "hall.pj1"));
}

}  // namespace
