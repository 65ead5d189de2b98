// Fleet files (`lumeshot --fleet FILE`). Input: the file's text. Every entry
// that comes back is whole: a name that no selector word can be mistaken
// for, a serial port or a host, a port in range, a password only by file;
// each fault names a line of the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lumecore/FleetFile.h"
#include "lumecore/HostAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const lumecore::FleetFile fleet = lumecore::FleetFile::Parse(text, "/fleet");
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    for (const auto& fault : fleet.Faults())
        if (fault.line < 1 || fault.line > lines || fault.reason.empty()) std::abort();
    for (const lumecore::ControlTarget& target : fleet.Targets()) {
        if (target.name.empty() || target.name[0] == '@' || target.name.find('=') != std::string::npos) std::abort();
        const bool serial = target.comIndex >= 0;
        if (serial ? (target.comIndex > 255 || !target.host.empty() || target.port != 0 || target.asksPassword)
                   : !lumecore::IsHostNameOrAddress(target.host))
            std::abort();
        if (target.port < 0 || target.port > 65535) std::abort();
        if (target.asksPassword != !target.passwordFile.empty()) std::abort();
    }
    std::string error;
    const auto all = fleet.Select({}, error);
    if (!all || all->size() != fleet.Targets().size()) std::abort();
    return 0;
}
