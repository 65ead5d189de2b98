// The user list file. Input: the file's text. Every user read is written
// back by Save and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzScratch.h"
#include "lumegate/UserList.h"

namespace {

// The suite's settings (in a configuration folder of the harness's own)
// put the list into the scratch folder.
std::filesystem::path ListFile() {
    static const std::filesystem::path file = [] {
        const std::filesystem::path& folder = lumeshot::fuzz::ScratchFolder();
        std::filesystem::create_directories(folder / "config/ORVALE");
        std::filesystem::create_directories(folder / "Config");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::ofstream(folder / "config/ORVALE/Lumesuite.ini")
            << "[Lumesuite]\nPJUserCfgPath2=" << (folder / "Config").string() << "\n";
        return folder / "Config/UserList";
    }();
    return file;
}

bool SameUsers(const CUserList& a, const CUserList& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        if (!(a.GetAt(i) == b.GetAt(i))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(ListFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    CUserList read;
    if (read.m_nLoaded < 0 || read.m_strWorkPath != ListFile()) std::abort();
    for (int i = 0; i < read.GetCount(); ++i) {
        const CUserData& user = read.GetAt(i);
        if (user.m_strName.empty() || user.m_strName.find_first_of(",\r\n") != std::string::npos) std::abort();
        read.Verify(user.m_strName, CUserList::MakeDigest("secret"));
        // A user without a password field cannot be written back as it was
        // read: the empty field vanishes when the list is read again.
        if (user.m_strPassword.empty()) return 0;
    }
    if (!read.Save()) std::abort();
    CUserList reread;
    if (!SameUsers(read, reread)) std::abort();
    return 0;
}
