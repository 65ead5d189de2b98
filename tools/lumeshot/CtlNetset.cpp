/*
 * Reads or changes settings of a projector's network unit over a serial port. Items() is a fixed
 * table that pairs each item name with a getter and an optional setter. Three adapters build most
 * rows, turning the unit's address, byte and text calls into lambdas that take or return strings.
 * ParseOperation turns the command words into an Operation before the port is opened. RunNetset
 * then opens the port, runs the operation between switching setting mode on and off, closes the
 * port and maps the result code to a message and an exit code.
 */
#include "CtlNetset.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "PasswordInput.h"
#include "common/Ipv4Address.h"
#include "lumecore/NwkSetComCtrl.h"

namespace {

// Exit codes shared with ctl: 1 for a refusal or a protocol failure, 3 when the port is not open.
constexpr int kExitFailed = 1, kExitUnreachable = 3;

using Setter = std::function<int(CNwkSetComCtrl&, const std::string& value)>;
using Getter = std::function<int(CNwkSetComCtrl&, std::string& value)>;

// One row of the item table. get and set both return the unit's result code: 0 is success, and
// other codes are turned into messages by Describe.
struct NetItem {
    const char* name;
    const char* what;
    Getter get;
    Setter set;   // empty: read only
    bool secret;  // set: the value comes like a password, never from the command line
};

// Byte items take 0 to 255, in decimal or 0x-hex; anything else is a usage error naming VALUE.
std::uint8_t ParseByte(const std::string& text) {
    return std::uint8_t(ParseNumber(text, 0, 255, "VALUE"));
}

NetItem AddressItem(const char* name, const char* what, int (CNwkSetComCtrl::*get)(int*),
                    int (CNwkSetComCtrl::*set)(const std::uint8_t*)) {
    return {name, what,
            [get](CNwkSetComCtrl& unit, std::string& value) {
                int bytes[4] = {};
                const int result = (unit.*get)(bytes);
                value = std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) +
                        "." + std::to_string(bytes[3]);
                return result;
            },
            [set](CNwkSetComCtrl& unit, const std::string& value) {
                const auto address = lumeshot::Ipv4Address::Parse(value);
                if (!address) throw UsageError("VALUE must be an IPv4 address like 192.168.1.10, not '" + value + "'");
                return (unit.*set)(address->Octets().data());
            },
            false};
}

// Adapter for items that are one number: the value is read back in decimal, and setting goes
// through ParseByte, so only 0 to 255 reaches the unit.
NetItem ByteItem(const char* name, const char* what, int (CNwkSetComCtrl::*get)(int*),
                 int (CNwkSetComCtrl::*set)(int)) {
    return {name, what,
            [get](CNwkSetComCtrl& unit, std::string& value) {
                int number = 0;
                const int result = (unit.*get)(&number);
                value = std::to_string(number);
                return result;
            },
            [set](CNwkSetComCtrl& unit, const std::string& value) { return (unit.*set)(ParseByte(value)); }, false};
}

// Adapter for text items, passed through unchanged; secret marks items whose new value is read
// like a password.
NetItem TextItem(const char* name, const char* what, int (CNwkSetComCtrl::*get)(std::string&),
                 int (CNwkSetComCtrl::*set)(const char*), bool secret = false) {
    return {name, what, [get](CNwkSetComCtrl& unit, std::string& value) { return (unit.*get)(value); },
            [set](CNwkSetComCtrl& unit, const std::string& value) { return (unit.*set)(value.c_str()); }, secret};
}

