/*
 * Starts a child with posix_spawn and wires its standard streams through file actions, which run
 * in the child in the order they are added; the parent keeps only its own pipe ends. HasExited and
 * Wait reap the child and store its exit code, so the destructor kills only a child nobody has
 * reaped yet.
 */
#include "testsupport/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumeshot::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildStreams& streams) {
    int outputPipe[2] = {-1, -1};
    int inputPipe[2] = {-1, -1};
    // The pipes are close-on-exec so the parent's ends do not leak into the child; the dup2 action
    // gives the child a copy without that flag. If a pipe cannot be made, nothing starts and
    // Started() stays false.
    if ((streams.pipeOutput && ::pipe2(outputPipe, O_CLOEXEC) != 0) ||
        (streams.pipeInput && ::pipe2(inputPipe, O_CLOEXEC) != 0)) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!streams.inputFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, streams.inputFile.c_str(), O_RDONLY, 0);
    // This is added after the input file's open, so a pipe wins over an input file when both are
    // set.
    if (streams.pipeInput) posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    if (!streams.outputFile.empty()) {
        const int mode = O_WRONLY | O_CREAT | (streams.appendOutput ? O_APPEND : O_TRUNC);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.outputFile.c_str(), mode, 0644);
    }
    if (streams.pipeOutput) posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
    if (!streams.errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, streams.errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // This runs after stdout's open or pipe, so stderr follows whatever stdout became, and it
    // replaces any error file.
    if (streams.errorToOutput) posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // arguments[0] is used as a path with no PATH search; the pointers stay valid because argv
    // outlives the call.
    if (posix_spawn(&m_pid, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);

    // The parent closes the child's ends so that a read on the output pipe sees end of file once
    // the child exits.
    if (streams.pipeOutput) {
        ::close(outputPipe[1]);
        m_output = outputPipe[0];
    }
    if (streams.pipeInput) {
        ::close(inputPipe[0]);
        m_input = inputPipe[1];
    }
}

ChildProcess::~ChildProcess() {
    // A child that HasExited or Wait already reaped has m_pid -1 and is skipped; any other child
    // is killed and reaped so no zombie stays.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0) ::close(m_output);
    CloseInput();
}

void ChildProcess::CloseInput() {
    if (m_input >= 0) ::close(m_input);
    m_input = -1;
}

void ChildProcess::Signal(int signal) const {
    if (m_pid > 0) ::kill(m_pid, signal);
}

bool ChildProcess::HasExited() {
    if (m_pid <= 0) return true;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
    // exit(3) gives 3; a child ended by a signal such as SIGTERM gives -1.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
    return true;
}

int ChildProcess::Wait() {
    if (m_pid > 0) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = -1;
    }
    // After reaping, or when nothing started, this returns the stored code, which is -1 for a
    // child that never started.
    return m_exitCode;
}

}  // namespace lumeshot::test
