/*
 * Runs the built program as a child with stdout on a pipe, stdin on a pipe when asked, and stderr
 * in a file inside m_dir, so lines can be read while it runs and complaints collected after Wait.
 */
#include "ToolProcess.h"

#include <unistd.h>

namespace {

std::vector<std::string> LumeshotArgv(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{std::string(LUMESHOT_BIN_DIR) + "/lumeshot"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

}  // namespace

// m_dir is declared before m_child, so it already exists when the error file path is built here.
ToolProcess::ToolProcess(const std::vector<std::string>& arguments, bool withInput)
    : m_child(LumeshotArgv(arguments),
              {.errorFile = (m_dir / "err").string(), .pipeInput = withInput, .pipeOutput = true}) {}

std::string ToolProcess::ReadLine() {
    std::string line;
    char c = 0;
    while (::read(m_child.OutputFd(), &c, 1) == 1 && c != '\n') line += c;
    return line;
}

void ToolProcess::Write(const std::string& text) {
    [[maybe_unused]] const ssize_t written = ::write(m_child.InputFd(), text.data(), text.size());
}

void ToolProcess::Signal(int signal) {
    m_child.Signal(signal);
}

ToolResult ToolProcess::Wait() {
    ToolResult result;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(m_child.OutputFd(), buffer, sizeof buffer)) > 0) result.out.append(buffer, std::size_t(n));
    result.exitCode = m_child.Wait();
    result.err = lumeshot::test::ReadFileText(m_dir / "err");
    return result;
}