const std::vector<NetItem>& Items() {
    using C = CNwkSetComCtrl;
    // Built on first use and kept for the life of the program, so the closures from ParseOperation
    // can hold references to its rows.
    static const std::vector<NetItem> items = {
        AddressItem("ip", "IP address", &C::GetIPAddress, &C::SetIPAddress),
        AddressItem("mask", "subnet mask", &C::GetSubnetMask, &C::SetSubnetMask),
        AddressItem("gateway", "default gateway", &C::GetDefaultGateway, &C::SetDefaultGateway),
        AddressItem("dns", "DNS server", &C::GetDNSAddress, &C::SetDNSAddress),
        {"dhcp", "DHCP: on or off",
         [](C& unit, std::string& value) {
             int number = 0;
             const int result = unit.GetDHCP(&number);
             // Any value other than 1 reads as off.
             value = number == 1 ? "on" : "off";
             return result;
         },
         [](C& unit, const std::string& value) {
             if (value != "on" && value != "off") throw UsageError("dhcp takes on or off, not '" + value + "'");
             // The lowercase on or off from the user is sent to the unit as ON or OFF.
             return unit.SetDHCP(value == "on" ? "ON" : "OFF");
         },
         false},
        TextItem("name", "projector name", &C::GetProjectorName, &C::SetProjectorName),
        TextItem("location", "SNMP location", &C::GetsysLocation, &C::SetsysLocation),
        TextItem("contact", "SNMP contact", &C::GetsysContact, &C::SetsysContact),
        TextItem("ssid", "wireless network name", &C::GetUserSetSSID, &C::SetUserSetSSID),
        ByteItem("connect-mode", "wireless connect mode", &C::GetWirelessConnectMode, &C::SetWirelessConnectMode),
        ByteItem("channel", "wireless channel", &C::GetWirelessCh, &C::SetWirelessCh),
        ByteItem("crypt", "wireless encryption", &C::GetCryptMode, &C::SetCryptMode),
        ByteItem("network-mode", "wireless network mode", &C::GetNetworkMode, &C::SetNetworkMode),
        ByteItem("speed", "wireless speed", &C::GetWirelessSpeed, &C::SetWirelessSpeed),
        TextItem("wep-key", "WEP key (secret)", &C::GetWEPKey, &C::SetWEPKey, true),
        TextItem("wpa-passphrase", "WPA pass phrase (secret)", &C::GetWPAPathFrase, &C::SetWPAPathFrase, true),
        {"mac", "MAC address (read only)", [](C& unit, std::string& value) { return unit.GetMACAddress(value); },
         nullptr, false},
    };
    return items;
}

// Turns a unit result code into a message. Codes outside the named cases are shown less 240, so
// 245 reads as "error code 5".
std::string Describe(int code) {
    switch (code) {
        case 1:
            return "the projector refused (15)";
        case -1:
            return "the port is not open";
        case -2:
            return "writing to the port failed";
        case -3:
            return "no answer from the projector";
        case -4:
            return "the answer ended early";
        case -5:
            return "the projector gave an answer it does not use (not a success)";
        default:
            return "the projector answered with error code " + std::to_string(code - 240);
    }
}

// Success prints nothing here. A failure prints its message the way PrintFailure does in ctl, and
// only -1 (port not open) maps to exit code 3.
int Report(int code, bool json) {
    if (code == 0) return 0;
    if (json) std::printf("{\"ok\": false, \"error\": %s}\n", JsonString(Describe(code)).c_str());
    std::fprintf(stderr, "lumeshot ctl: %s\n", Describe(code).c_str());
    return code == -1 ? kExitUnreachable : kExitFailed;
}

// Output of a successful get: the bare value, or a JSON object whose value is a JSON string, even
// for numeric items.
void PrintValue(const std::string& value, bool json) {
    if (json)
        std::printf("{\"ok\": true, \"value\": %s}\n", JsonString(value).c_str());
    else
        std::printf("%s\n", value.c_str());
}

// The operation on the open port, between switching the setting mode on and off.
using Operation = std::function<int(CNwkSetComCtrl&)>;

