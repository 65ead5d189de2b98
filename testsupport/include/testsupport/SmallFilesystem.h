#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace lumeshot::test {

// A tmpfs of a few pages on a folder, to try what a full disk does. It is
// mounted in a mount namespace of the calling thread's own, so only that
// thread and the programs it starts see it; without root nothing is mounted.
class SmallFilesystem {
public:
    SmallFilesystem(const std::filesystem::path& folder, std::size_t bytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool Mounted() const { return m_error.empty(); }
    // Why nothing was mounted.
    const std::string& Error() const { return m_error; }
    // Takes up every free byte with a file "filler".
    void Fill() const;

private:
    std::filesystem::path m_folder;
    std::string m_error;
};

}  // namespace lumeshot::test
