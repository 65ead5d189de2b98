#include "ToolRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testsupport/TempDir.h"

ToolResult RunLumeshot(const std::vector<std::string>& arguments, const std::string& input) {
    const std::string program = std::string(LUMESHOT_BIN_DIR) + "/lumeshot";
    lumeshot::test::TempDir dir;
    const auto in = dir.Write("in", input);
    const auto out = dir / "out";
    const auto err = dir / "err";

    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen(in.c_str(), "r", stdin);
        std::freopen(out.c_str(), "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lumeshot::test::ReadFileText(out),
            lumeshot::test::ReadFileText(err)};
}
