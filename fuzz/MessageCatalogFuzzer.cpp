// The message catalog file. Input: the file's text. Lookups fill their
// inserts into whatever the texts hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "FuzzScratch.h"
#include "common/MessageCatalog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // English, whatever the machine's language.
    ::setenv("LANG", "C", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = lumeshot::fuzz::ScratchFolder();
    std::ofstream(folder / lumeshot::MessageCatalog::kDefaultFileName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    lumeshot::MessageCatalog catalog({folder});
    if (catalog.LoadMessageCatalog() != 0) std::abort();
    // A few keys, with a number and a text to insert; the first line's key
    // is likely among them when the input is a catalog.
    for (unsigned category : {0u, 1u, 2201u}) {
        for (unsigned id : {0u, 1u, 2u}) {
            catalog.LookupMessage(category, id, 42, "text");
        }
    }
    catalog.FreeMessageCatalog();
    return 0;
}
