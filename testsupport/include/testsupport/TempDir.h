#pragma once

#include <filesystem>
#include <string>

#include "common/TempFolder.h"

namespace lumeshot::test {

// A fresh folder under the temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();

    const std::filesystem::path& Path() const { return m_folder.Path(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return Path() / name; }
    // Writes text to a file in the folder and returns its path.
    std::filesystem::path Write(const std::filesystem::path& name, const std::string& text) const;

private:
    lumeshot::TempFolder m_folder{"lumeshot-test"};
};

std::string ReadFileText(const std::filesystem::path& file);

}  // namespace lumeshot::test
