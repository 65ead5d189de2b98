/*
 * Records each shown box under a mutex, so tests can read boxes raised on other threads, and
 * answers from a first-in, first-out queue of preset answers.
 */
#include "testsupport/RecordingMessageBoxService.h"

namespace lumeshot::test {

std::shared_ptr<RecordingMessageBoxService> RecordingMessageBoxService::Install() {
    // The process's service and the test hold the same object, so the test reads what the code
    // under test recorded.
    auto service = std::make_shared<RecordingMessageBoxService>();
    InstallMessageBoxService(service);
    return service;
}

int RecordingMessageBoxService::Show(const std::string& text, const std::string& caption, unsigned type) {
    std::lock_guard lock(m_mutex);
    m_boxes.push_back({text, caption, type});
    // The box is recorded even when the queue is empty and DefaultAnswer answers, so Boxes()
    // counts every call.
    if (m_answers.empty()) return DefaultAnswer(type);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void RecordingMessageBoxService::QueueAnswer(int answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<RecordingMessageBoxService::Box> RecordingMessageBoxService::Boxes() const {
    std::lock_guard lock(m_mutex);
    // This returns a copy, so the caller reads it outside the lock.
    return m_boxes;
}

std::vector<std::string> RecordingMessageBoxService::Texts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const Box& box : m_boxes) texts.push_back(box.text);
    return texts;
}

}  // namespace lumeshot::test
