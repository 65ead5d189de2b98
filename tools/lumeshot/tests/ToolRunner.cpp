/*
 * Runs the program to its end with stdin, stdout and stderr all as files in a temporary folder,
 * then returns the exit code and both outputs read back from those files.
 */
#include "ToolRunner.h"

#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

ToolResult RunLumeshot(const std::vector<std::string>& arguments, const std::string& input) {
    lumeshot::test::TempDir dir;
    const auto in = dir.Write("in", input);
    const auto out = dir / "out";
    const auto err = dir / "err";

    std::vector<std::string> argv{std::string(LUMESHOT_BIN_DIR) + "/lumeshot"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    lumeshot::test::ChildProcess child(
        argv, {.inputFile = in.string(), .outputFile = out.string(), .errorFile = err.string()});
    const int exitCode = child.Wait();
    return {exitCode, lumeshot::test::ReadFileText(out), lumeshot::test::ReadFileText(err)};
}
