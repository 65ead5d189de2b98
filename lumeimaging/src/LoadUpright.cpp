/*
 * Reads a file's facts, loads its picture and turns it upright by the stored orientation.
 */
#include "lumeimaging/LoadUpright.h"

namespace lumeimaging {

int LoadUpright(const std::filesystem::path& file, Picture& picture, FileInfo& info) {
    FileInfo facts;
    if (const int error = ReadFileInfo(file, facts)) return error;
    // Works on locals, so picture and info change only when every step succeeds.
    Picture loaded;
    if (const int error = loaded.LoadFile(file)) return error;
    if (const int error = loaded.TurnUpright(facts.orientation)) return error;
    picture = loaded;
    info = facts;
    return kKitOk;
}

}  // namespace lumeimaging
