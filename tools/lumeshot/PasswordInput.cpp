/*
 * Reads a password from one of three sources, tried in order: the file named by --password-file,
 * the LUMESHOT_PASSWORD variable, then a terminal prompt that does not echo. ReadPassword picks
 * the source. ReadSecretLine prompts and puts the terminal's saved settings back before it
 * returns.
 */
#include "PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "lumecore/PasswordFile.h"

std::optional<std::string> ReadSecretLine(const std::string& prompt) {
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "%s", prompt.c_str());
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        // Only the echo bit is cleared and every other local mode is kept, so getline still
        // returns when Enter is pressed.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!got) return std::nullopt;
    // Drops the carriage return of a CRLF ending, so "abc\r" gives "abc".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string ReadPasswordFileOrRefuse(const std::string& file) {
    std::string reason;
    auto password = lumecore::ReadPasswordFile(file, &reason);
    if (!password) throw UsageError("cannot read the password file " + file + ": " + reason);
    return std::move(*password);
}

std::optional<std::string> ReadPassword(const CommandLine& arguments, const std::string& prompt) {
    if (const auto file = arguments.Value("--password-file")) return ReadPasswordFileOrRefuse(*file);
    if (const char* fromEnvironment = std::getenv("LUMESHOT_PASSWORD")) return std::string(fromEnvironment);
    // With no file and no variable, input that is not a terminal gives nothing instead of a line
    // read from a pipe.
    if (!::isatty(STDIN_FILENO)) return std::nullopt;
    return ReadSecretLine(prompt);
}
