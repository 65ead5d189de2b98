#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"

// The command side of "lumeshot sim": a simulated projector's command port
// on TCP (--command-port N --at ADDR) and/or on a pseudo-terminal (--pty).
std::vector<CommandLine::Option> SimCommandSideOptions();
extern const char* const kSimCommandSideUsage;
// Starts what the options ask for, prints where it listens and "ready",
// and runs until SIGINT or SIGTERM. 0 after a stop, 1 when it cannot listen.
int RunSimCommandSide(const CommandLine& args);
