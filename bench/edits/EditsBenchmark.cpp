// The edits on the 20-megapixel corpus photo, in the picture view as the
// user meets it: the text preview redrawn at a refresh tick, and the crop
// region following the mouse. Each iteration ends with a synchronous repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "lumeview/LumecastDoc.h"
#include "lumeview/LumecastView.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/TextEntry.h"
#include "lumeview/TextOverlay.h"

namespace {

// A view of 1000 x 750 pixels showing the photo.
struct PhotoView {
    PhotoView() {
        view.resize(1000, 750);
        view.show();
        view.SetFileToOpen(LUMESHOT_CORPUS_DIR "/photo-large-nuthatch.jpg");
        view.OpenPicture();
        // The photo is read on a worker; the view takes it over from the event loop.
        while (!view.IsLoaded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        view.PictureView()->repaint();
    }

    CLumecastDoc doc;
    CLumecastView view{doc};
};

void TextPreviewTick(benchmark::State& state) {
    PhotoView photo;
    photo.view.Text()->BeginTextOverlay();
    QCoreApplication::processEvents();
    auto* text = photo.view.Text()->Editor()->findChild<QPlainTextEdit*>("text");
    const QString typed = QStringLiteral("Projector hall A 投影机会议室 welcome to the morning session ");
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QSignalBlocker quiet(photo.view.Text()->Editor());
        text->insertPlainText(typed.mid(next++ % typed.size(), 1));
        state.ResumeTiming();
        // What a refresh tick with a change pending does: the settings reach
        // the view, the preview is drawn again and shown.
        photo.view.Text()->OnTextSettingsChanged(false);
        photo.view.PictureView()->repaint();
    }
    photo.view.Text()->Editor()->reject();
}
BENCHMARK(TextPreviewTick)->Unit(benchmark::kMillisecond)->UseRealTime();

void CropDragMove(benchmark::State& state) {
    PhotoView photo;
    const auto left = Qt::LeftButton;
    photo.view.OnPictureMouseDown({1000, 800}, left);
    photo.view.OnPictureMouseMove({4000, 2500}, left);
    photo.view.OnPictureMouseUp({4000, 2500}, left);
    photo.view.OnPictureMouseMove({2500, 1600}, Qt::NoButton);  // inside: a move
    photo.view.OnPictureMouseDown({2500, 1600}, left);
    int step = 0;
    for (auto _ : state) {
        const float offset = float(step++ % 200);
        photo.view.OnPictureMouseMove({2500 + offset, 1600 + offset / 2}, left);
        photo.view.PictureView()->repaint();
    }
    photo.view.OnPictureMouseUp({2500, 1600}, left);
}
BENCHMARK(CropDragMove)->Unit(benchmark::kMillisecond)->UseRealTime();

// OK on a text entry: the text drawn into the full-size picture for good
// (once per text, not per keystroke).
void TextCommit(benchmark::State& state) {
    PhotoView photo;
    lumeview::TextSettings settings;
    settings.face = lumeview::TextSettings::DefaultFace();
    settings.pointSize = 160;
    settings.text = QStringLiteral("Projector hall A 投影机会议室 welcome to the morning session");
    for (auto _ : state) {
        lumeimaging::Picture picture = photo.view.MainPicture();
        lumeview::TextOverlay(settings, {2000, 1200, 3000, 1500}).DrawOnto(picture);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(TextCommit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
