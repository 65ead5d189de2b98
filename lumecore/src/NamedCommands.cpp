/*
 * Builds the table of named projector commands. Each entry joins a command name with its item type
 * code, the verbs that reach it (set, get, execute, step), a confirmation question id and any
 * named setting values. The verbs come from two sources: the member list expanded from
 * PjtMembers.inc through the macros in MemberReach, and the hand-kept kMappedMembers table.
 * BuildList keeps only the names in kNames that at least one of them reaches. The list is built
 * once, on first use, and FindNamedCommand and NamedCommand::Setting turn user text into a command
 * and a setting value.
 */
#include "lumecore/NamedCommands.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace lumecore {

namespace {

// The English catalog names of the items (category 13), as command names.
constexpr struct {
    // The item type code that the command addresses.
    std::uint16_t type;
    // The command name users type; the built list keeps the order of this table.
    const char* name;
} kNames[] = {
    {0x1090, "lamp-time"},
    {0x10A0, "filter-time"},
    {0x2000, "input-source"},
    {0x2002, "mute"},
    {0x2003, "brightness"},
    {0x2004, "contrast"},
    {0x2007, "vertical-keystone"},
    {0x2008, "aspect"},
    {0x2009, "picture-position"},
    {0x200A, "auto-adjust"},
    {0x200B, "horizontal-keystone"},
    {0x200D, "auto-keystone-run"},
    {0x200E, "one-touch"},
    {0x200F, "auto-keystone"},
    {0x2010, "rgb-input-1"},
    {0x2011, "rgb-input-2-bnc"},
    {0x2013, "screen-type"},
    {0x2014, "my-memory-load"},
    {0x2015, "my-memory-save"},
    {0x2016, "auto-search"},
    {0x2017, "component"},
    {0x2019, "auto-adjust-enable"},
    {0x201C, "speaker"},
    {0x2020, "dvi-m1-d"},
    {0x2030, "audio-rgb1"},
    {0x2031, "audio-video"},
    {0x2032, "audio-s-video"},
    {0x2033, "audio-m1-d"},
    {0x2034, "audio-rgb2"},
    {0x2035, "audio-component"},
    {0x2036, "audio-miu"},
    {0x2060, "volume-rgb1"},
    {0x2061, "volume-rgb2"},
    {0x2062, "volume-video"},
    {0x2063, "volume-s-video"},
    {0x2064, "volume-component"},
    {0x2065, "volume-m1-d"},
    {0x2066, "volume-miu"},
    {0x2070, "treble-rgb1"},
    {0x2071, "treble-rgb2"},
    {0x2072, "treble-video"},
    {0x2073, "treble-s-video"},
    {0x2074, "treble-component"},
    {0x2075, "treble-m1-d"},
    {0x2076, "treble-miu"},
    {0x2080, "bass-rgb1"},
    {0x2081, "bass-rgb2"},
    {0x2082, "bass-video"},
    {0x2083, "bass-s-video"},
    {0x2084, "bass-component"},
    {0x2085, "bass-m1-d"},
    {0x2086, "bass-miu"},
    {0x2090, "srs-wow-rgb1"},
    {0x2091, "srs-wow-rgb2"},
    {0x2092, "srs-wow-video"},
    {0x2093, "srs-wow-s-video"},
    {0x2094, "srs-wow-component"},
    {0x2095, "srs-wow-m1-d"},
    {0x2096, "srs-wow-miu"},
    {0x2200, "video-format"},
    {0x2201, "sharpness"},
    {0x2202, "color"},
    {0x2203, "tint"},
    {0x2204, "color-space"},
    {0x2205, "hdtv"},
    {0x2206, "video-noise-reduction"},
    {0x2207, "progressive"},
    {0x2208, "black-level"},
    {0x220A, "3d-ycs"},
    {0x220B, "s2-aspect"},
    {0x2211, "composite-video-format"},
    {0x2212, "s-video-format"},
    {0x2300, "pinp-size"},
    {0x2301, "pinp-position"},
    {0x2302, "pinp-input"},
    {0x2303, "pinp-audio"},
    {0x2410, "lens-lock"},
    {0x2570, "lens-type"},
    {0x2600, "remote-receiver-front"},
    {0x2601, "remote-receiver-rear"},
    {0x2602, "remote-receiver-top"},
    {0x2608, "remote-id"},
    {0x2630, "remote-frequency-normal"},
    {0x2631, "remote-frequency-high"},
    {0x3000, "blank-color"},
    {0x3001, "mirror"},
    {0x3002, "freeze"},
    {0x3003, "menu-color"},
    {0x3004, "start-up-screen"},
    {0x3005, "language"},
    {0x3008, "sync-on-g"},
    {0x3012, "myscreen-size"},
    {0x3014, "frame-lock"},
    {0x3017, "message"},
    {0x3020, "blank"},
    {0x3090, "user-gamma-point-1"},
    {0x3091, "user-gamma-point-2"},
    {0x3092, "user-gamma-point-3"},
    {0x3093, "user-gamma-point-4"},
    {0x3094, "user-gamma-point-5"},
    {0x3095, "user-gamma-point-6"},
    {0x3096, "user-gamma-point-7"},
    {0x3097, "user-gamma-point-8"},
    {0x3098, "user-gamma-point-9"},
    {0x30A1, "gamma"},
    {0x30B1, "color-temperature-gain-r"},
    {0x30B2, "color-temperature-gain-g"},
    {0x30B3, "color-temperature-gain-b"},
    {0x30B5, "color-temperature-offset-r"},
    {0x30B6, "color-temperature-offset-g"},
    {0x30B7, "color-temperature-offset-b"},
    {0x30BA, "picture-mode"},
    {0x30C0, "myscreen-lock"},
    {0x3110, "auto-power-off"},
    {0x3120, "auto-power-on"},
    {0x3300, "whisper"},
    {0x3600, "my-button-1"},
    {0x3601, "my-button-2"},
    {0x6000, "power"},
    {0x6020, "error-status"},
    {0x7000, "brightness-reset"},
    {0x7001, "contrast-reset"},
    {0x7002, "vertical-position-reset"},
    {0x7003, "horizontal-position-reset"},
    {0x7004, "horizontal-size-reset"},
    {0x7005, "color-balance-r-reset"},
    {0x7006, "color-balance-b-reset"},
    {0x7009, "sharpness-reset"},
    {0x700A, "color-reset"},
    {0x700B, "tint-reset"},
    {0x700C, "keystone-reset"},
    {0x7020, "horizontal-keystone-reset"},
    {0x7027, "overscan-reset"},
    {0x7029, "color-balance-g-reset"},
    {0x7030, "lamp-time-reset"},
    {0x7040, "filter-time-reset"},
    {0x7043, "menu-position-h-reset"},
    {0x7044, "menu-position-v-reset"},
    {0x7046, "color-temperature-gain-r-reset"},
    {0x7047, "color-temperature-gain-g-reset"},
    {0x7048, "color-temperature-gain-b-reset"},
    {0x704A, "color-temperature-offset-r-reset"},
    {0x704B, "color-temperature-offset-g-reset"},
    {0x704C, "color-temperature-offset-b-reset"},
    {0x7050, "user-gamma-point-1-reset"},
    {0x7051, "user-gamma-point-2-reset"},
    {0x7052, "user-gamma-point-3-reset"},
    {0x7053, "user-gamma-point-4-reset"},
    {0x7054, "user-gamma-point-5-reset"},
    {0x7055, "user-gamma-point-6-reset"},
    {0x7056, "user-gamma-point-7-reset"},
    {0x7057, "user-gamma-point-8-reset"},
    {0x7058, "user-gamma-point-9-reset"},
    {0x7070, "electric-zoom-reset"},
};

// The names of setting values from the parameter lists of the catalog.
const std::map<std::uint16_t, std::vector<std::pair<std::string, int>>> kValueNames = {
    {0x2000, {{"rgb1", 0}, {"rgb2", 1}, {"video", 2}, {"s-video", 3}, {"component", 4}, {"m1-d", 5}, {"miu", 6}}},
    {0x2002, {{"off", 0}, {"on", 1}}},
    {0x2008, {{"4:3", 0}, {"16:9", 1}, {"small", 2}, {"native", 3}}},
    {0x200F, {{"off", 0}, {"on", 1}}},
    {0x2016, {{"off", 0}, {"on", 1}}},
    {0x201C, {{"off", 0}, {"on", 1}}},
    {0x2200, {{"auto", 10}, {"ntsc", 4}, {"pal", 5}, {"secam", 9}, {"ntsc-4.43", 2}, {"m-pal", 8}, {"n-pal", 7}}},
    {0x2211, {{"auto", 10}, {"ntsc", 4}, {"pal", 5}, {"secam", 9}, {"ntsc-4.43", 2}, {"m-pal", 8}, {"n-pal", 7}}},
    {0x2212, {{"auto", 10}, {"ntsc", 4}, {"pal", 5}, {"secam", 9}, {"ntsc-4.43", 2}, {"m-pal", 8}, {"n-pal", 7}}},
    {0x2302, {{"rgb1", 1}, {"rgb2", 2}, {"video", 5}}},
    {0x3000,
     {{"red", 0},
      {"orange", 1},
      {"green", 2},
      {"blue", 3},
      {"purple", 4},
      {"white", 5},
      {"black", 6},
      {"myscreen", 32},
      {"original", 64}}},
    {0x3001, {{"normal", 0}, {"horizontal-invert", 1}, {"vertical-invert", 2}, {"horizontal-and-vertical-invert", 3}}},
    {0x3002, {{"off", 0}, {"on", 1}}},
    {0x3004, {{"off", 0}, {"on", 1}, {"myscreen", 32}}},
    {0x3020, {{"off", 0}, {"on", 1}}},
    {0x3300, {{"normal", 0}, {"whisper", 1}}},
    {0x6000, {{"off", 0}, {"on", 1}, {"cooling-down", 2}}},
    {0x6020,
     {{"normal", 0},
      {"cover-error", 1},
      {"fan-error", 2},
      {"lamp-error", 3},
      {"temperature-error", 4},
      {"air-flow-error", 5},
      {"lamp-time-error", 6},
      {"cooling-error", 7},
      {"filter-error", 8}}},
};

// The members whose argument is mapped (power, aspect, blank colour, video
// format, ...) and the status items, which the member table does not list.
constexpr struct {
    // The first item type of a run of consecutive types.
    std::uint16_t first;
    // How many consecutive types the run covers, e.g. first 0x2090 with count 7 covers 0x2090 to
    // 0x2096.
    int count;
    // The verbs added to every type of the run, as NamedCommand bit flags.
    unsigned verbs;
} kMappedMembers[] = {
    {0x6000, 1, NamedCommand::kSet | NamedCommand::kGet},   // SetPowerOn, SetPowerOff; polled
    {0x2000, 1, NamedCommand::kSet},                        // the input is chosen by setting its item
    {0x6020, 1, NamedCommand::kGet},                        // error status, polled
    {0x1090, 1, NamedCommand::kGet},                        // lamp time, polled
    {0x10A0, 1, NamedCommand::kGet},                        // filter time, polled
    {0x2008, 1, NamedCommand::kSet},                        // SetAspect
    {0x30A1, 1, NamedCommand::kSet},                        // SetGamma
    {0x3000, 1, NamedCommand::kSet},                        // SetBlankColor
    {0x2302, 1, NamedCommand::kSet},                        // SetPinPInput
    {0x3004, 1, NamedCommand::kSet},                        // SetStartup
    {0x2014, 2, NamedCommand::kSet},                        // SetMyMemory: load, save
    {0x2010, 2, NamedCommand::kSet | NamedCommand::kGet},   // SetRgbIn1/2, GetRgbIn
    {0x2206, 1, NamedCommand::kSet},                        // SetVideoNR
    {0x2200, 1, NamedCommand::kSet},                        // SetVideoFormat
    {0x2211, 2, NamedCommand::kSet | NamedCommand::kGet},   // SetCVideoFormat, SetSVideoFormat, GetVideoFormat
    {0x30BA, 1, NamedCommand::kSet},                        // SetPictureMode
    {0x3120, 1, NamedCommand::kSet},                        // SetAutoPowerOn
    {0x200A, 1, NamedCommand::kExecute},                    // ExecAutoAdjust
    {0x200D, 1, NamedCommand::kExecute},                    // ExecAutoKeyStone
    {0x2090, 7, NamedCommand::kSet | NamedCommand::kGet},   // SetSRSWOW, GetSRSWOW per source
    {0x30B1, 3, NamedCommand::kGet | NamedCommand::kStep},  // colour temperature gain R, G, B
    {0x30B5, 3, NamedCommand::kGet | NamedCommand::kStep},  // colour temperature offset R, G, B
    {0x3090, 9, NamedCommand::kGet},                        // GetUserGammaPoint 1 to 9
    {0x7050, 9, NamedCommand::kExecute},                    // ExecUserGammaPReset 1 to 9
};

// The sources of the per-source audio families.
constexpr int kSources = 7;

// What the member table and kMappedMembers allow on one item type.
struct Reach {
    // The NamedCommand verb bits gathered for the type.
    unsigned verbs = 0;
    // The question id of a confirmed reset, 0 when the type has none.
    unsigned confirmId = 0;
};

// Each macro is defined just before PjtMembers.inc is included, so every member entry there
// expands into a statement that adds its verb to the type it names, and parameters a macro does
// not use are dropped. operator[] creates an entry with no verbs on the first sight of a type.
std::map<std::uint16_t, Reach> MemberReach() {
    std::map<std::uint16_t, Reach> reach;
// Plain and checked setters both add only kSet; the error id plays no part in the reach.
#define PJT_PLAIN_SETTER(name, type, errorId) reach[type].verbs |= NamedCommand::kSet;
#define PJT_CHECKED_SETTER(name, type, errorId) reach[type].verbs |= NamedCommand::kSet;
#define PJT_GETTER(name, type) reach[type].verbs |= NamedCommand::kGet;
#define PJT_VALUE_GETTER(name, type) reach[type].verbs |= NamedCommand::kGet;
// The first nonzero question met for a type is kept; later resets of the same type do not replace
// it.
#define PJT_CONFIRMED_RESET(name, type, question, errorId) \
    reach[type].verbs |= NamedCommand::kExecute;           \
    if (reach[type].confirmId == 0) reach[type].confirmId = question;
#define PJT_CHECKED_EXECUTE(name, type, errorId) reach[type].verbs |= NamedCommand::kExecute;
// A step pair adds kStep to its one type; the upper bound is not kept.
#define PJT_STEP_PAIR(incName, decName, type, upperBound, errorId) reach[type].verbs |= NamedCommand::kStep;
// A family covers kSources consecutive types from base, each gaining set, get and step, e.g. a
// base of 0x2060 would reach 0x2060 to 0x2066.
#define PJT_INDEXED_FAMILY(setName, getName, incName, decName, base, errorId) \
    for (int source = 0; source < kSources; ++source)                         \
        reach[std::uint16_t(base + source)].verbs |= NamedCommand::kSet | NamedCommand::kGet | NamedCommand::kStep;
#include "lumecore/PjtMembers.inc"
    // The hand-kept runs are merged last with bitwise or, so they only add verbs and never take
    // any away from the member table.
    for (const auto& mapped : kMappedMembers)
        for (int i = 0; i < mapped.count; ++i) reach[std::uint16_t(mapped.first + i)].verbs |= mapped.verbs;
    return reach;
}

// Joins the gathered reach with kNames and kValueNames into the final command list.
std::vector<NamedCommand> BuildList() {
    const std::map<std::uint16_t, Reach> reach = MemberReach();
    std::vector<NamedCommand> list;
    // The list follows the order of kNames; a name whose type nothing reaches is left out.
    for (const auto& entry : kNames) {
        const auto found = reach.find(entry.type);
        if (found == reach.end()) continue;
        // The frame protocol reads back any item that it sets.
        unsigned verbs = found->second.verbs;
        // e.g. aspect (0x2008) reaches only kSet through kMappedMembers and ends up with kSet and
        // kGet.
        if (verbs & NamedCommand::kSet) verbs |= NamedCommand::kGet;
        NamedCommand command{entry.name, entry.type, verbs, found->second.confirmId, {}};
        // Named values are copied in only for types listed in kValueNames; others keep an empty
        // list and take numbers only.
        if (const auto values = kValueNames.find(entry.type); values != kValueNames.end())
            command.values = values->second;
        list.push_back(std::move(command));
    }
    return list;
}

}  // namespace

