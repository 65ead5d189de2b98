// Times Lumecast's picture view against what the command line does with the
// same photo, under the offscreen platform (no display needed):
//  1. Open to first paint, against ReadFileInfo + decode at full size (what
//     `lumeshot info` reads, plus the pixels): the floor any viewer pays that
//     keeps the picture at its own size, as Lumecast must (crop coordinates
//     are picture pixels, and Save As writes the whole picture). Beside it,
//     the longest gap between ticks of a 10 ms timer on the GUI thread from
//     Open until the full-size picture is taken over and painted (a photo
//     shows first decoded at the screen's size, then at its own).
//  2. Optimize PJ1 in the window (worker thread, progress dialog), against
//     `lumeshot optimize --pj1` as its own process (which also decodes) and
//     against the optimizer alone on this thread with the full-size decode
//     (what the window optimises once the picture was edited).
//  3. The longest gap between ticks of a 10 ms timer on the GUI thread
//     while Optimize runs.
// Each figure is the best of three runs.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "lumeimaging/FileInfo.h"
#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorOptimizer.h"
#include "lumeview/LumecastDoc.h"
#include "lumeview/LumecastView.h"
#include "lumeview/PictureWidget.h"
#include "lumeview/ViewCatalog.h"

namespace {

constexpr int kRuns = 3;

// Optimize ends in Save As; the benchmark declines it.
class BenchView : public CLumecastView {
public:
    using CLumecastView::CLumecastView;

protected:
    QString AskSavePath(const lumeview::SaveAsOffer&) override { return {}; }
};

double BestOf(const std::function<double()>& run) {
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) best = std::min(best, run());
    return best;
}

double Milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double FloorOpen(const std::filesystem::path& photo) {
    QElapsedTimer timer;
    timer.start();
    lumeimaging::FileInfo info;
    lumeimaging::ReadFileInfo(photo, info);
    lumeimaging::Picture picture;
    if (picture.LoadFile(photo) != 0) std::fprintf(stderr, "cannot decode %s\n", photo.c_str());
    return Milliseconds(timer);
}

// A timer on the GUI thread ticking every 10 ms, which keeps the longest
// gap between its ticks: how long the event loop stood still.
class StallMeter {
public:
    StallMeter() {
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { Tick(); });
        m_ticks.start(10);
        m_sinceTick.start();
    }
    // Counts the time since the last tick too.
    double LongestGap() {
        Tick();
        return m_longestGap;
    }

private:
    void Tick() {
        m_longestGap = std::max(m_longestGap, Milliseconds(m_sinceTick));
        m_sinceTick.start();
    }

    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    double m_longestGap = 0;
};

struct TimedRun {
    double milliseconds;
    double longestGap;
    double fullSize = 0;  // Open only: until the full-size picture is painted
};

// Best times and worst gap of kRuns runs.
TimedRun BestRun(const std::function<TimedRun()>& run) {
    TimedRun best{1e30, 0, 1e30};
    for (int i = 0; i < kRuns; ++i) {
        const TimedRun one = run();
        best.milliseconds = std::min(best.milliseconds, one.milliseconds);
        best.longestGap = std::max(best.longestGap, one.longestGap);
        best.fullSize = std::min(best.fullSize, one.fullSize);
    }
    return best;
}

// Opens the photo and waits until the view took it over and painted it.
void OpenAndWait(BenchView& view, const QString& photo, const std::function<void()>& firstPaint = {}) {
    bool opened = false;
    bool painted = false;
    QEventLoop loop;
    QObject::connect(&view, &CLumecastView::pictureOpened, &loop, [&] { opened = true; });
    QObject::connect(view.PictureView(), &lumeview::PictureWidget::picturePainted, &loop, [&] {
        if (!painted && firstPaint) firstPaint();
        painted = true;
        if (opened) loop.quit();
    });
    view.SetFileToOpen(photo);
    view.OpenPicture();
    loop.exec();
}

