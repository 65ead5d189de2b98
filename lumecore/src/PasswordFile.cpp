#include "lumecore/PasswordFile.h"

#include <fstream>

namespace lumecore {

std::optional<std::string> ReadPasswordFile(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace lumecore
