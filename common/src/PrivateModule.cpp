#include "common/PrivateModule.h"

#include <dlfcn.h>

#include <filesystem>

namespace lumeshot {

namespace {

// Any object of this library tells dladdr which file the library was loaded from.
const int kInThisLibrary = 0;

std::filesystem::path LibraryFolder() {
    Dl_info info{};
    if (::dladdr(&kInThisLibrary, &info) == 0 || info.dli_fname == nullptr) return {};
    // The loader's name for the file may run through "bin/../lib"; messages name the folder plainly.
    std::error_code error;
    const auto file = std::filesystem::weakly_canonical(info.dli_fname, error);
    return (error ? std::filesystem::path(info.dli_fname) : file).parent_path();
}

}  // namespace

void* FindModuleSymbol(const std::string& moduleFile, const char* symbol, std::string& error) {
    const std::string path = (LibraryFolder() / moduleFile).string();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror names the file: "PATH: cannot open shared object file: ...".
        error = ::dlerror();
        return nullptr;
    }
    void* address = ::dlsym(module, symbol);
    if (address == nullptr) error = path + ": not a module of this suite (it has no " + symbol + ")";
    return address;
}

}  // namespace lumeshot
