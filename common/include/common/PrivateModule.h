#pragma once

#include <string>

namespace lumeshot {

// A part of the suite that a program loads only when it needs it, so that
// everything else starts without it and the libraries behind it. Modules lie
// beside the suite's own libraries (lib/lumeshot when installed, lib/ in a
// build tree), so they are found with no search path, as the programs find
// the libraries. Returns the address of symbol in the module file, or nullptr
// with error saying which file failed and why (missing, damaged, lacking the
// symbol). A loaded module stays loaded.
void* FindModuleSymbol(const std::string& moduleFile, const char* symbol, std::string& error);

}  // namespace lumeshot
