#pragma once

#include <optional>
#include <string>

#include "CommandLine.h"

// Passwords never come from the command line itself: from the file named by
// --password-file (its first line), else the environment variable
// LUMESHOT_PASSWORD, else a prompt on the terminal without echo. Nothing when
// none of these gives one (no terminal to ask on).
std::optional<std::string> ReadPassword(const CommandLine& arguments, const std::string& prompt = "Password: ");

// The first line of the password file F; a usage error that says why when
// it cannot be read.
std::string ReadPasswordFileOrRefuse(const std::string& file);

// One line from standard input, without echo when it is a terminal.
std::optional<std::string> ReadSecretLine(const std::string& prompt);
