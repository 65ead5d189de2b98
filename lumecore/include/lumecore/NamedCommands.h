#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumecore {

// A projector item that CPjtInterface's named members reach, under the name
// the message catalog gives the item (category 13, in English, lower case
// with '-' between words), with what can be done to it and the names of its
// setting values.
struct NamedCommand {
    enum Verb : unsigned { kSet = 1, kGet = 2, kStep = 4, kExecute = 8 };

    std::string name;
    std::uint16_t type = 0;
    unsigned verbs = 0;
    // The catalog text (category 2201) that asks before a reset; 0 when the
    // command runs without asking.
    unsigned confirmId = 0;
    std::vector<std::pair<std::string, int>> values;

    // A setting given by its value name ("on") or as a number (decimal or
    // 0x-hexadecimal, 0 to 65535); nothing when it is neither.
    std::optional<int> Setting(const std::string& text) const;
};

// Every named command, ordered by item code.
const std::vector<NamedCommand>& NamedCommandList();
// The command of that name (or the short name "input"); nullptr when none.
const NamedCommand* FindNamedCommand(const std::string& name);

}  // namespace lumecore
