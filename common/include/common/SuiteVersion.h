#pragma once

namespace lumeshot {

// The suite's version, the project's: "0.1.0".
const char* SuiteVersion();

// For the suite's window programs: answers --help (with help) and --version
// ("NAME VERSION") on standard output before any window, so that both work
// without a display. True when it answered.
bool AnswerHelpOrVersion(int argc, char** argv, const char* help);

}  // namespace lumeshot
