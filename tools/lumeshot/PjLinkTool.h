#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "lumecore/ControlTarget.h"
#include "lumecore/PjLinkNoticeListener.h"
#include "lumecore/PjLinkReply.h"
#include "lumecore/ProjectorItem.h"

// The PJLink forms of ctl and discover (`--pjlink`), and the target that
// ctl and status build from --ip, --port and --password-file.

int RunPjLinkCtl(const std::vector<std::string>& arguments);
int RunPjLinkDiscover(const std::vector<std::string>& arguments);

// True when arguments ask for PJLink.
bool WantsPjLink(const std::vector<std::string>& arguments);

// The PJLink projector that --ip ADDR [--port N] [--password-file F] name.
lumecore::ControlTarget PjLinkTargetFromArguments(const CommandLine& args);
// With --auth and no password file, the password from LUMESHOT_PASSWORD or
// a prompt goes into the item.
void TakePjLinkPassword(const CommandLine& args, CProjectorItem& item);

// What a reply that is no success tells the user: the projector's refusal
// ("the projector answered bad parameter (ERR2)"), or why no answer came.
std::string PjLinkFailureText(const lumecore::PjLinkReply& reply);

// Between the polls of `status --pjlink --every`, a notice of the projector
// (UDP port 4352) ends the wait, so that a change shows at once. Null, with a
// note on stderr, when the port cannot be had.
std::unique_ptr<lumecore::PjLinkNoticeListener> ListenForPjLinkNotices();
// Waits up to wait; true when a notice from address came (without a
// listener it just waits).
bool WaitForPjLinkNotice(lumecore::PjLinkNoticeListener* listener, std::uint32_t address,
                         std::chrono::milliseconds wait);
