#pragma once

#include <string>
#include <vector>

// Runs the built lumeshot program with arguments (and optional standard
// input) and collects what it printed.
struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolResult RunLumeshot(const std::vector<std::string>& arguments, const std::string& input = {});
