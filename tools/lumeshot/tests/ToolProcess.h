#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "ToolRunner.h"

// The built lumeshot program running beside the test, for commands that run
// until they are signalled (sim, an interrupted send).
class ToolProcess {
public:
    // With withInput the program reads its standard input from Write.
    explicit ToolProcess(const std::vector<std::string>& arguments, bool withInput = false);
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // The next line the program printed on stdout, without its line end;
    // empty when it closed stdout.
    std::string ReadLine();
    void Write(const std::string& text);
    void Signal(int signal);
    // Waits for the end; out holds the rest of stdout.
    ToolResult Wait();

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    std::string m_errFile;
};
