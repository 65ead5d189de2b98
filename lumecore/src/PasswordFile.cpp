/*
 * Returns the file's first line with one trailing CR removed, so CRLF files work. If the file
 * cannot be opened or has no line, it returns nullopt and fills reason when given.
 */
#include "lumecore/PasswordFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace lumecore {

std::optional<std::string> ReadPasswordFile(const std::string& file, std::string* reason) {
    std::ifstream in(file);
    if (!in) {
        if (reason != nullptr) *reason = std::strerror(errno);
        return std::nullopt;
    }
    std::string line;
    if (!std::getline(in, line)) {
        if (reason != nullptr) *reason = "no line could be read from it";
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace lumecore
