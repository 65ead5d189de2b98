#include <cstdio>

#include "CommandLine.h"
#include "Subcommands.h"
#include "lumeframe/LumeFrame.h"

namespace {

constexpr const char* kUsage =
    "usage: lumeshot frame ACTION TYPE SETTING [--wrapped] [--json]\n"
    "Prints the 13-byte projector command frame as hexadecimal byte pairs.\n"
    "  ACTION   1 set, 2 get, 4 increment, 5 decrement, 6 execute\n"
    "  TYPE     the setting's item code, e.g. 0x6000\n"
    "  SETTING  the value (decimal or 0x-hex)\n"
    "  --wrapped  print the 17-byte form used on network port 9715\n"
    "  --json     print {\"frame\": \"...\", \"bytes\": [...]}\n";

template <typename Bytes>
std::string HexPairs(const Bytes& bytes) {
    std::string text;
    for (auto byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, text.empty() ? "%02X" : " %02X", unsigned(byte));
        text += pair;
    }
    return text;
}

template <typename Bytes>
void Print(const Bytes& bytes, bool json) {
    if (!json) {
        std::printf("%s\n", HexPairs(bytes).c_str());
        return;
    }
    std::string list;
    for (auto byte : bytes) list += (list.empty() ? "" : ", ") + std::to_string(unsigned(byte));
    std::printf("{\"frame\": %s, \"bytes\": [%s]}\n", JsonString(HexPairs(bytes)).c_str(), list.c_str());
}

}  // namespace

int RunFrame(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--wrapped"}, {"--json"}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    args.ExpectAtMost(3);
    const int action = int(ParseNumber(args.Positional(0, "ACTION"), 0, 0xFFFF, "ACTION"));
    const int type = int(ParseNumber(args.Positional(1, "TYPE"), 0, 0xFFFF, "TYPE"));
    const int setting = int(ParseNumber(args.Positional(2, "SETTING"), 0, 0xFFFF, "SETTING"));

    const lumeframe::Frame frame = lumeframe::BuildFrame(action, type, setting);
    if (args.Has("--wrapped"))
        Print(lumeframe::WrapFrame(frame), args.Has("--json"));
    else
        Print(frame, args.Has("--json"));
    return 0;
}
