#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "ToolRunner.h"

// The built lumeshot program running beside the test, for commands that run
// until they are signalled (sim, an interrupted send).
class ToolProcess {
public:
    explicit ToolProcess(const std::vector<std::string>& arguments);
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // The next line the program printed on stdout, without its line end;
    // empty when it closed stdout.
    std::string ReadLine();
    void Signal(int signal);
    // Waits for the end; out holds the rest of stdout.
    ToolResult Wait();

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_errFile;
};
