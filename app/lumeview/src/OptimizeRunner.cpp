#include "lumeview/OptimizeRunner.h"

#include <QLocale>
#include <QMetaObject>
#include <QProgressDialog>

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

void OptimizeRunner::Start(const lumeimaging::Picture& picture, lumeimaging::OutputMode mode) {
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

    m_worker = std::thread([this, mode] {
        Progress progress(this);
        lumeimaging::ProjectorOptimizer optimizer(m_trialFolder, &progress);
        try {
            m_result = optimizer.OptimizeForProjector(m_picture, mode);
        } catch (const Cancelled&) {
            m_cancelled = true;
        }
        QMetaObject::invokeMethod(this, &OptimizeRunner::OnWorkerDone, Qt::QueuedConnection);
    });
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
