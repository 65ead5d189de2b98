// Times Lumecast's picture view against what the command line does with the
// same photo, under the offscreen platform (no display needed):
//  1. Open to first paint, against ReadFileInfo + decode (what `lumeshot
//     info` reads, plus the pixels): the floor any viewer pays.
//  2. Optimize PJ1 in the window (worker thread, progress dialog), against
//     `lumeshot optimize --pj1` as its own process (which also decodes) and
//     against the optimizer alone on this thread.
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

// A fresh window each time, so nothing is cached in the view.
double OpenToFirstPaint(const QString& photo) {
    CLumecastDoc doc;
    BenchView view(doc);
    view.resize(760, 650);  // the view's share of a 1000 x 750 main window
    view.show();
    QCoreApplication::processEvents();
    QEventLoop painted;
    QObject::connect(view.PictureView(), &lumeview::PictureWidget::picturePainted, &painted, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    view.SetFileToOpen(photo);
    view.OpenPicture();
    painted.exec();
    return Milliseconds(timer);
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

struct WindowOptimize {
    double milliseconds;
    double longestGap;
};

WindowOptimize OptimizeInWindow(const QString& photo) {
    CLumecastDoc doc;
    BenchView view(doc);
    view.resize(760, 650);
    view.show();
    view.SetFileToOpen(photo);
    view.OpenPicture();
    QCoreApplication::processEvents();

    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, Milliseconds(sinceTick));
        sinceTick.start();
    });
    QEventLoop finished;
    QObject::connect(&view, &CLumecastView::optimizeFinished, &finished, &QEventLoop::quit);
    ticks.start(10);
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    view.OptimizeForProjector(lumeimaging::OutputMode::Pj1);
    finished.exec();
    const double elapsed = Milliseconds(timer);
    longestGap = std::max(longestGap, Milliseconds(sinceTick));
    return {elapsed, longestGap};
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
    const double open = BestOf([&] { return OpenToFirstPaint(photoText); });
    std::printf("open to first paint   %8.1f ms   floor (info + decode) %8.1f ms   ratio %.2f (goal <= 1.5)\n", open,
                floor, open / floor);

    lumeimaging::Picture decoded;
    decoded.LoadFile(photo);
    const double commandLine = BestOf([&] { return CommandLineOptimize(photoText); });
    const double alone = BestOf([&] { return OptimizerAlone(decoded); });
    WindowOptimize window{1e30, 0};
    for (int i = 0; i < kRuns; ++i) {
        const WindowOptimize run = OptimizeInWindow(photoText);
        window.milliseconds = std::min(window.milliseconds, run.milliseconds);
        window.longestGap = std::max(window.longestGap, run.longestGap);
    }
    std::printf(
        "optimize PJ1 in window %8.1f ms   lumeshot optimize %8.1f ms (decode included)   ratio %.2f (goal <= 1.1)\n",
        window.milliseconds, commandLine, window.milliseconds / commandLine);
    std::printf("optimize PJ1 in window %8.1f ms   optimizer alone   %8.1f ms (same decoded photo)   ratio %.2f\n",
                window.milliseconds, alone, window.milliseconds / alone);
    std::printf("longest GUI-thread gap during Optimize (10 ms timer, worst of %d runs): %.1f ms (goal <= 100)\n",
                kRuns, window.longestGap);
    return 0;
}