// A fresh window each time, so nothing is cached in the view.
TimedRun OpenToFirstPaint(const QString& photo) {
    CLumecastDoc doc;
    BenchView view(doc);
    view.resize(760, 650);  // the view's share of a 1000 x 750 main window
    view.show();
    QCoreApplication::processEvents();
    StallMeter stalls;
    QElapsedTimer timer;
    timer.start();
    double firstPaint = 0;
    OpenAndWait(view, photo, [&] { firstPaint = Milliseconds(timer); });
    return {firstPaint, stalls.LongestGap(), Milliseconds(timer)};
}

double CommandLineOptimize(const QString& photo) {
    QTemporaryDir out;
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(LUMESHOT_BIN_DIR "/lumeshot", {"optimize", photo, "--pj1", "-o", out.filePath("out.pj1")});
    process.waitForFinished(-1);
    return Milliseconds(timer);
}

double OptimizerAlone(const lumeimaging::Picture& photo) {
    QTemporaryDir trials;
    lumeimaging::Picture picture = photo;
    QElapsedTimer timer;
    timer.start();
    lumeimaging::ProjectorOptimizer(trials.path().toStdString())
        .OptimizeForProjector(picture, lumeimaging::OutputMode::Pj1);
    return Milliseconds(timer);
}

TimedRun OptimizeInWindow(const QString& photo) {
    CLumecastDoc doc;
    BenchView view(doc);
    view.resize(760, 650);
    view.show();
    OpenAndWait(view, photo);

    QEventLoop finished;
    QObject::connect(&view, &CLumecastView::optimizeFinished, &finished, &QEventLoop::quit);
    StallMeter stalls;
    QElapsedTimer timer;
    timer.start();
    view.OptimizeForProjector(lumeimaging::OutputMode::Pj1);
    finished.exec();
    return {Milliseconds(timer), stalls.LongestGap()};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName("Lumeshot");
    lumeview::LumecastCatalog().LoadMessageCatalog();
    const std::filesystem::path photo = argc > 1
                                            ? std::filesystem::path(argv[1])
                                            : std::filesystem::path(LUMESHOT_CORPUS_DIR) / "photo-large-nuthatch.jpg";
    const QString photoText = QString::fromStdString(photo.string());
    lumeimaging::FileInfo info;
    lumeimaging::ReadFileInfo(photo, info);
    std::printf("photo: %s (%d x %d)\n", photo.c_str(), info.width, info.height);

    const double floor = BestOf([&] { return FloorOpen(photo); });
    const TimedRun open = BestRun([&] { return OpenToFirstPaint(photoText); });
    std::printf(
        "open to first paint   %8.1f ms   floor (info + full-size decode) %8.1f ms   ratio %.2f (goal <= 1.5)\n",
        open.milliseconds, floor, open.milliseconds / floor);
    std::printf("open to full-size paint %6.1f ms\n", open.fullSize);
    std::printf(
        "longest GUI-thread gap from Open to full-size paint (10 ms timer, worst of %d runs): %.1f ms (goal <= 100)\n",
        kRuns, open.longestGap);

    lumeimaging::Picture decoded;
    decoded.LoadFile(photo);
    const double commandLine = BestOf([&] { return CommandLineOptimize(photoText); });
    const double alone = BestOf([&] { return OptimizerAlone(decoded); });
    const TimedRun window = BestRun([&] { return OptimizeInWindow(photoText); });
    std::printf(
        "optimize PJ1 in window %8.1f ms   lumeshot optimize %8.1f ms (decode included)   ratio %.2f (goal <= 1.1)\n",
        window.milliseconds, commandLine, window.milliseconds / commandLine);
    std::printf("optimize PJ1 in window %8.1f ms   optimizer alone   %8.1f ms (full-size decode)   ratio %.2f\n",
                window.milliseconds, alone, window.milliseconds / alone);
    std::printf("longest GUI-thread gap during Optimize (10 ms timer, worst of %d runs): %.1f ms (goal <= 100)\n",
                kRuns, window.longestGap);
    return 0;
}
