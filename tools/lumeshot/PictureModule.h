#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The subcommands that read or write pictures live in lumeshot-pictures.so,
// a module that the tool loads only for them: every other subcommand then
// starts without libvips and the hundred libraries behind it.
namespace pictures {

int RunOptimize(const std::vector<std::string>& arguments);
int RunInfo(const std::vector<std::string>& arguments);
// The demo's photo: the corpus photo when the shared pictures lie beside the
// source tree, else a picture painted into folder.
std::filesystem::path DemoPicture(const std::filesystem::path& folder);

}  // namespace pictures

// What the module offers, as the object named kPictureCommandsSymbol.
struct PictureCommands {
    int (*optimize)(const std::vector<std::string>& arguments);
    int (*info)(const std::vector<std::string>& arguments);
    std::filesystem::path (*demoPicture)(const std::filesystem::path& folder);
};

inline constexpr const char* kPictureModuleFile = "lumeshot-pictures.so";
inline constexpr const char* kPictureCommandsSymbol = "LumeshotPictureCommands";

// In the tool: the module's commands, loaded on first use. When the module
// cannot be loaded the tool ends, as a program whose library is missing
// does: with exit code 127 and a message that names the file.
const PictureCommands& PictureModule();
