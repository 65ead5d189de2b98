#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <filesystem>
#include <optional>
#include <thread>

#include "lumecast/LoadedPicture.h"

namespace lumeview {

// Reads the files Open asks for on a thread of its own, so the window keeps
// painting while a large photo decodes, and shows the busy cursor meanwhile.
// One file is read at a time: a file asked for while another is being read
// comes next, and every file asked for before it is dropped unseen, so the
// latest request wins. finished() reports the file that won. A photo whose
// decoder scales is also decoded only as large as the screen needs, beside
// the full-size decode, and previewReady() offers its pixels for the screen
// to show until the full-size picture is read.
class OpenRunner : public QObject {
    Q_OBJECT
public:
    explicit OpenRunner(QObject* parent = nullptr);
    ~OpenRunner() override;

    bool IsRunning() const { return m_worker.joinable(); }
    // screen: the device pixels the picture is shown in, so that the copy
    // for the screen is made on the worker too.
    void Start(const std::filesystem::path& file, QSize screen);
    // The file that won, read or not, handed over once after finished().
    lumecast::LoadedPicture TakeResult() { return std::move(m_loaded); }
    // The quick first look at the file being read, already shrunk for the
    // screen: valid from previewReady() until the next Start.
    const QImage& Preview() const { return m_preview; }

signals:
    void previewReady();
    void finished();

private:
    struct Request {
        std::filesystem::path file;
        QSize screen;
    };
    void Run(const Request& request);
    void LookQuickly(const Request& request);
    void OnPreview(const QImage& preview);
    void OnWorkerDone();

    std::thread m_worker;
    std::optional<Request> m_next;
    lumecast::LoadedPicture m_loaded;
    QImage m_preview;
};

}  // namespace lumeview
