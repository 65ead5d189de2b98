#pragma once

#include <string>
#include <vector>

namespace lumecore {

// Which command protocol a projector speaks.
enum class ControlProtocol { Native, PjLink };

// One projector to reach by command or status poll: from a fleet file line or
// from a command line's --ip/--com options.
struct ControlTarget {
    std::string name;  // the fleet name; the address as given when there is none
    ControlProtocol protocol = ControlProtocol::Native;
    std::string host;   // address or host name; empty for a serial port
    int comIndex = -1;  // serial port index (native only); -1 for the network
    int port = 0;       // 0: the protocol's default (native 9715, PJLink 4352)
    bool asksPassword = false;
    std::string passwordFile;  // read when connecting; never the password itself
    std::vector<std::string> groups;
};

}  // namespace lumecore
