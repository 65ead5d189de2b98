#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <filesystem>
#include <thread>

#include "lumeimaging/Picture.h"
#include "lumeimaging/ProjectorOptimizer.h"

class QProgressDialog;
class QWidget;

namespace lumeview {

// Runs Optimize on a copy of the picture on a thread of its own, so the
// window keeps painting, and shows each trial in a progress dialog. Cancel
// abandons the run after the trial under way; the caller's picture is never
// touched, it only takes the result once finished() reports success.
class OptimizeRunner : public QObject {
    Q_OBJECT
public:
    // dialogParent owns the runner and parents its progress dialog.
    OptimizeRunner(std::filesystem::path trialFolder, QWidget* dialogParent);
    ~OptimizeRunner() override;

    bool IsRunning() const { return m_worker.joinable(); }
    // openedFile: the file the picture is exactly the upright decode of, or
    // empty. Such a file is decoded again on the worker as `lumeshot
    // optimize` decodes it, no larger than the result needs, which is
    // quicker than shrinking the full-size picture and gives the same file.
    void Start(const lumeimaging::Picture& picture, const std::filesystem::path& openedFile,
               lumeimaging::OutputMode mode);
    void Cancel();

    // Valid after finished(false).
    const lumeimaging::OptimizeResult& Result() const { return m_result; }
    lumeimaging::Picture& Picture() { return m_picture; }
    std::filesystem::path TrialFile(lumeimaging::OutputMode mode) const;

signals:
    void finished(bool cancelled);

private:
    class Progress;
    void ShowStep(int step, int width, int height, qint64 bytes);
    void Run(const std::filesystem::path& openedFile, lumeimaging::OutputMode mode);
    void OnWorkerDone();

    std::filesystem::path m_trialFolder;
    QPointer<QWidget> m_dialogParent;
    QProgressDialog* m_dialog = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    lumeimaging::Picture m_picture;
    lumeimaging::OptimizeResult m_result;
    bool m_cancelled = false;
};

}  // namespace lumeview
