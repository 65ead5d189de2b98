#include "FuzzScratch.h"

#include <cstdlib>
#include <system_error>

#include "common/TempFolder.h"

namespace lumeshot::fuzz {
namespace {

std::filesystem::path Base() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::path();
}

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static const TempFolder scratch("lumeshot-fuzz", Base());
    if (scratch.Path().empty()) std::abort();
    return scratch.Path();
}

}  // namespace lumeshot::fuzz
