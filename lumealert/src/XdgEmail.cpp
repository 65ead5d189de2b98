#include "lumealert/XdgEmail.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

extern char** environ;

int XdgEmail::Compose(const MailRecipients& recipients, const std::string& subject, const std::string& body,
                      const std::string& attachment) {
    // xdg-email refuses an option with an empty text, and takes a bare address
    // only when it holds an "@" (one that starts with "mailto:" even unencoded),
    // so empty texts are left out and every address goes with its option.
    std::vector<std::string> arguments = {"xdg-email", "--utf8"};
    if (!subject.empty()) arguments.insert(arguments.end(), {"--subject", subject});
    if (!body.empty()) arguments.insert(arguments.end(), {"--body", body});
    if (!attachment.empty()) arguments.insert(arguments.end(), {"--attach", attachment});
    for (const std::string& address : recipients.cc) arguments.insert(arguments.end(), {"--cc", address});
    for (const std::string& address : recipients.bcc) arguments.insert(arguments.end(), {"--bcc", address});
    for (const std::string& address : recipients.to) arguments.insert(arguments.end(), {"--to", address});

    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
