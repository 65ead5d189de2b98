#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lumeshot::test {

// Where a child's standard streams go. An empty file name leaves the stream
// as the test's own; a piped stream is read or written through the pipe.
struct ChildStreams {
    std::string inputFile{};
    std::string outputFile{};
    std::string errorFile{};
    bool appendOutput = false;   // the output file grows instead of starting empty
    bool errorToOutput = false;  // stderr goes where stdout goes
    bool pipeInput = false;
    bool pipeOutput = false;
};

// A program started beside a test, killed and reaped when dropped if it still
// runs, so that no failed assertion leaves a child behind.
class ChildProcess {
public:
    // argv[0] is the program's path; Started() is false when it cannot run.
    ChildProcess(const std::vector<std::string>& argv, const ChildStreams& streams = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The parent's ends of the pipes, -1 where the stream is not piped.
    int OutputFd() const { return m_output; }
    int InputFd() const { return m_input; }
    void CloseInput();

    void Signal(int signal) const;
    // True once the child has ended (it is reaped then).
    bool HasExited();
    // Waits for the end: the exit code, or -1 when a signal ended it.
    int Wait();

private:
    pid_t m_pid = -1;
    int m_exitCode = -1;
    int m_output = -1;
    int m_input = -1;
};

}  // namespace lumeshot::test
