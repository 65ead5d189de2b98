#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/MessageBoxService.h"

namespace lumeshot::test {

// Records every message box and answers with queued answers (then with the
// box's default button). Install() makes a new one the process's service; a
// MessageBoxServiceGuard puts the console service back.
class RecordingMessageBoxService : public MessageBoxService {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned type;
    };

    static std::shared_ptr<RecordingMessageBoxService> Install();
    ~RecordingMessageBoxService() override = default;

    int Show(const std::string& text, const std::string& caption, unsigned type) override;
    void QueueAnswer(int answer);
    std::vector<Box> Boxes() const;
    std::vector<std::string> Texts() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Box> m_boxes;
    std::deque<int> m_answers;
};

// Puts the console service back when a test ends.
struct MessageBoxServiceGuard {
    ~MessageBoxServiceGuard() { InstallMessageBoxService(nullptr); }
};

}  // namespace lumeshot::test
