#include "ToolProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "testsupport/TempDir.h"

ToolProcess::ToolProcess(const std::vector<std::string>& arguments, bool withInput) {
    const std::string program = std::string(LUMESHOT_BIN_DIR) + "/lumeshot";
    char pattern[] = "/tmp/lumeshot-tool-err-XXXXXX";
    const int err = ::mkstemp(pattern);
    m_errFile = pattern;
    int pipe[2];
    int input[2] = {-1, -1};
    if (::pipe2(pipe, O_CLOEXEC) != 0 || (withInput && ::pipe2(input, O_CLOEXEC) != 0)) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        if (withInput) ::dup2(input[0], STDIN_FILENO);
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
    if (withInput) {
        ::close(input[0]);
        m_in = input[1];
    }
}

ToolProcess::~ToolProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) ::close(m_out);
    if (m_in >= 0) ::close(m_in);
    ::unlink(m_errFile.c_str());
}

std::string ToolProcess::ReadLine() {
    std::string line;
    char c = 0;
    while (::read(m_out, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

void ToolProcess::Write(const std::string& text) {
    [[maybe_unused]] const ssize_t written = ::write(m_in, text.data(), text.size());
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
