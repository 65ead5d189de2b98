/*
 * Creates a uniquely named folder from a prefix, under the given base or the system temporary
 * folder. The destructor removes it with all its contents. m_path stays empty when creation fails,
 * and then nothing is removed.
 */
#include "common/TempFolder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace lumeshot {

TempFolder::TempFolder(std::string_view prefix, const std::filesystem::path& base) {
    std::error_code error;
    const std::filesystem::path parent = base.empty() ? std::filesystem::temp_directory_path(error) : base;
    if (error) return;
    std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

}  // namespace lumeshot
