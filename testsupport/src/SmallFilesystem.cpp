/*
 * Gives a test a size-limited tmpfs on a folder, mounted in a mount namespace of its own. A failed
 * mount is kept in m_error instead of thrown, so a test can check it and skip. Fill then fills the
 * tmpfs to its limit, and the destructor unmounts it.
 */
#include "testsupport/SmallFilesystem.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace lumeshot::test {

SmallFilesystem::SmallFilesystem(const std::filesystem::path& folder, std::size_t bytes) : m_folder(folder) {
    // Private propagation keeps the mount from reaching the namespace the test came from.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("lumeshot-test", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0)
        m_error = std::string("no tmpfs in a mount namespace of its own: ") + std::strerror(errno);
}

SmallFilesystem::~SmallFilesystem() {
    // Only a successful mount is undone. A constructor that failed left nothing mounted on
    // m_folder.
    if (Mounted()) ::umount(m_folder.c_str());
}

void SmallFilesystem::Fill() const {
    std::ofstream filler(m_folder / "filler", std::ios::binary);
    // Each block is flushed at once, so the filesystem running out of space fails the stream on
    // the next write and ends the loop, instead of hiding in the stream's buffer.
    const std::string block(4096, '\0');
    while (filler.write(block.data(), std::streamsize(block.size()))) filler.flush();
}

}  // namespace lumeshot::test
