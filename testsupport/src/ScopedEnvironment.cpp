/*
 * Saves the old value, or the fact that the variable was unset, before changing it, so destruction
 * restores the exact earlier state: an unset variable becomes unset again.
 */
#include "testsupport/ScopedEnvironment.h"

#include <cstdlib>

namespace lumeshot::test {

ScopedEnvironment::ScopedEnvironment(std::string name, std::optional<std::string> value) : m_name(std::move(name)) {
    if (const char* old = std::getenv(m_name.c_str())) m_old = old;
    if (value)
        ::setenv(m_name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& directory)
    : m_old(std::filesystem::current_path()) {
    // This throws when the directory cannot be entered; the destructor ignores a failure to go
    // back.
    std::filesystem::current_path(directory);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(m_old, ignored);
}

}  // namespace lumeshot::test
