#include "lumeimaging/VipsModules.h"

#include <gmodule.h>

#include <filesystem>
#include <mutex>

#include "VipsRuntime.h"

namespace lumeimaging {

void LoadVipsModules() {
    StartVips();
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(LUMESHOT_VIPS_MODULE_DIR, error)) {
            if (entry.path().extension() != "." G_MODULE_SUFFIX) continue;
            // Loading registers the module's loaders and savers. A module
            // stays for the life of the process, as the types it registered
            // must; one whose libraries are missing is passed over, as libvips
            // itself does.
            g_module_open(entry.path().c_str(), G_MODULE_BIND_LAZY);
        }
    });
}

}  // namespace lumeimaging
