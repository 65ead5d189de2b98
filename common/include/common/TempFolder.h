#pragma once

#include <filesystem>
#include <string_view>

namespace lumeshot {

// A fresh folder of the user's own (mkdtemp: mode 0700, a name nobody could
// have planted), removed with everything in it when the object goes. Path()
// is empty when the folder could not be made.
class TempFolder {
public:
    // PREFIX-XXXXXX under base, by default the temporary folder (TMPDIR).
    explicit TempFolder(std::string_view prefix, const std::filesystem::path& base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace lumeshot
