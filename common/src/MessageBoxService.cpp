/*
 * Routes message boxes through one replaceable service that is shared by the whole process. Until
 * another service is installed, boxes are printed to stderr and answered with the box type's
 * default button.
 */
#include "common/MessageBoxService.h"

#include <cstdio>
#include <mutex>

namespace lumeshot {
namespace {

std::mutex serviceMutex;

std::shared_ptr<MessageBoxService>& CurrentService() {
    // The default service prints to the console.
    static std::shared_ptr<MessageBoxService> service = std::make_shared<ConsoleMessageBoxService>();
    return service;
}

}  // namespace

std::vector<int> ButtonAnswers(unsigned type) {
    switch (type & MB_BUTTON_MASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

int DefaultAnswer(unsigned type) {
    const std::vector<int> answers = ButtonAnswers(type);
    // A box without the button named falls back to its first, as Windows does.
    const std::size_t named = (type & MB_DEFBUTTON_MASK) >> 8;
    // For example, a Yes/No box that names a third default button gets IDYES.
    return answers[named < answers.size() ? named : 0];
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
    // Installing a null pointer restores the console service.
    CurrentService() = service ? std::move(service) : std::make_shared<ConsoleMessageBoxService>();
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) {
    std::shared_ptr<MessageBoxService> service;
    {
        std::lock_guard lock(serviceMutex);
        // The service is copied under the lock and shown outside it, so a slow box never blocks
        // InstallMessageBoxService, and the copy keeps the service alive even if it is replaced
        // while the box is shown.
        service = CurrentService();
    }
    return service->Show(text, caption, type);
}

}  // namespace lumeshot
