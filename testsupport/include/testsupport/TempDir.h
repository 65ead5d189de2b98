#pragma once

#include <filesystem>
#include <string>

namespace lumeshot::test {

// A fresh folder under the temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }
    // Writes text to a file in the folder and returns its path.
    std::filesystem::path Write(const std::filesystem::path& name, const std::string& text) const;

private:
    std::filesystem::path m_path;
};

std::string ReadFileText(const std::filesystem::path& file);

}  // namespace lumeshot::test
