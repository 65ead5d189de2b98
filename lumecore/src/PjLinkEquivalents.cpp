/*
 * Translates native commands into PJLink requests, and PJLink reply values back into native
 * values, through one fixed table keyed by native item type. PjLinkEquivalent finds the row for a
 * type. A get becomes the row's query with parameter "?", and a set becomes the row's PJLink
 * parameter for the native setting. NativeValueFromPjLink hands a reply value to the row's reader.
 * A type absent from the table yields nothing in either direction.
 */
#include "lumecore/PjLinkEquivalents.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "lumecore/PjLinkValues.h"
#include "lumeframe/ProtocolCodes.h"

namespace lumecore {
namespace {

// The native input type. Besides its table settings, it also passes any valid two-digit PJLink
// input number straight through.
constexpr std::uint16_t kInput = 0x2000;

// AVMT's values are two digits: what is muted (1 picture, 2 sound, 3 both)
// and whether it is (1) or not (0).
std::optional<std::uint16_t> MutedIn(std::string_view value, char pictureOrSound) {
    if (value.size() != 2 || value[0] < '1' || value[0] > '3' || (value[1] != '0' && value[1] != '1'))
        return std::nullopt;
    // Example: "31" gives 1 for both picture and sound, "21" gives 1 for sound but 0 for picture,
    // and "10" gives 0 for both.
    return std::uint16_t((value[0] == pictureOrSound || value[0] == '3') && value[1] == '1');
}

std::optional<std::uint16_t> PictureMuted(std::string_view value) {
    return MutedIn(value, '1');
}

std::optional<std::uint16_t> SoundMuted(std::string_view value) {
    return MutedIn(value, '2');
}

struct Equivalent {
    std::uint16_t type;
    char pjClass;
    const char* command;
    // The native settings with PJLink's parameter for each; none: read only.
    std::vector<std::pair<int, const char*>> settings;
    std::optional<std::uint16_t> (*read)(std::string_view value);
};

const std::vector<Equivalent>& Equivalents() {
    // Built once on first use. Two rows share AVMT, so the native type chosen, not the command,
    // decides which mute a reading reports.
    static const std::vector<Equivalent> kEquivalents = {
        {0x6000, '1', "POWR", {{0, "0"}, {1, "1"}}, PowerFromPjLink},
        // Of the native inputs only these name a PJLink input type and number.
        {kInput, '1', "INPT", {{0, "11"}, {1, "12"}, {2, "21"}}, NumberFromPjLink},
        {0x3020, '1', "AVMT", {{0, "10"}, {1, "11"}}, PictureMuted},
        {0x2002, '1', "AVMT", {{0, "20"}, {1, "21"}}, SoundMuted},
        {0x3002, '2', "FREZ", {{0, "0"}, {1, "1"}}, NumberFromPjLink},
        {0x1090, '1', "LAMP", {}, FirstLampHours},
        {0x10A0, '2', "FILT", {}, NumberFromPjLink},
        {0x6020, '1', "ERST", {}, ErrorFromErst},
    };
    return kEquivalents;
}

const Equivalent* Find(std::uint16_t type) {
    const auto& all = Equivalents();
    // Linear scan in which the first row with the type wins; each type appears once in the table.
    const auto found = std::find_if(all.begin(), all.end(), [type](const Equivalent& row) { return row.type == type; });
    return found == all.end() ? nullptr : &*found;
}

// PJLink's inputs are a type digit and a number digit, 1 to 9 each.
bool IsPjLinkInputNumber(int setting) {
    // Example: 23 passes, 20 fails because its number digit is 0, and 100 fails the range check.
    return setting >= 11 && setting <= 99 && setting % 10 != 0;
}

}  // namespace

std::optional<PjLinkRequest> PjLinkEquivalent(int action, std::uint16_t type, int setting) {
    const Equivalent* row = Find(type);
    if (row == nullptr) return std::nullopt;
    // A get always becomes a query, even for rows with no settings.
    if (action == lumeframe::kActionGet) return PjLinkRequest{row->pjClass, row->command, "?"};
    if (action != lumeframe::kActionSet) return std::nullopt;
    // Table settings are tried first, so native inputs 0 to 2 go out as "11", "12" and "21".
    for (const auto& [native, parameter] : row->settings)
        if (native == setting) return PjLinkRequest{row->pjClass, row->command, parameter};
    // Example: native input setting 35 is no table key but is a valid PJLink number, so it is sent
    // as parameter "35".
    if (type == kInput && IsPjLinkInputNumber(setting))
        return PjLinkRequest{row->pjClass, row->command, std::to_string(setting)};
    return std::nullopt;
}

std::optional<std::uint16_t> NativeValueFromPjLink(std::uint16_t type, std::string_view value) {
    const Equivalent* row = Find(type);
    // Every row has a reader, so only an unknown type or a value the reader rejects gives nothing.
    return row == nullptr ? std::nullopt : row->read(value);
}

}  // namespace lumecore
