/*
 * A temporary folder for a test, with helpers that write a text file below it and read a file back
 * whole as bytes.
 */
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumeshot::test {

TempDir::TempDir() {
    if (Path().empty()) throw std::runtime_error("cannot create a temporary folder");
}

// name may hold subfolders, such as "config/ORVALE/Lumesuite.ini". They are created first, and the
// returned path is the full one.
std::filesystem::path TempDir::Write(const std::filesystem::path& name, const std::string& text) const {
    const auto file = Path() / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

std::string ReadFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields no characters, so the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

}  // namespace lumeshot::test
