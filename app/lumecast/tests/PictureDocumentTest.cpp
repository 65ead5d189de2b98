/*
 * Tests PictureDocument through a fixture that writes test pictures into one temporary folder,
 * keeps the document's working copies in another, and counts each notice sent to the document's
 * Watch callback. The cases cover Open on good and bad files and the fitness for sending each
 * picture gets, then crop, fill, text and save. They check how Undo restores a step's state, and
 * how Optimize's size and the opened-file name end with any change. Most cases check the notice
 * count, to show that one change sends exactly one notice and a failed one sends none.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "lumecast/PictureDocument.h"
#include "lumeimaging/FileFormat.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestPicture.h"

namespace {

using lumecast::PictureDocument;
using lumeimaging::OutputMode;
using lumeimaging::TargetKind;

// Format codes handed to WriteTestPicture; the PJ1 test files are written with the GIF code.
constexpr int kJpeg = 10, kGif = 2, kBmp = 6;

// A document over a sandbox folder that counts its change notices.
class PictureDocumentTest : public ::testing::Test {
protected:
    PictureDocumentTest() {
        // Registered in the constructor, so the notice of a test's first Open is counted too.
        m_doc.Watch([this] { ++m_notices; });
    }

    // A solid picture (small files) or one of random pixels (a JPEG far
    // over the projector's byte limit until it is cut small).
    std::filesystem::path MakePicture(const std::string& name, int width, int height, int format,
                                      bool noise = false) const {
        return lumeshot::test::WriteTestPicture(m_dir / name, width, height, format, noise);
    }

    // A change of the picture, and whether Undo takes it back.
    struct Change {
        const char* what;
        // Returns the document call's status, 0 on success, so every change is asserted the same
        // way.
        std::function<int(PictureDocument&)> make;
        bool undoable;
    };
    // The edits and a save.
    std::vector<Change> EditsAndSave() const {
        // Save is the one change Undo cannot take back, because SaveAs ends the history. The text
        // change commits a drawing that touches no pixel and returns 0, so only the commit itself
        // is exercised.
        return {
            {"crop",
             [](PictureDocument& doc) {
                 return doc.Crop({0, 0, 100, 100});
             },
             true},
            {"fill",
             [](PictureDocument& doc) {
                 return doc.Fill({0, 0, 255});
             },
             true},
            {"text", [](PictureDocument& doc) { return doc.CommitText([](lumeimaging::Picture&) { return 0; }); },
             true},
            {"save", [this](PictureDocument& doc) { return doc.SaveAs(m_dir / "out.pj1", OutputMode::Pj1); }, false},
        };
    }

    // The picture's float width, cut to whole pixels.
    int Width() const { return int(m_doc.Picture().PictureWidth()); }
    // Hands back the notices since the last call and clears the count, so each check sees only the
    // step just taken.
    int TakeNotices() { return std::exchange(m_notices, 0); }

    lumeshot::test::TempDir m_dir;
    // A folder apart from m_dir for the document's working copies, where tests expect tmp.jpg or
    // tmp.pj1.
    lumeshot::test::TempDir m_trials;
    // Declared after both folders, so they exist before the document is built; the second path is
    // the file a new canvas is named after.
    PictureDocument m_doc{m_trials.Path(), m_dir / "program" / "text.pj1"};
    int m_notices = 0;
};

TEST_F(PictureDocumentTest, OpenTakesTheFilesKindAndFitness) {
    const struct {
        std::string name;
        int width, height, format;
        TargetKind kind;
        bool sendable;
    } cases[] = {
        {"small.jpg", 640, 480, kJpeg, TargetKind::Jpeg, true},  {"slide.pj1", 640, 480, kGif, TargetKind::Pj1, true},
        {"wide.pj1", 1500, 480, kGif, TargetKind::Pj1, false},  // wider than a projector shows
        {"tiny.jpg", 12, 12, kJpeg, TargetKind::Jpeg, false},   // narrower than a JPEG may be
        {"photo.bmp", 640, 480, kBmp, TargetKind::Other, false},
    };
    // Before any Open, the title reads None.
    EXPECT_EQ(m_doc.Title(), "None");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = MakePicture(c.name, c.width, c.height, c.format);
        // Each case opens into the same document, replacing the previous picture, with one notice
        // per Open.
        ASSERT_EQ(m_doc.Open(file), 0);
        EXPECT_EQ(TakeNotices(), 1);
        EXPECT_TRUE(m_doc.IsLoaded());
        EXPECT_EQ(m_doc.State().kind, c.kind);
        EXPECT_EQ(m_doc.State().sendable, c.sendable);
        EXPECT_EQ(m_doc.State().name, c.name);
        EXPECT_EQ(m_doc.State().workingFile, file);
        EXPECT_EQ(m_doc.PicturePath(), file);
        EXPECT_EQ(m_doc.Title(), c.name);
        EXPECT_EQ(m_doc.Opened().name, c.name);
        EXPECT_EQ(m_doc.Opened().width, c.width);
        // Opened().bytes is the file's length on disk.
        EXPECT_EQ(m_doc.Opened().bytes, std::int64_t(std::filesystem::file_size(file)));
        EXPECT_FALSE(m_doc.Session().cropDrawing);
    }
}

TEST_F(PictureDocumentTest, AFileThatCannotBeOpenedChangesNothing) {
    const auto good = MakePicture("good.jpg", 64, 48, kJpeg);
    // Kept so that a copy cut to half its length can be written below.
    const std::string jpeg = lumeshot::test::ReadFileText(good);
    ASSERT_EQ(m_doc.Open(good), 0);
    ASSERT_EQ(m_doc.Crop({0, 0, 32, 24}), 0);
    TakeNotices();
    // Three failures: a path that does not exist, text that is no picture, and a JPEG cut in half.
    for (const auto& file : {m_dir / "missing.jpg", m_dir.Write("notes.jpg", "not a picture at all"),
                             m_dir.Write("truncated.jpg", jpeg.substr(0, jpeg.size() / 2))}) {
        EXPECT_NE(m_doc.Open(file), 0) << file;
        EXPECT_EQ(TakeNotices(), 0);
        EXPECT_EQ(m_doc.Title(), "good.jpg");
        // Still 32, the cropped picture, not the good file read again.
        EXPECT_EQ(Width(), 32);
        EXPECT_EQ(m_doc.EditCount(), 1);
    }
}

// Undo brings back each step's fitness with its picture, although the later
// edits wrote the same working copy again.
TEST_F(PictureDocumentTest, UndoBringsBackTheStepsFitness) {
    // Random pixels make this 2000 x 2000 JPEG too many bytes to send.
    ASSERT_EQ(m_doc.Open(MakePicture("noise.jpg", 2000, 2000, kJpeg, true)), 0);
    ASSERT_FALSE(m_doc.State().sendable);
    // Four crops; the last, to 100 x 100, makes the picture sendable.
    for (const float side : {1900.f, 1800.f, 1700.f, 100.f}) ASSERT_EQ(m_doc.Crop({0, 0, side, side}), 0);
    ASSERT_TRUE(m_doc.State().sendable);
    EXPECT_EQ(m_doc.State().workingFile, m_trials / "tmp.jpg");
    const struct {
        int width;
        bool sendable;
    } steps[] = {{1700, false}, {1800, false}, {1900, false}};
    for (const auto& step : steps) {
        ASSERT_TRUE(m_doc.Undo());
        EXPECT_EQ(Width(), step.width);
        EXPECT_EQ(m_doc.State().sendable, step.sendable) << step.width;
    }
    EXPECT_FALSE(m_doc.Undo());  // three steps only, though four edits were made
    // Four edits minus three undos.
    EXPECT_EQ(m_doc.EditCount(), 1);
}

TEST_F(PictureDocumentTest, ABackgroundColourMakesACanvasOrFillsThePicture) {
    // With nothing open, Fill makes a canvas 800 pixels wide, named after the canvas path given to
    // the constructor, with one edit counted and no step to undo.
    ASSERT_EQ(m_doc.Fill({0, 90, 200}), 0);
    EXPECT_EQ(TakeNotices(), 1);
    EXPECT_TRUE(m_doc.IsLoaded());
    EXPECT_EQ(Width(), 800);
    EXPECT_TRUE(m_doc.State().canvas);
    EXPECT_EQ(m_doc.State().kind, TargetKind::Pj1);
    EXPECT_EQ(m_doc.State().name, "text.pj1");
    EXPECT_EQ(m_doc.PicturePath(), m_dir / "program" / "text.pj1");
    EXPECT_TRUE(m_doc.IsNewCanvas());  // Save As starts in the pictures folder
    EXPECT_EQ(m_doc.State().workingFile, m_trials / "tmp.pj1");
    EXPECT_TRUE(m_doc.State().sendable);
    EXPECT_TRUE(m_doc.TakesText());  // 8 bits, but a canvas
    EXPECT_EQ(m_doc.EditCount(), 1);
    EXPECT_EQ(m_doc.UndoDepth(), 0);

    // An opened PJ1 slide takes no text until it is filled.
    ASSERT_EQ(m_doc.Open(MakePicture("slide.pj1", 320, 240, kGif)), 0);
    EXPECT_FALSE(m_doc.TakesText());
    // Filling an opened picture keeps its size, makes it a canvas and can be undone.
    ASSERT_EQ(m_doc.Fill({255, 0, 0}), 0);
    EXPECT_TRUE(m_doc.State().canvas);
    EXPECT_FALSE(m_doc.IsNewCanvas());  // filled, but the picture has its file
    EXPECT_TRUE(m_doc.TakesText());
    EXPECT_EQ(Width(), 320);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_FALSE(m_doc.State().canvas);
    EXPECT_FALSE(m_doc.TakesText());
}

TEST_F(PictureDocumentTest, TextIsDrawnAsOneUndoStepIntoTheWorkingCopy) {
    ASSERT_EQ(m_doc.Open(MakePicture("hall.jpg", 640, 480, kJpeg)), 0);
    EXPECT_TRUE(m_doc.TakesText());
    TakeNotices();
    // The drawing crops to 600 x 400 so that its effect shows in the width; the whole commit is
    // one undo step with one notice.
    ASSERT_EQ(m_doc.CommitText([](lumeimaging::Picture& picture) { return picture.CropPicture(0, 0, 600, 400); }), 0);
    EXPECT_EQ(TakeNotices(), 1);
    EXPECT_EQ(Width(), 600);
    // The result is written to the working copy, while the shown name stays the opened file's.
    EXPECT_EQ(m_doc.State().workingFile, m_trials / "tmp.jpg");
    EXPECT_EQ(m_doc.State().name, "hall.jpg");
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(Width(), 640);
}

TEST_F(PictureDocumentTest, AnOptimizeResultShowsItsSizeOnlyWhenThePictureShrank) {
    const auto file = MakePicture("photo.bmp", 640, 480, kBmp);
    const struct {
        lumeimaging::OptimizeResult result;
        bool sendable;
        std::int64_t bytes;
    } cases[] = {
        {{0, true, 120000, true, 3}, true, 120000},
        {{0, false, -1, false, 0}, false, -1},  // the BMP's own fitness stays
    };
    for (const auto& c : cases) {
        // Reopening in each case starts a fresh history, so the depth after applying is 1 both
        // times.
        ASSERT_EQ(m_doc.Open(file), 0);
        // A copy of the shown picture, halved to 320 x 240, stands for what Optimize produced.
        lumeimaging::Picture shrunk = m_doc.Picture();
        shrunk.ResizePicture(320, 240);
        // The shrunk picture replaces the shown one whatever the result says; only the fitness and
        // the shown size depend on the result.
        m_doc.ApplyOptimizeResult(shrunk, c.result, OutputMode::Jpeg);
        EXPECT_EQ(Width(), 320);
        EXPECT_EQ(m_doc.State().sendable, c.sendable);
        EXPECT_EQ(m_doc.State().optimizedBytes, c.bytes);
        EXPECT_EQ(m_doc.OutputMode(), OutputMode::Jpeg);
        EXPECT_EQ(m_doc.UndoDepth(), 1);
    }
}

// Optimize's size describes the picture it made: an edit or a save ends it,
// and Undo brings it back with the step it belongs to.
TEST_F(PictureDocumentTest, AnEditOrASaveEndsOptimizesSize) {
    const lumeimaging::OptimizeResult shrunk{0, true, 120000, true, 3};
    for (const auto& c : EditsAndSave()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m_doc.Open(MakePicture("photo.bmp", 640, 480, kBmp)), 0);
        // Applies the unchanged picture, so the size is the only thing the step adds.
        m_doc.ApplyOptimizeResult(m_doc.Picture(), shrunk, OutputMode::Pj1);
        ASSERT_EQ(c.make(m_doc), 0);
        // Any change, the save included, clears the size to -1; Undo of an edit brings back
        // 120000.
        EXPECT_EQ(m_doc.State().optimizedBytes, -1);
        EXPECT_EQ(m_doc.Undo(), c.undoable);
        if (c.undoable) {
            EXPECT_EQ(m_doc.State().optimizedBytes, 120000);
        }
    }
}

// Optimize may decode the opened file itself only while the picture is
// exactly what the file holds, upright: every change ends that, Undo back
// to the opened step brings it back.
TEST_F(PictureDocumentTest, OnlyThePictureAsOpenedNamesItsFileForOptimize) {
    const lumeimaging::OptimizeResult shrunk{0, true, 120000, true, 3};
    std::vector<Change> changes = EditsAndSave();
    // Applying an Optimize result is itself a change that ends the opened-file name.
    changes.push_back({"optimize",
                       [&](PictureDocument& doc) {
                           doc.ApplyOptimizeResult(doc.Picture(), shrunk, OutputMode::Pj1);
                           return 0;
                       },
                       true});
    // Reloading for sending ends it too and cannot be undone.
    changes.push_back({"reload for sending", [](PictureDocument& doc) { return doc.ReloadForSending(); }, false});
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const auto file = MakePicture("photo.jpg", 640, 480, kJpeg);
        ASSERT_EQ(m_doc.Open(file), 0);
        EXPECT_EQ(m_doc.FileAsOpened(), file);
        ASSERT_EQ(c.make(m_doc), 0);
        EXPECT_EQ(m_doc.FileAsOpened(), std::filesystem::path());
        EXPECT_EQ(m_doc.Undo(), c.undoable);
        if (c.undoable) {
            EXPECT_EQ(m_doc.FileAsOpened(), file);
        }
    }
    // A document that never opened a file names none.
    EXPECT_EQ(PictureDocument(m_trials.Path(), m_dir / "text.pj1").FileAsOpened(), std::filesystem::path());
}

// A file written again after it was opened would give Optimize another
// picture than the one shown: Optimize then works on the pixels.
TEST_F(PictureDocumentTest, AFileWrittenSinceItWasOpenedIsNotOptimizedInsteadOfThePicture) {
    struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
    } const cases[] = {
        {"another picture", [this](const auto&) { MakePicture("photo.jpg", 320, 240, kJpeg, true); }},
        {"the same length, written later",
         [](const auto& file) {
             // Moves the file's write time 5 seconds later without touching its bytes; that alone
             // is enough.
             std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
         }},
        {"removed", [](const auto& file) { std::filesystem::remove(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = MakePicture("photo.jpg", 640, 480, kJpeg);
        ASSERT_EQ(m_doc.Open(file), 0);
        ASSERT_EQ(m_doc.FileAsOpened(), file);
        c.change(file);
        // No document call comes between the change and this check, so the file is compared on
        // each call to FileAsOpened.
        EXPECT_EQ(m_doc.FileAsOpened(), std::filesystem::path());
    }
}

TEST_F(PictureDocumentTest, ACanvasHasNoFileUntilItIsSaved) {
    EXPECT_FALSE(m_doc.HasFile());
    ASSERT_EQ(m_doc.Fill({0, 0, 255}), 0);
    EXPECT_TRUE(m_doc.IsLoaded());
    EXPECT_FALSE(m_doc.HasFile());
    // Saving gives the canvas its file.
    ASSERT_EQ(m_doc.SaveAs(m_dir / "slide.pj1", OutputMode::Pj1), 0);
    EXPECT_TRUE(m_doc.HasFile());
}

TEST_F(PictureDocumentTest, SaveAsMakesTheFileThePicturesOwnAndEndsTheHistory) {
    // 2000 x 1500 BMP, cropped to 1000 x 750 before the saves.
    ASSERT_EQ(m_doc.Open(MakePicture("photo.bmp", 2000, 1500, kBmp)), 0);
    ASSERT_EQ(m_doc.Crop({0, 0, 1000, 750}), 0);
    const struct {
        std::string name;
        OutputMode mode;
        TargetKind kind;
    } cases[] = {
        {"out.pj1", OutputMode::ByName, TargetKind::Pj1},
        {"out.jpg", OutputMode::ByName, TargetKind::Jpeg},
        {"out.gif", OutputMode::Pj1, TargetKind::Pj1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TakeNotices();
        ASSERT_EQ(m_doc.SaveAs(m_dir / c.name, c.mode), 0);
        EXPECT_EQ(TakeNotices(), 1);
        EXPECT_EQ(m_doc.State().kind, c.kind);
        // Each saved copy of the 1000 x 750 picture can be sent.
        EXPECT_TRUE(m_doc.State().sendable);
        EXPECT_EQ(m_doc.PicturePath(), m_dir / c.name);
        EXPECT_EQ(m_doc.Title(), c.name);
        EXPECT_EQ(m_doc.State().name, c.name);
        // Every save ends the history: no edits counted, nothing to undo.
        EXPECT_EQ(m_doc.EditCount(), 0);
        EXPECT_FALSE(m_doc.Undo());
    }

    ASSERT_EQ(m_doc.Crop({0, 0, 500, 300}), 0);
    m_dir.Write("file", "");
    // A SaveAs that fails keeps the edit and the title of the last good save.
    EXPECT_NE(m_doc.SaveAs(m_dir / "file" / "out.pj1", OutputMode::Pj1), 0);  // a file is no folder
    EXPECT_EQ(m_doc.EditCount(), 1);
    EXPECT_EQ(m_doc.Title(), "out.gif");
}

TEST_F(PictureDocumentTest, UndoWaitsForATextEntryOrOptimizeToEnd) {
    ASSERT_EQ(m_doc.Open(MakePicture("hall.jpg", 640, 480, kJpeg)), 0);
    ASSERT_EQ(m_doc.Crop({0, 0, 320, 240}), 0);
    TakeNotices();
    for (const lumecast::EditSession busy :
         {lumecast::EditSession{false, false, true, false}, lumecast::EditSession{false, false, false, true}}) {
        m_doc.SetSession(busy);
        // A session that differs from the current one sends one notice; the same session again
        // sends none.
        EXPECT_EQ(TakeNotices(), 1);
        m_doc.SetSession(busy);
        EXPECT_EQ(TakeNotices(), 0);  // nothing changed
        EXPECT_FALSE(m_doc.Undo());
    }
    // The empty session clears both flags, and Undo takes back the 320 x 240 crop.
    m_doc.SetSession({});
    EXPECT_TRUE(m_doc.Undo());
    EXPECT_EQ(Width(), 640);
}

}  // namespace
