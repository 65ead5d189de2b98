#include "common/MessageBoxService.h"

#include <cstdio>
#include <mutex>

namespace lumeshot {
namespace {

std::mutex serviceMutex;

std::shared_ptr<MessageBoxService>& CurrentService() {
    static std::shared_ptr<MessageBoxService> service = std::make_shared<ConsoleMessageBoxService>();
    return service;
}

}  // namespace

int DefaultAnswer(unsigned type) {
    switch (type & MB_BUTTON_MASK) {
        case MB_YESNOCANCEL:
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDOK;
    }
}

int ConsoleMessageBoxService::Show(const std::string& text, const std::string& caption, unsigned type) {
    if (caption.empty())
        std::fprintf(stderr, "%s\n", text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return DefaultAnswer(type);
}

void InstallMessageBoxService(std::shared_ptr<MessageBoxService> service) {
    std::lock_guard lock(serviceMutex);
    CurrentService() = service ? std::move(service) : std::make_shared<ConsoleMessageBoxService>();
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) {
    std::shared_ptr<MessageBoxService> service;
    {
        std::lock_guard lock(serviceMutex);
        service = CurrentService();
    }
    return service->Show(text, caption, type);
}

}  // namespace lumeshot
