#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lumegate/UserData.h"

// The users who may log in to the suite's tools, read from the user list file
// when the object is created. A second copy (the mirror) may live in another
// folder; the newer of the two wins when the list is opened. Edits stay in
// memory until Save. Writers hold a UserListLock around what they read and
// write; the list holds password digests, so a new file is readable by its
// owner only.
class CUserList {
public:
    static constexpr const char* kDefaultPath = "./Config/UserList";
    // Part of the file format: digests made with any other salt never verify.
    static constexpr const char* kDigestSalt = "90817263";

    // Locates the working and mirror files, brings them in step and loads.
    CUserList();

    // The working file's path as the suite settings give it.
    static std::string LocateWorkPath();

    // The users of a list file's text, one per line. A line holding nothing
    // but blanks and commas holds no user; a malformed line (a rights value
    // that does not fit an int) is skipped.
    static std::vector<CUserData> Parse(const std::string& text);

    // Appends the users of the working file; the count, or -1 when the file
    // is missing or cannot be read.
    int Load();
    // Writes every user to the working file, then refreshes the mirror. The
    // old file is replaced only once the new one is complete; a missing
    // folder of the working file is made (owner only). False when the working
    // file could not be written (errno tells why).
    bool Save();
    // True when the working file exists but could not be read: saving would
    // replace users that were never seen.
    bool IsUnreadable() const { return !m_strReadError.empty(); }
    // True when the working file differs from what the last Load or Save saw
    // (or cannot be read now): another writer got there first.
    bool ChangedOnDisk() const;

    // The rights of the first user whose name matches ignoring letter case,
    // when the digest matches exactly; else -1.
    int Verify(const std::string& name, const std::string& digest) const;
    // Exact comparison, letter case included.
    bool NameExists(const std::string& name) const;
    static std::string MakeDigest(const std::string& password);

    int GetCount() const { return int(m_users.size()); }
    // Indices outside 0..count-1 throw std::invalid_argument.
    const CUserData& GetAt(int index) const;
    int Add(const CUserData& user);
    void Replace(int index, const CUserData& user);
    void Remove(int index);

    // Set once at creation: users read then, or -1 when the file was unreadable.
    int m_nLoaded = -1;
    std::string m_strWorkPath = kDefaultPath;
    std::string m_strMirrorPath = kDefaultPath;
    bool m_bWorkFound = false;
    bool m_bMirrorFound = false;
    bool m_bMirrorSet = false;
    // Why the last Load could not read an existing working file; empty when it could.
    std::string m_strReadError;

private:
    void LocateFiles();
    void SyncCopies();
    void CheckIndex(int index) const;

    std::vector<CUserData> m_users;
    // The working file as the last Load or Save saw it; nothing when it was missing.
    std::optional<std::string> m_diskText;
};
