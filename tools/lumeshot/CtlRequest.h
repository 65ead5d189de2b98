#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lumecore/ControlTarget.h"
#include "lumecore/PjtInterface.h"
#include "lumecore/ProjectorItem.h"

// One command of `lumeshot ctl`: a raw frame command (set/get/inc/dec/exe
// with an item code) or a named command ("power on", "input rgb1",
// "brightness 20", "keystone up", "lamp-time-reset"); raw verbs also take
// a name in place of the item code.
struct CtlRequest {
    int action = 0;
    int type = 0;
    int setting = 0;

    // The request from the command's words; a usage error when they name no
    // command, or a reset that asks first without confirmed.
    static CtlRequest Parse(const std::vector<std::string>& words, bool confirmed);
};

// What one projector made of a request.
struct CtlOutcome {
    static constexpr int kRefused = 1, kUnreachable = 3;

    int exitCode = 0;               // 0, kRefused or kUnreachable
    std::optional<unsigned> value;  // the value a get brought back
    std::string error;              // why it failed
};

// Runs the request on projector, which holds the connection fields; where
// names the connection in messages.
CtlOutcome RunCtlRequest(CPjtInterface& projector, const CtlRequest& request, const std::string& where);

// Runs the request on a PJLink projector as its PJLink equivalent and logs
// it; refused, naming the command, where PJLink has none. target has the
// projector's address, and item its password when it asks for one.
CtlOutcome RunPjLinkCtlRequest(const lumecore::ControlTarget& target, const CProjectorItem& item,
                               const CtlRequest& request);

// `lumeshot ctl --list`: every named command with its item code, what it
// does and its value names.
std::string NamedCommandListing();