// Positional arguments count from netset itself: 0 is netset, 1 the verb, 2 the item and 3 the
// value, so a get allows 3 and a set 4. The returned closure does the I/O later, when RunNetset
// calls it on the open unit.
Operation ParseOperation(const CommandLine& args, bool json) {
    const std::string& verb = args.Positional(1, "get or set");
    if (verb != "get" && verb != "set") throw UsageError("netset takes get or set, not '" + verb + "'");
    const std::string& name = args.Positional(2, "ITEM");

    // source-name is kept out of the table because it takes a source number before its value:
    // "netset get source-name 2" has four words and "netset set source-name 2 NAME" has five.
    if (name == "source-name") {
        const int source = int(ParseNumber(args.Positional(3, "SOURCE"), 0, 255, "SOURCE"));
        if (verb == "get") {
            args.ExpectAtMost(4);
            return [source, json](CNwkSetComCtrl& unit) {
                std::string text;
                const int result = unit.GetSourceName(source, text);
                if (result == 0) PrintValue(text, json);
                return result;
            };
        }
        args.ExpectAtMost(5);
        const std::string text = args.Positional(4, "NAME");
        // The projector keeps 16 bytes; a longer name would be cut without a word.
        if (text.size() > 16) throw UsageError("NAME takes at most 16 bytes, not " + std::to_string(text.size()));
        // The unit takes the name first and the source second here, the other way round from
        // GetSourceName.
        return [source, text](CNwkSetComCtrl& unit) { return unit.SetSourceName(text.c_str(), source); };
    }
    // Names are compared exactly; the first matching row wins, and no match falls through to the
    // unknown-item error.
    for (const NetItem& item : Items()) {
        if (name != item.name) continue;
        if (verb == "get") {
            args.ExpectAtMost(3);
            return [&item, json](CNwkSetComCtrl& unit) {
                std::string value;
                const int result = item.get(unit, value);
                if (result == 0) PrintValue(value, json);
                return result;
            };
        }
        // mac is the only row without a setter, so "set mac" ends here.
        if (!item.set) throw UsageError(std::string(item.name) + " cannot be set");
        std::string value;
        // Secret values never come from the command line. ExpectAtMost(3) rejects a fourth word,
        // and the prompt shows the item's description, e.g. "WEP key (secret): ".
        if (item.secret) {
            args.ExpectAtMost(3);
            const auto read = ReadPassword(args, std::string(item.what) + ": ");
            if (!read) throw UsageError("no value: use --password-file or LUMESHOT_PASSWORD");
            value = *read;
        } else {
            args.ExpectAtMost(4);
            value = args.Positional(3, "VALUE");
        }
        // The value is copied into the closure. Parsing it for address and byte items happens in
        // item.set, when the operation runs.
        return [&item, value](CNwkSetComCtrl& unit) { return item.set(unit, value); };
    }
    throw UsageError("unknown item '" + name + "' (see lumeshot ctl netset --help)");
}

}  // namespace

// Lists the table rows in order, then source-name, which is handled outside the table.
std::string NetsetUsage() {
    std::string usage =
        "usage: lumeshot ctl --com N netset get ITEM\n"
        "       lumeshot ctl --com N netset set ITEM VALUE\n"
        "Reads or changes a setting of the projector's network unit over its serial port.\n"
        "Secret items take their value from --password-file, LUMESHOT_PASSWORD or a prompt.\n"
        "ITEM:\n";
    for (const NetItem& item : Items()) {
        // Each row is the name padded to 16 columns followed by its description; snprintf cuts a
        // row longer than 95 characters.
        char line[96];
        std::snprintf(line, sizeof line, "  %-16s %s\n", item.name, item.what);
        usage += line;
    }
    usage += "  source-name S    name of input source S (get: source-name S; set: source-name S NAME)\n";
    return usage;
}

// The operation is parsed first, so a usage error found there comes before the port is opened.
int RunNetset(const CommandLine& args, int com) {
    const bool json = args.Has("--json");
    const Operation operation = ParseOperation(args, json);
    const std::string port = "COM" + std::to_string(com);
    CNwkSetComCtrl unit;
    unit.SetPortNum(port.c_str());
    if (unit.Open(port.c_str()) != 0) {
        if (json) std::printf("{\"ok\": false, \"error\": %s}\n", JsonString("cannot open " + port).c_str());
        std::fprintf(stderr, "lumeshot ctl: cannot open %s\n", port.c_str());
        return kExitUnreachable;
    }
    // The operation runs only when setting mode came on. Mode is switched off after the operation
    // whatever it returned, and a failure to switch it off is reported only when the operation
    // itself succeeded, so the first error is the one shown.
    int result = unit.SetNetworkSettingMode(true);
    if (result == 0) {
        result = operation(unit);
        const int modeOff = unit.SetNetworkSettingMode(false);
        if (result == 0) result = modeOff;
    }
    // The port is closed before any result is printed.
    unit.Close();
    const int exitCode = Report(result, json);
    // A successful set prints nothing from its closure, so its JSON success object is written
    // here; a get has already printed its value.
    if (exitCode == 0 && json && args.Positional(1, "get or set") == "set") std::printf("{\"ok\": true}\n");
    return exitCode;
}
