#include "FuzzScratch.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace lumeshot::fuzz {
namespace {

struct Scratch {
    Scratch() {
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "lumeshot-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
    }
    ~Scratch() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::filesystem::path folder;
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static const Scratch scratch;
    return scratch.folder;
}

}  // namespace lumeshot::fuzz
