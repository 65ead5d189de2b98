/*
 * Saves and loads the projectors of the last send as a text file in the suite config directory.
 * The file holds a header line, a "slot N" line, then one "address added|found name" line per
 * projector. FormatSendList writes only address, origin and name. ParseSendList skips any line it
 * cannot use, so a damaged or hand-edited file gives a partial list rather than an error.
 */
#include "lumepost/SendListFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "common/FileReplace.h"
#include "common/Ipv4Address.h"
#include "common/Paths.h"

namespace lumepost {
namespace {

// ParseSendList keeps at most this many projector lines and drops any after that.
constexpr std::size_t kMaxProjectors = 256;
constexpr std::string_view kHeader = "# Lumeshot: the projectors of the last send (no passwords)\n";

// A name stays on its line.
std::string OneLine(std::string name) {
    // Replaces bytes below 0x20, newline and carriage return included, with spaces. Bytes from
    // 0x80 stay as they are, because of the unsigned char cast.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return name;
}

// The next word of line up to a space, taken off its front.
std::string_view TakeWord(std::string_view& line) {
    const auto space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    // With no space in the line, the whole line is the word and line becomes empty, so the next
    // TakeWord returns an empty word.
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return word;
}

}  // namespace

std::filesystem::path SendListPath() {
    return lumeshot::SuiteConfigDirectory() / "SendList.txt";
}

std::string FormatSendList(const RememberedSendList& list) {
    std::string text(kHeader);
    // storeNumber is written unchecked, but the parser reads back only values 1 to 4.
    text += "slot " + std::to_string(list.storeNumber) + "\n";
    for (const RememberedProjector& projector : list.projectors) {
        text += lumeshot::Ipv4Address(projector.address).ToString() +
                (projector.addedByAddress ? " added " : " found ") + OneLine(projector.name) + "\n";
    }
    return text;
}

RememberedSendList ParseSendList(std::string_view text) {
    RememberedSendList list;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line needs no trailing newline.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string_view first = TakeWord(line);
        if (first == "slot") {
            int slot = 0;
            const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), slot);
            // A bad slot such as "slot 5" or "slot 2x" leaves storeNumber unchanged. A later valid
            // slot line overrides an earlier one.
            if (error == std::errc() && next == line.data() + line.size() && slot >= 1 && slot <= 4)
                list.storeNumber = slot;
            continue;
        }
        const auto address = lumeshot::Ipv4Address::Parse(first);
        const std::string_view origin = TakeWord(line);
        // The header line is skipped here because "#" is no address. The name is the rest of the
        // line after the second word, inner spaces included.
        if (!address || (origin != "added" && origin != "found") || list.projectors.size() >= kMaxProjectors) continue;
        list.projectors.push_back({address->Value(), std::string(line), origin == "added"});
    }
    return list;
}

RememberedSendList LoadSendList(const std::filesystem::path& file) {
    // A missing or unreadable file yields empty text and so a default list.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSendList(text.str());
}

bool SaveSendList(const std::filesystem::path& file, const RememberedSendList& list) {
    std::error_code ignored;
    // A failure to create the directory is ignored; the result of WriteFileReplacing alone tells
    // whether the save worked.
    std::filesystem::create_directories(file.parent_path(), ignored);
    return lumeshot::WriteFileReplacing(file, FormatSendList(list));
}

}  // namespace lumepost
