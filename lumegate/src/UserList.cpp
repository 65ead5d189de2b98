#include "lumegate/UserList.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "UserListFiles.h"
#include "common/FileReplace.h"
#include "common/Md5.h"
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
// no digits gives 0.
int ParseRights(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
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
    if (const auto workFolder = lumeshot::SettingsStore::GetValue("PJUserCfgPath2")) {
        m_strWorkPath = *workFolder + "/UserList";
        m_bWorkFound = FileExists(m_strWorkPath);
    }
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

int CUserList::Load() {
    std::ifstream in(m_strWorkPath, std::ios::binary);
    if (!in) return -1;
    int count = 0;
    std::string line;
    // Whole lines, however long: cutting a long line into pieces would turn
    // its tail into a user of its own.
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.empty()) continue;  // a blank line holds no user
        CUserData user;
        user.m_strName = fields[0];
        if (fields.size() > 1) user.m_strPassword = fields[1];
        if (fields.size() > 2) user.m_nRights = ParseRights(fields[2]);
        if (fields.size() > 3) user.m_strDescription = fields[3];
        m_users.push_back(std::move(user));
        ++count;
    }
    return in.bad() ? -1 : count;
}

bool CUserList::Save() {
    std::string content;
    for (const CUserData& user : m_users) {
        content += user.m_strName + "," + user.m_strPassword + "," + std::to_string(user.m_nRights) + "," +
                   user.m_strDescription + "\r\n";
    }
    if (!lumeshot::WriteFileReplacing(m_strWorkPath, content)) return false;
    if (m_bMirrorSet && m_strMirrorPath != m_strWorkPath) CopyFileOver(m_strWorkPath, m_strMirrorPath);
    return true;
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
