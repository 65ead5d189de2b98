#include "ToolProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "testsupport/TempDir.h"

ToolProcess::ToolProcess(const std::vector<std::string>& arguments) {
    const std::string program = std::string(LUMESHOT_BIN_DIR) + "/lumeshot";
    char pattern[] = "/tmp/lumeshot-tool-err-XXXXXX";
    const int err = ::mkstemp(pattern);
    m_errFile = pattern;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    ::close(err);
    m_out = pipe[0];
}

ToolProcess::~ToolProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) ::close(m_out);
    ::unlink(m_errFile.c_str());
}

std::string ToolProcess::ReadLine() {
    std::string line;
    char c = 0;
    while (::read(m_out, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

void ToolProcess::Signal(int signal) { ::kill(m_pid, signal); }

ToolResult ToolProcess::Wait() {
    ToolResult result;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(m_out, buffer, sizeof buffer)) > 0) result.out.append(buffer, std::size_t(n));
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = lumeshot::test::ReadFileText(m_errFile);
    return result;
}
