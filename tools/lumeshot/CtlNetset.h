#pragma once

#include <string>

#include "CommandLine.h"

// "lumeshot ctl --com N netset get|set ITEM [VALUE]": the network unit's
// settings over the projector's serial port.
int RunNetset(const CommandLine& args, int com);
std::string NetsetUsage();
