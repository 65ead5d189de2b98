#pragma once

#include <string>
#include <vector>

#include "ToolRunner.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

// The built lumeshot program running beside the test, for commands that run
// until they are signalled (sim, an interrupted send).
class ToolProcess {
public:
    // With withInput the program reads its standard input from Write.
    explicit ToolProcess(const std::vector<std::string>& arguments, bool withInput = false);

    // The next line the program printed on stdout, without its line end;
    // empty when it closed stdout.
    std::string ReadLine();
    void Write(const std::string& text);
    void Signal(int signal);
    // Waits for the end; out holds the rest of stdout.
    ToolResult Wait();

private:
    lumeshot::test::TempDir m_dir;
    lumeshot::test::ChildProcess m_child;
};
