#include "lumegate/UserList.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "UserListFiles.h"
#include "common/Md5.h"
#include "common/Paths.h"
#include "common/SettingsStore.h"

namespace {

// Fields are cut at commas and line ends, and a run of them counts as one
// separator: empty fields vanish and the later ones move forward.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while ((start = line.find_first_not_of(",\r\n", start)) != std::string::npos) {
        const std::size_t end = line.find_first_of(",\r\n", start);
        fields.push_back(line.substr(start, end - start));
        start = end;
    }
    return fields;
}

// Leading blanks and a sign allowed, digits up to the first other character,
// no digits gives 0. Nothing when the value does not fit an int.
std::optional<int> ParseRights(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return std::nullopt;
    return int(value);
}

bool IsBlank(const std::vector<std::string>& fields) {
    for (const std::string& field : fields) {
        if (field.find_first_not_of(" \t\v\f") != std::string::npos) return false;
    }
    return true;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The errors of a list that is not there, as opposed to one that cannot be read.
bool MeansMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

std::optional<std::string> WorkFolder() {
    return lumeshot::SettingsStore::GetValue("PJUserCfgPath2");
}

// ./Config below the current folder, where the suite keeps its list. An
// installed program started from the desktop menu runs in the home folder,
// which has no Config: it keeps one list per user in the suite's
// configuration folder instead.
std::string DefaultWorkPath() {
    std::error_code error;
    if (!lumeshot::RunsInstalled() || std::filesystem::is_directory("Config", error)) return CUserList::kDefaultPath;
    const auto folder = lumeshot::SuiteConfigDirectory() / "Config";
    std::filesystem::create_directories(folder, error);  // a failure shows when the list is saved
    return (folder / "UserList").string();
}

}  // namespace

CUserList::CUserList() {
    LocateFiles();
    m_nLoaded = Load();
}

void CUserList::LocateFiles() {
    if (const auto mirrorFolder = lumeshot::SettingsStore::GetValue("PJUserCfgPath")) {
        m_bMirrorSet = true;
        m_strMirrorPath = *mirrorFolder + "/UserList";
        m_bMirrorFound = FileExists(m_strMirrorPath);
    }
    m_strWorkPath = LocateWorkPath();
    if (WorkFolder()) m_bWorkFound = FileExists(m_strWorkPath);
    if (m_strWorkPath != m_strMirrorPath) SyncCopies();
}

void CUserList::SyncCopies() {
    if (!m_bMirrorFound) {
        if (m_bWorkFound && m_bMirrorSet) CopyFileOver(m_strWorkPath, m_strMirrorPath);
        return;
    }
    if (!m_bWorkFound) {
        CopyFileOver(m_strMirrorPath, m_strWorkPath);
        return;
    }
    const auto mirrorTime = ReadableFileTime(m_strMirrorPath);
    if (!mirrorTime) {
        m_bMirrorFound = false;
        return;
    }
    const auto workTime = ReadableFileTime(m_strWorkPath);
    if (!workTime) {
        m_bWorkFound = false;
        CopyFileOver(m_strMirrorPath, m_strWorkPath);
    } else if (*mirrorTime > *workTime) {
        CopyFileOver(m_strMirrorPath, m_strWorkPath);
    } else if (*workTime > *mirrorTime) {
        CopyFileOver(m_strWorkPath, m_strMirrorPath);
    }
}

std::string CUserList::LocateWorkPath() {
    const auto workFolder = WorkFolder();
    return workFolder ? *workFolder + "/UserList" : DefaultWorkPath();
}

std::vector<CUserData> CUserList::Parse(const std::string& text) {
    std::vector<CUserData> users;
    std::istringstream in(text);
    std::string line;
    // Whole lines, however long: cutting a long line into pieces would turn
    // its tail into a user of its own.
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = SplitFields(line);
        if (IsBlank(fields)) continue;
        CUserData user;
        user.m_strName = fields[0];
        if (fields.size() > 1) user.m_strPassword = fields[1];
        if (fields.size() > 2) {
            // Clamping would turn a damaged value into every right.
            const auto rights = ParseRights(fields[2]);
            if (!rights) continue;
            user.m_nRights = *rights;
        }
        if (fields.size() > 3) user.m_strDescription = fields[3];
        users.push_back(std::move(user));
    }
    return users;
}

int CUserList::Load() {
    m_strReadError.clear();
    errno = 0;
    m_diskText = ReadWholeFile(m_strWorkPath);
    if (!m_diskText) {
        if (!MeansMissing(errno)) m_strReadError = std::strerror(errno);
        return -1;
    }
    const std::vector<CUserData> users = Parse(*m_diskText);
    m_users.insert(m_users.end(), users.begin(), users.end());
    return int(users.size());
}

bool CUserList::Save() {
    std::string content;
    for (const CUserData& user : m_users) {
        content += user.m_strName + "," + user.m_strPassword + "," + std::to_string(user.m_nRights) + "," +
                   user.m_strDescription + "\r\n";
    }
    // The first save in a fresh folder makes ./Config.
    if (!CreateListFolder(m_strWorkPath) || !WriteListFile(m_strWorkPath, content)) return false;
    m_diskText = content;
    if (m_bMirrorSet && m_strMirrorPath != m_strWorkPath) CopyFileOver(m_strWorkPath, m_strMirrorPath);
    return true;
}

bool CUserList::ChangedOnDisk() const {
    errno = 0;
    const auto now = ReadWholeFile(m_strWorkPath);
    if (!now && !MeansMissing(errno)) return true;  // nothing to compare with
    return now != m_diskText;
}

int CUserList::Verify(const std::string& name, const std::string& digest) const {
    if (m_nLoaded <= 0) return -1;
    for (const CUserData& user : m_users) {
        // Only the first name match counts; later namesakes are not tried.
        if (EqualIgnoringCase(user.m_strName, name)) return user.m_strPassword == digest ? user.m_nRights : -1;
    }
    return -1;
}

bool CUserList::NameExists(const std::string& name) const {
    for (const CUserData& user : m_users) {
        if (user.m_strName == name) return true;
    }
    return false;
}

std::string CUserList::MakeDigest(const std::string& password) {
    return lumeshot::Md5::HexUpper(kDigestSalt + password);
}

const CUserData& CUserList::GetAt(int index) const {
    CheckIndex(index);
    return m_users[std::size_t(index)];
}

int CUserList::Add(const CUserData& user) {
    m_users.push_back(user);
    return GetCount() - 1;
}

void CUserList::Replace(int index, const CUserData& user) {
    CheckIndex(index);
    m_users[std::size_t(index)] = user;
}

void CUserList::Remove(int index) {
    CheckIndex(index);
    m_users.erase(m_users.begin() + index);
}

void CUserList::CheckIndex(int index) const {
    if (index < 0 || index >= GetCount()) throw std::invalid_argument("user index out of range");
}
