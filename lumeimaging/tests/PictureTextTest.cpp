/*
 * Tests that PictureText measures text with its font, wraps it at spaces inside TextRect, clips a
 * box larger than the picture, and refuses an empty picture or box. The fixture makes one
 * QGuiApplication for the whole suite, because Qt's font and painting classes need one to exist.
 * Each drawing test fills a picture white, draws black text, and saves it as a GIF. InkedRows then
 * reads the GIF back with Qt and finds the dark rows and columns. Bands counts the runs of
 * neighbouring rows, which gives the number of text lines drawn.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "TestPictures.h"
#include "lumeimaging/FileFormat.h"
#include "lumeimaging/KitError.h"
#include "lumeimagingtext/PictureText.h"
#include "testsupport/TempDir.h"

namespace lumeimaging {
namespace {

class PictureTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // These are static because QGuiApplication keeps references to argc and argv, so they must
        // live as long as the application does.
        static int argc = 1;
        static char name[] = "lumeimaging_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }

    // Rows of the picture that hold a dark pixel, after a round trip through a GIF file.
    static std::vector<int> InkedRows(const Picture& picture, int& minX, int& maxX) {
        const lumeshot::test::TempDir dir;
        picture.SaveFile(dir / "text.pj1", kFormatGif, 8, 0);
        const QImage read = lumeshot::test::ReadWithQt(dir / "text.pj1");
        std::vector<int> rows;
        // The starting values leave minX greater than maxX when no pixel is dark, so the callers'
        // bounds checks see no ink.
        minX = read.width();
        maxX = -1;
        for (int y = 0; y < read.height(); ++y) {
            bool inked = false;
            for (int x = 0; x < read.width(); ++x) {
                // Mid-grey is the cut-off, so faint anti-aliased edges lighter than 128 do not
                // widen the bounds.
                if (qGray(read.pixel(x, y)) < 128) {
                    inked = true;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
            if (inked) rows.push_back(y);
        }
        return rows;
    }

    static int Bands(const std::vector<int>& rows) {
        int bands = 0;
        // A band starts at the first row and at each gap: rows {40,41,42,70,71} give 2, because 70
        // is not 42 + 1.
        for (std::size_t i = 0; i < rows.size(); ++i) bands += (i == 0 || rows[i] != rows[i - 1] + 1);
        return bands;
    }
};

TEST_F(PictureTextTest, MeasuresWithTheFont) {
    PictureText text;
    const float word = text.MeasureText("Projector");
    EXPECT_GT(word, 0.0f);
    EXPECT_GT(text.MeasureText("Projector hall"), word);
    text.Font.pointSize = 56;
    EXPECT_GT(text.MeasureText("Projector"), word * 1.5f);
}

TEST_F(PictureTextTest, WrapsAtSpacesInsideTheBox) {
    PictureText text;
    text.Font.pointSize = 20;
    text.TextColour = {0, 0, 0};
    const float wide = text.MeasureText("Welcome to the hall");
    const struct {
        float boxWidth;
        int lines;
    } cases[] = {{wide + 10, 1}, {text.MeasureText("Welcome to") + 4, 2}};
    for (const auto& c : cases) {
        Picture picture;
        picture.CreatePicture(600, 300, 24);
        picture.FillPicture({255, 255, 255});
        text.TextRect = {50, 40, c.boxWidth, 200};
        ASSERT_EQ(text.DrawTextInRect(picture, "Welcome to the hall"), kKitOk);
        int minX = 0, maxX = 0;
        const std::vector<int> rows = InkedRows(picture, minX, maxX);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(Bands(rows), c.lines) << c.boxWidth;
        EXPECT_GE(minX, 50);
        // The ink must stay inside the box horizontally, from its left edge at 50 to 50 plus the
        // box width.
        EXPECT_LE(maxX, 50 + int(c.boxWidth));
        EXPECT_GE(rows.front(), 40);
    }
}

// A box reaching far beyond the picture (a large picture's crop region, or
// one partly off the picture) draws what lies on the picture.
TEST_F(PictureTextTest, DrawsTheVisiblePartOfABoxLargerThanThePicture) {
    PictureText text;
    text.Font.pointSize = 20;
    text.TextColour = {0, 0, 0};
    Picture picture;
    picture.CreatePicture(300, 100, 24);
    picture.FillPicture({255, 255, 255});
    // The box runs far past the 300 x 100 picture, yet the text must still start at the box's
    // corner and fit on one line.
    text.TextRect = {40, 30, 100000, 100000};
    ASSERT_EQ(text.DrawTextInRect(picture, "Welcome to the hall"), kKitOk);
    EXPECT_EQ(picture.PictureWidth(), 300);
    int minX = 0, maxX = 0;
    const std::vector<int> rows = InkedRows(picture, minX, maxX);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Bands(rows), 1);
    EXPECT_GE(minX, 40);
    EXPECT_GE(rows.front(), 30);
}

TEST_F(PictureTextTest, RefusesAnEmptyBoxOrPicture) {
    PictureText text;
    Picture picture;
    text.TextRect = {0, 0, 100, 50};
    // The picture has not been created yet, so the empty picture is refused before the box is
    // looked at.
    EXPECT_EQ(text.DrawTextInRect(picture, "x"), kKitNoPicture);
    picture.CreatePicture(10, 10, 24);
    // A box half a pixel wide is refused as an argument, not drawn into.
    text.TextRect = {0, 0, 0.5f, 50};
    EXPECT_EQ(text.DrawTextInRect(picture, "x"), kKitInvalidArgument);
}

}  // namespace
}  // namespace lumeimaging
