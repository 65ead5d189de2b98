/*
 * Reports the version built in as LUMESHOT_VERSION, and answers --help, -h and --version before a
 * program does its work.
 */
#include "common/SuiteVersion.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace lumeshot {

const char* SuiteVersion() {
    return LUMESHOT_VERSION;
}

bool AnswerHelpOrVersion(int argc, char** argv, const char* help) {
    // The first of these options wins and the rest are not read; false tells the caller to go on.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s", help);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", std::filesystem::path(argv[0]).filename().c_str(), SuiteVersion());
            return true;
        }
    }
    return false;
}

}  // namespace lumeshot
