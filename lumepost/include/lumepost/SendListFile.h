#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumepost {

// The send dialog's last list, kept for the next send. It holds no password:
// those are asked for again.
struct RememberedProjector {
    std::uint32_t address = 0;
    std::string name;
    bool addedByAddress = false;  // typed in by the user rather than found by a search

    bool operator==(const RememberedProjector&) const = default;
};

struct RememberedSendList {
    int storeNumber = 1;
    std::vector<RememberedProjector> projectors;
};

// $XDG_CONFIG_HOME/ORVALE/SendList.txt.
std::filesystem::path SendListPath();

// One line per projector ("ADDRESS added|found NAME") after a "slot N" line.
std::string FormatSendList(const RememberedSendList& list);
// Lines that do not parse are skipped; at most 256 projectors are taken.
RememberedSendList ParseSendList(std::string_view text);

// An empty list when the file is missing or unreadable.
RememberedSendList LoadSendList(const std::filesystem::path& file);
// Writes the whole file at once (making its folder); false when it cannot.
bool SaveSendList(const std::filesystem::path& file, const RememberedSendList& list);

}  // namespace lumepost
