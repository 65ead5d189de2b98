/*
 * Decides which kind Save As writes, PJ1 or JPEG, and under what path. In Pj1 or Jpeg mode the
 * mode decides. In ByName mode the ending of the chosen name decides, and both kinds are offered
 * when it names neither. SaveAsPath then makes the path's extension agree with the kind written,
 * and SaveAsFormat picks the matching save settings.
 */
#include "lumeimaging/SaveAsChoice.h"

#include <algorithm>
#include <cctype>

namespace lumeimaging {

namespace {

std::string Lower(std::string text) {
    // Goes through unsigned char so tolower never sees a negative value.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Pj1 or Jpeg for the extensions Save As writes, Other for every other one.
TargetKind KindOfExtension(const std::filesystem::path& file) {
    const std::string extension = Lower(file.extension().string());
    if (extension == ".pj1") return TargetKind::Pj1;
    if (extension == ".jpg" || extension == ".jpeg") return TargetKind::Jpeg;
    return TargetKind::Other;
}

}  // namespace

std::string ExtensionOf(TargetKind kind) {
    return kind == TargetKind::Pj1 ? "pj1" : "jpg";
}

// The ending is matched without a dot, so "photojpg" also counts as JPEG.
std::vector<TargetKind> SaveAsKinds(OutputMode mode, const std::string& shownName) {
    if (mode != OutputMode::ByName) return {KindOfMode(mode)};
    const std::string name = Lower(shownName);
    if (EndsWith(name, "pj1")) return {TargetKind::Pj1};
    if (EndsWith(name, "jpg") || EndsWith(name, "jpeg")) return {TargetKind::Jpeg};
    return {TargetKind::Pj1, TargetKind::Jpeg};
}

std::filesystem::path DefaultSavePath(const std::filesystem::path& picture, TargetKind kind,
                                      const std::filesystem::path& folder) {
    // "photo.png" gives "photo-projector.pj1" in folder.
    return folder / (picture.stem().string() + "-projector." + ExtensionOf(kind));
}

// Examples: in ByName mode, "a.png" chosen as Jpeg becomes "a.png.jpg"; in Pj1 mode, "a.jpg"
// becomes "a.pj1"; "b.JPEG" in ByName mode stays unchanged.
std::filesystem::path SaveAsPath(OutputMode mode, const std::filesystem::path& chosen, TargetKind chosenKind) {
    const TargetKind named = KindOfExtension(chosen);
    TargetKind written = chosenKind;
    if (mode != OutputMode::ByName) {
        written = KindOfMode(mode);
    } else if (named != TargetKind::Other) {
        written = named;
    }
    if (named == written) return chosen;
    std::filesystem::path path = chosen;
    // An unknown extension is kept and the right one appended, rather than replaced.
    if (named == TargetKind::Other) return path += "." + ExtensionOf(written);
    return path.replace_extension(ExtensionOf(written));
}

SaveFormat SaveAsFormat(OutputMode mode, const std::string& chosenPath) {
    if (mode == OutputMode::Pj1) return kPj1Save;
    if (mode == OutputMode::Jpeg) return kJpegSave;
    // In ByName mode, any path not ending in .pj1 is saved as JPEG, including one without an
    // extension.
    return KindOfExtension(chosenPath) == TargetKind::Pj1 ? kPj1Save : kJpegSave;
}

}  // namespace lumeimaging
