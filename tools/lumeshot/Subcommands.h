#pragma once

#include <string>
#include <vector>

// Every subcommand takes its own arguments (after its name) and returns the
// exit code: 0 success, 1 the operation failed, 2 usage or input error.
// RunOptimize and RunInfo run in the picture module (PictureModule.h).
int RunOptimize(const std::vector<std::string>& arguments);
// Before RunOptimize runs as the program's own command (not within the demo),
// and before the picture module loads: for a large picture file the program
// starts again with huge pages.
void PrepareOptimize(const std::vector<std::string>& arguments);
int RunInfo(const std::vector<std::string>& arguments);
int RunSend(const std::vector<std::string>& arguments);
int RunDiscover(const std::vector<std::string>& arguments);
int RunCtl(const std::vector<std::string>& arguments);
int RunStatus(const std::vector<std::string>& arguments);
int RunCheck(const std::vector<std::string>& arguments);
int RunFleet(const std::vector<std::string>& arguments);
int RunSim(const std::vector<std::string>& arguments);
int RunUsers(const std::vector<std::string>& arguments);
int RunMailTest(const std::vector<std::string>& arguments);
int RunFrame(const std::vector<std::string>& arguments);
int RunDemo(const std::vector<std::string>& arguments);
int RunPaths(const std::vector<std::string>& arguments);
