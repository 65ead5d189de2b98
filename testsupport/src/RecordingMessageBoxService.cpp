#include "testsupport/RecordingMessageBoxService.h"

namespace lumeshot::test {

std::shared_ptr<RecordingMessageBoxService> RecordingMessageBoxService::Install() {
    auto service = std::make_shared<RecordingMessageBoxService>();
    InstallMessageBoxService(service);
    return service;
}

int RecordingMessageBoxService::Show(const std::string& text, const std::string& caption, unsigned type) {
    std::lock_guard lock(mutex_);
    boxes_.push_back({text, caption, type});
    if (answers_.empty()) return DefaultAnswer(type);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void RecordingMessageBoxService::QueueAnswer(int answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<RecordingMessageBoxService::Box> RecordingMessageBoxService::Boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
}

std::vector<std::string> RecordingMessageBoxService::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const Box& box : boxes_) texts.push_back(box.text);
    return texts;
}

}  // namespace lumeshot::test
