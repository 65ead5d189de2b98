/*
 * Tests TextOverlay, which lays out text settings inside a crop box. Layer renders the text as an
 * image and reports the box it covers; the tests measure that image by its opaque rows and columns
 * to check wrapping inside the box width. DrawOnto writes the text into a Picture for good, and
 * the last test saves the picture and reads it back to count coloured pixels inside and outside
 * the box.
 */
#include <gtest/gtest.h>

#include "lumeview/TextOverlay.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestApplication.h"

namespace {

using lumeimaging::CropRect;
using lumeview::TextOverlay;
using lumeview::TextSettings;

class TextOverlayTest : public ::testing::Test {
protected:
    // Text is laid out with Qt fonts, which need an application object, so each test ensures one
    // first.
    TextOverlayTest() { lumeshot::test::EnsureApplication(); }

    // The ink of text drawn in box on a white 600 x 300 picture, as a layer.
    static QImage InkOf(const QString& text, const CropRect& box) {
        TextSettings settings;
        settings.face = TextSettings::DefaultFace();
        settings.pointSize = 20;
        settings.text = text;
        QRectF where;
        // The layer is asked for on a 600 x 300 picture. Its out parameter must come back as
        // exactly the box.
        QImage layer = TextOverlay(settings, box).Layer(QSize(600, 300), where);
        EXPECT_EQ(where, QRectF(box.left, box.top, box.width, box.height));
        return layer;
    }

    // Rows and columns of the layer that hold ink, as counted bands of rows and the rightmost inked column.
    static void Measure(const QImage& layer, int& bands, int& rightmost) {
        bands = 0;
        rightmost = -1;
        bool previous = false;
        for (int y = 0; y < layer.height(); ++y) {
            bool inked = false;
            for (int x = 0; x < layer.width(); ++x) {
                // Only alpha above 128 counts as ink, so faint anti-aliased edges do not join or
                // widen bands.
                if (qAlpha(layer.pixel(x, y)) > 128) {
                    inked = true;
                    rightmost = std::max(rightmost, x);
                }
            }
            // A band is counted where an inked row follows an uninked one. For example, inked rows
            // 3-20 and 25-40 give two bands.
            bands += inked && !previous;
            previous = inked;
        }
    }
};

TEST_F(TextOverlayTest, LongWordsBreakAtTheBoxWidth) {
    struct Row {
        const char* name;
        QString text;
        int minimumBands;
    } rows[] = {
        {"latin word without spaces", QStringLiteral("ProjectorProjectorProjector"), 3},
        {"Chinese sentence", QStringLiteral("投影机会议室欢迎各位参加今天上午的会议"), 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int bands = 0, rightmost = 0;
        // The box is 150 wide and 260 high: the text must wrap into at least three bands, with no
        // ink at or past column 150, the box width.
        Measure(InkOf(row.text, {50, 20, 150, 260}), bands, rightmost);
        EXPECT_GE(bands, row.minimumBands);
        EXPECT_LT(rightmost, 150);
    }
}

TEST_F(TextOverlayTest, OneCharacterWiderThanTheBoxStaysWhole) {
    int bands = 0, rightmost = 0;
    // An 8-wide box is narrower than one "W", which is kept whole on one band rather than split.
    Measure(InkOf(QStringLiteral("W"), {10, 10, 8, 100}), bands, rightmost);
    EXPECT_EQ(bands, 1);
}

TEST_F(TextOverlayTest, DrawnForGoodInTheColour) {
    lumeimaging::Picture picture;
    // Both calls return 0 on success; the picture starts pure white, so any red comes from the
    // text.
    ASSERT_EQ(picture.CreatePicture(600, 300, 24), 0);
    ASSERT_EQ(picture.FillPicture({255, 255, 255}), 0);
    TextSettings settings;
    settings.face = TextSettings::DefaultFace();
    settings.text = QStringLiteral("会议 Hall");
    settings.colour = QColor(200, 0, 0);
    EXPECT_EQ(TextOverlay(settings, {100, 100, 400, 150}).DrawOnto(picture), 0);
    const lumeshot::test::TempDir dir;
    // The picture is saved and read back through QImage, so the check sees what was written, not
    // what was drawn.
    ASSERT_EQ(picture.SaveFile(dir / "text.bmp", 6, 8, 0), 0);
    const QImage saved(QString::fromStdString((dir / "text.bmp").string()));
    int redInside = 0, redOutside = 0;
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = 0; x < saved.width(); ++x) {
            const QColor colour = saved.pixelColor(x, y);
            const bool red = colour.red() > 150 && colour.green() < 100;
            // The box {100, 100, 400, 150} covers x 100-499 and y 100-249. Red anywhere else
            // counts against the overlay.
            const bool inside = x >= 100 && x < 500 && y >= 100 && y < 250;
            (inside ? redInside : redOutside) += red;
        }
    }
    EXPECT_GT(redInside, 100);
    EXPECT_EQ(redOutside, 0);
}

}  // namespace
