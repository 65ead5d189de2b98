/*
 * Builds the open dialog's filter list from the readable kinds. Suffixes are grouped by kind name
 * in an ordered map, then joined into space-separated patterns. These give an all-pictures entry,
 * the fixed .pj1 entry, one entry per kind and an all-files entry. StartFilter then finds a
 * remembered key by its position in that list.
 */
#include "lumecast/OpenFilters.h"

#include <algorithm>
#include <map>

namespace lumecast {

namespace {

const std::string kAllPicturesKey = "pictures";
const std::string kProjectorGifKey = "pj1";
const std::string kAllFilesKey = "files";

std::string Patterns(const std::vector<std::string>& suffixes) {
    std::string patterns;
    for (const auto& suffix : suffixes) {
        // A suffix already listed is skipped, so .tif shared by two loaders appears once; the
        // trailing space in the search keeps "*.tif " from matching inside "*.tiff ".
        if (patterns.find("*" + suffix + " ") != std::string::npos) continue;
        patterns += "*" + suffix + " ";
    }
    // Drops the last space; the lists passed here are never empty, because kinds without suffixes
    // are skipped and allSuffixes starts with .pj1.
    patterns.pop_back();
    return patterns;
}

}  // namespace

std::vector<OpenFilter> OpenFilters(const std::vector<lumeimaging::ReadableKind>& kinds, const OpenFilterNames& names) {
    // By name, which sorts them and keeps one entry of a kind two loaders read.
    std::map<std::string, std::vector<std::string>> suffixesByName;
    std::vector<std::string> allSuffixes = {".pj1"};
    for (const auto& kind : kinds) {
        if (kind.suffixes.empty()) continue;
        auto& suffixes = suffixesByName[kind.name];
        suffixes.insert(suffixes.end(), kind.suffixes.begin(), kind.suffixes.end());
        allSuffixes.insert(allSuffixes.end(), kind.suffixes.begin(), kind.suffixes.end());
    }
    std::vector<OpenFilter> filters = {
        {kAllPicturesKey, names.allPictures + " (" + Patterns(allSuffixes) + ")"},
        {kProjectorGifKey, names.projectorGif + " (*.pj1)"},
    };
    for (const auto& [name, suffixes] : suffixesByName)
        filters.push_back({name, name + " (" + Patterns(suffixes) + ")"});
    filters.push_back({kAllFilesKey, names.allFiles + " (*)"});
    return filters;
}

std::size_t StartFilter(const std::vector<OpenFilter>& filters, const std::string& rememberedKey) {
    const auto found = std::find_if(filters.begin(), filters.end(),
                                    [&](const OpenFilter& filter) { return filter.key == rememberedKey; });
    // When no entry has the key, the result is index 0, the all-pictures entry.
    return found == filters.end() ? 0 : std::size_t(found - filters.begin());
}

}  // namespace lumecast
