#include "VipsRuntime.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "UsableCpus.h"
#include "lumeimaging/KitError.h"
#include "lumeimaging/VipsModules.h"

namespace lumeimaging {

namespace {

std::atomic<unsigned> tileErrors{0};

// libvips looks for its modules under the folder VIPSHOME names; this one
// never holds any.
constexpr const char* kHomeWithoutModules = "/nonexistent";
constexpr int kMostVipsThreads = 4;

// libvips loads every module of its module folder as it starts, and their
// libraries take about as long to map as libvips' own: pointed elsewhere, it
// loads none, and LoadVipsModules loads them once a picture needs one. The
// environment is put back, so the programs this one starts see the user's.
int InitWithoutModules() {
    const char* userHome = g_getenv("VIPSHOME");
    const std::optional<std::string> saved = userHome ? std::optional<std::string>(userHome) : std::nullopt;
    g_setenv("VIPSHOME", kHomeWithoutModules, TRUE);
    const int failed = VIPS_INIT("lumeshot");
    if (saved) {
        g_setenv("VIPSHOME", saved->c_str(), TRUE);
    } else {
        g_unsetenv("VIPSHOME");
    }
    return failed;
}

// The built-in loaders read the usual kinds; a file none of them claims may
// be one a module reads. A built-in loader keeps the files it claims even
// where a module would have claimed them first (a whole-slide scan stored as
// a TIFF opens as a TIFF), which spares every TIFF the slide library.
void LoadModulesUnlessBuiltInClaims(const std::filesystem::path& file) {
    if (vips_foreign_find_load(file.c_str()) != nullptr) return;
    vips_error_clear();
    LoadVipsModules();
}

}  // namespace

unsigned TileErrorCount() {
    return tileErrors.load();
}

void StartVips() {
    static std::once_flag started;
    std::call_once(started, [] {
        // Each libvips worker thread would otherwise get a malloc arena of its
        // own, which keeps the tiles it freed: a quarter of the peak memory of
        // an Optimize run. Two arenas cost no measurable time.
        mallopt(M_ARENA_MAX, 2);
        if (InitWithoutModules()) throw std::runtime_error("libvips could not be started");
        // Pictures are kept in memory by the kit itself; the operation cache
        // would only hold on to full-size intermediate images.
        vips_cache_set_max(0);
        // A pipeline is fed by one decoder (PNG and JPEG decode in order):
        // beyond four threads they mostly wait, each holding its buffers. A
        // 24-megapixel PNG's PJ1 took 1.01 s and 142 MB on eight, 0.84 s and
        // 65 MB on four. VIPS_CONCURRENCY, when set, still decides.
        if (g_getenv("VIPS_CONCURRENCY") == nullptr) vips_concurrency_set(std::min(kMostVipsThreads, UsableCpus()));
        // A damaged file already comes back as a kit code, which the caller
        // reports; libvips' own warnings about it would only repeat it on stderr.
        g_log_set_handler(
            "VIPS", G_LOG_LEVEL_WARNING,
            [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
                // A JPEG decoded with DCT scaling does not fail on the decoder's
                // warnings; libvips only sums them up once the read ends.
                if (g_str_has_prefix(message, "error in tile") || g_str_has_prefix(message, "read gave")) {
                    ++tileErrors;
                }
            },
            nullptr);
    });
}

vips::VImage OpenLazily(const std::filesystem::path& file) {
    StartVips();
    LoadModulesUnlessBuiltInClaims(file);
    return vips::VImage::new_from_file(
        file.c_str(),
        vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_WARNING));
}

vips::VImage OpenScaled(const std::filesystem::path& file, LoadShrink shrink, int& shrinkLeft) {
    vips::VImage image = OpenLazily(file);
    shrinkLeft = shrink.stream;
    if (shrink.decoder < 2 || image.get_typeof("vips-loader") == 0) return image;
    const std::string loader = image.get_string("vips-loader");
    const auto options = [] {
        return vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_WARNING);
    };
    const auto scaledBy = [&](int scale) {
        shrinkLeft = std::max(1, shrink.stream / scale);
        return scale;
    };
    if (loader.starts_with("jpegload")) {
        int scale = 1;
        while (scale < 8 && scale * 2 <= shrink.decoder) scale *= 2;
        return vips::VImage::new_from_file(file.c_str(), options()->set("shrink", scaledBy(scale)));
    }
    if (loader.starts_with("webpload")) {
        return vips::VImage::new_from_file(file.c_str(), options()->set("scale", 1.0 / scaledBy(shrink.decoder)));
    }
    if (loader.starts_with("heifload")) {
        // A HEIF decodes only whole, but may store a smaller copy of itself,
        // which serves when it is no smaller than the decoder's shrink allows.
        vips::VImage stored = vips::VImage::new_from_file(file.c_str(), options()->set("thumbnail", true));
        const int scale = std::min(image.width() / stored.width(), image.height() / stored.height());
        const bool largeEnough =
            stored.width() * shrink.decoder >= image.width() && stored.height() * shrink.decoder >= image.height();
        if (scale > 1 && largeEnough) {
            scaledBy(scale);
            return stored;
        }
    }
    return image;
}

int OpenFailureCode(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return kKitFileNotFound;
    if (!std::filesystem::is_regular_file(file, error)) return kKitFormatNotSupported;
    // No loader can look at a file it may not read, so it would pass for an unknown format.
    if (const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        close(fd);
    } else if (errno == EACCES || errno == EPERM) {
        return kKitFileUnreadable;
    }
    // A file some loader claims by its first bytes is a damaged picture, not an unknown format.
    const bool claimed = vips_foreign_find_load(file.c_str()) != nullptr;
    vips_error_clear();
    return claimed ? kKitFileCorrupt : kKitFormatNotSupported;
}

}  // namespace lumeimaging
