#pragma once

#include <vector>

#include "CommandLine.h"

// The options of `lumeshot optimize`, which the tool reads before it loads
// the picture module (to start again with huge pages) and the module reads
// to run the command.
inline const std::vector<CommandLine::Option> kOptimizeOptions = {{"--pj1"}, {"--jpeg"}, {"-o", true}, {"--json"}};