// Value names are matched first and exactly, so 'on' for mute gives 1 before any number parsing,
// while 'ON' is not a value name.
std::optional<int> NamedCommand::Setting(const std::string& text) const {
    for (const auto& [valueName, value] : values)
        if (valueName == text) return value;
    // A 0x or 0X prefix needs at least one digit after it; '0x' alone is read as decimal and fails
    // on the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // begin skips the prefix, so from_chars sees only the digits when reading base 16.
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    int number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number, hex ? 16 : 10);
    // Empty text, a trailing non-digit, a negative number or one above 0xFFFF gives nullopt, e.g.
    // '0x1F' gives 31 while '70000' and '-1' give nullopt.
    if (begin == end || error != std::errc() || stop != end || number < 0 || number > 0xFFFF) return std::nullopt;
    return number;
}

const std::vector<NamedCommand>& NamedCommandList() {
    // Built on the first call, and the static initialisation is thread-safe. The vector is never
    // changed afterwards, so pointers into it stay valid.
    static const std::vector<NamedCommand> list = BuildList();
    return list;
}

const NamedCommand* FindNamedCommand(const std::string& name) {
    // 'input' is accepted as another name for input-source.
    const std::string wanted = name == "input" ? "input-source" : name;
    const auto& list = NamedCommandList();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const NamedCommand& command) { return command.name == wanted; });
    // nullptr for an unknown name; names are matched exactly, case included.
    return found == list.end() ? nullptr : &*found;
}

}  // namespace lumecore
