#include "lumeimaging/SaveAsChoice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace lumeimaging {

namespace {

const FileFilter kPj1Filter{"Projector GIF (*.pj1)", "*.pj1"};
const FileFilter kJpegFilter{"jpg (*.jpg)", "*.jpg"};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::string DefaultSaveName(const std::string& currentPath, OutputMode mode) {
    std::filesystem::path name(currentPath);
    switch (mode) {
        case OutputMode::Pj1:
            name.replace_extension("pj1");
            break;
        case OutputMode::Jpeg:
            name.replace_extension("jpg");
            break;
        case OutputMode::ByName:
            name.replace_extension();
            break;
    }
    return name.string();
}

std::vector<FileFilter> SaveAsFilters(OutputMode mode, const std::string& shownName) {
    if (mode == OutputMode::Pj1) return {kPj1Filter};
    if (mode == OutputMode::Jpeg) return {kJpegFilter};
    const std::string name = Lower(shownName);
    if (EndsWith(name, "pj1")) return {kPj1Filter};
    if (EndsWith(name, "jpg") || EndsWith(name, "jpeg")) return {kJpegFilter};
    return {kPj1Filter, kJpegFilter};
}

SaveFormat SaveAsFormat(OutputMode mode, const std::string& chosenPath) {
    if (mode == OutputMode::Pj1) return kPj1Save;
    if (mode == OutputMode::Jpeg) return kJpegSave;
    return Lower(std::filesystem::path(chosenPath).extension().string()) == ".pj1" ? kPj1Save : kJpegSave;
}

}  // namespace lumeimaging
