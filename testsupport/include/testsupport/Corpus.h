#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace lumeshot::test {

// Tests that need the shared picture corpus skip with this reason without it.
inline constexpr const char* kNoCorpus = "picture corpus not found";

// A picture of the corpus (LUMESHOT_CORPUS_DIR, which each test program that
// reads the corpus defines), or an empty path when it is absent:
//     const auto photo = CorpusPicture("photo.jpg");
//     if (photo.empty()) GTEST_SKIP() << kNoCorpus;
inline std::filesystem::path CorpusPicture(const std::string& name) {
    const std::filesystem::path file = std::filesystem::path(LUMESHOT_CORPUS_DIR) / name;
    std::error_code error;
    return std::filesystem::exists(file, error) ? file : std::filesystem::path();
}

}  // namespace lumeshot::test
