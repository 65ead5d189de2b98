#include "lumeview/OptimizeRunner.h"

#include <QLocale>
#include <QMetaObject>
#include <QProgressDialog>
#include <utility>

#include "lumeimaging/ShrinkOnLoad.h"
#include "lumeview/ViewCatalog.h"

namespace lumeview {

namespace {

// Thrown out of the optimizer's loop when the user cancels; the loop holds
// nothing that needs more than its destructors.
struct Cancelled {};

QString StepText(int step, int width, int height, qint64 bytes) {
    return CastText(9, 364, step, width, height, QLocale().toString(bytes).toStdString());
}

// As wide as the longest step text it may show, so the dialog keeps one
// width while the steps go by.
void KeepWidthForEveryStep(QProgressDialog& dialog) {
    dialog.setLabelText(StepText(88, 88888, 88888, 88888888));
    dialog.setMinimumWidth(dialog.sizeHint().width());
    dialog.setLabelText(CastText(9, 363));
    dialog.resize(dialog.sizeHint());
}

}  // namespace

// Runs on the worker thread: hands every trial to the GUI thread.
class OptimizeRunner::Progress : public lumeimaging::OptimizeObserver {
public:
    explicit Progress(OptimizeRunner* runner) : m_runner(runner) {}
    void OnTrial(const lumeimaging::OptimizeStep& step) override {
        if (m_runner->m_cancel) throw Cancelled{};
        QMetaObject::invokeMethod(
            m_runner, [runner = m_runner, step] { runner->ShowStep(step.step, step.width, step.height, step.bytes); },
            Qt::QueuedConnection);
    }

private:
    OptimizeRunner* m_runner;
};

OptimizeRunner::OptimizeRunner(std::filesystem::path trialFolder, QWidget* dialogParent)
    : QObject(dialogParent), m_trialFolder(std::move(trialFolder)), m_dialogParent(dialogParent) {}

OptimizeRunner::~OptimizeRunner() {
    m_cancel = true;
    if (m_worker.joinable()) m_worker.join();
}

std::filesystem::path OptimizeRunner::TrialFile(lumeimaging::OutputMode mode) const {
    return lumeimaging::ProjectorOptimizer(m_trialFolder).TrialFile(mode);
}

void OptimizeRunner::Start(const lumeimaging::Picture& picture, const std::filesystem::path& openedFile,
                           lumeimaging::OutputMode mode) {
    if (IsRunning()) return;
    m_cancel = false;
    m_cancelled = false;
    m_result = {};
    m_picture = picture;

    delete m_dialog;
    m_dialog = new QProgressDialog(CastText(9, 363), CastText(7, 10), 0, 0, m_dialogParent);
    m_dialog->setObjectName("optimizeProgress");
    m_dialog->setWindowTitle(CastText(9, 347));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    KeepWidthForEveryStep(*m_dialog);
    connect(m_dialog, &QProgressDialog::canceled, this, &OptimizeRunner::Cancel);
    m_dialog->show();

    m_worker = std::thread([this, openedFile, mode] {
        Run(openedFile, mode);
        QMetaObject::invokeMethod(this, &OptimizeRunner::OnWorkerDone, Qt::QueuedConnection);
    });
}

// On the worker. A file that can no longer be read leaves the picture as it was given.
void OptimizeRunner::Run(const std::filesystem::path& openedFile, lumeimaging::OutputMode mode) {
    const int givenWidth = int(m_picture.PictureWidth());
    lumeimaging::FinerDecode finer;
    if (!openedFile.empty()) lumeimaging::OpenForProjector(openedFile, mode, m_picture, &finer);
    const bool shrunkOnLoad = int(m_picture.PictureWidth()) != givenWidth;
    Progress progress(this);
    lumeimaging::ProjectorOptimizer optimizer(m_trialFolder, &progress);
    try {
        m_result = optimizer.OptimizeForProjector(m_picture, mode, std::move(finer));
    } catch (const Cancelled&) {
        m_cancelled = true;
        return;
    }
    // A picture its decoder shrank to a size that already fit went through no
    // resize step, yet it did shrink: its size and fitness are the trial's.
    if (shrunkOnLoad && !m_result.shrunk && m_result.error == lumeimaging::kKitOk) {
        std::error_code error;
        const auto length = std::filesystem::file_size(TrialFile(mode), error);
        m_result.shrunk = true;
        m_result.bytes = error ? -1 : std::int64_t(length);
        m_result.sendable =
            m_result.bytes >= 0 && lumeimaging::IsSendable(lumeimaging::KindOfMode(mode), m_result.bytes,
                                                           m_picture.PictureWidth(), m_picture.PictureHeight());
    }
}

void OptimizeRunner::Cancel() {
    m_cancel = true;
}

void OptimizeRunner::ShowStep(int step, int width, int height, qint64 bytes) {
    if (m_dialog == nullptr || m_cancel) return;
    m_dialog->setLabelText(StepText(step, width, height, bytes));
}

void OptimizeRunner::OnWorkerDone() {
    m_worker.join();
    const bool cancelled = m_cancelled || m_cancel;
    if (m_dialog != nullptr) {
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
    emit finished(cancelled);
}

}  // namespace lumeview
