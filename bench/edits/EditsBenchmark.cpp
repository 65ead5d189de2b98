#include <benchmark/benchmark.h>

#include <QApplication>

#include "lumeview/TextOverlay.h"

namespace {

using lumeshot::imaging::Picture;

const Picture& Photo() {
    static const Picture photo = [] {
        Picture loaded;
        loaded.LoadFile(LUMESHOT_CORPUS_DIR "/photo-large-nuthatch.jpg");
        return loaded;
    }();
    return photo;
}

// What a refresh tick costs during a text entry: the picture before the
// text comes back, and the text is drawn again in its box.
void PreviewRedraw(benchmark::State& state) {
    TextSettings settings;
    settings.face = TextSettings::DefaultFace();
    settings.pointSize = 72;
    settings.text = QStringLiteral("Projector hall A 投影机会议室 welcome to the morning session");
    const Picture& before = Photo();
    for (auto _ : state) {
        Picture shown = before;
        TextOverlay(settings, {2000, 1200, 2000, 1000}).DrawOnto(shown);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(PreviewRedraw)->Unit(benchmark::kMillisecond);

void OverlayOnly(benchmark::State& state) {
    lumeshot::imaging::RgbaPixels overlay{2000, 1000, std::vector<std::uint8_t>(2000 * 1000 * 4, 0)};
    for (auto _ : state) {
        Picture shown = Photo();
        shown.DrawOverlay(overlay, 2000, 1200);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(OverlayOnly)->Unit(benchmark::kMillisecond);

void SmallPicture(benchmark::State& state) {
    TextSettings settings;
    settings.face = TextSettings::DefaultFace();
    settings.pointSize = 72;
    settings.text = QStringLiteral("Projector hall A 投影机会议室 welcome to the morning session");
    Picture small;
    small.CreatePicture(4100, 2300, 24);
    for (auto _ : state) {
        Picture shown = small;
        QPoint position;
        benchmark::DoNotOptimize(TextOverlay(settings, {2000, 1200, 2000, 1000}).Layer(QSize(6028, 3391), position));
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(SmallPicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
