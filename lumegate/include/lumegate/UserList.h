#pragma once

#include <string>
#include <vector>

#include "lumegate/UserData.h"

// The users who may log in to the suite's tools, read from the user list file
// when the object is created. A second copy (the mirror) may live in another
// folder; the newer of the two wins when the list is opened. Edits stay in
// memory until Save.
class CUserList {
public:
    static constexpr const char* kDefaultPath = "./Config/UserList";
    // Part of the file format: digests made with any other salt never verify.
    static constexpr const char* kDigestSalt = "90817263";

    // Locates the working and mirror files, brings them in step and loads.
    CUserList();

    // Appends one user per line of the working file; the count, or -1 when
    // the file cannot be read.
    int Load();
    // Writes every user to the working file, then refreshes the mirror. The
    // old file is replaced only once the new one is complete. False when the
    // working file could not be written (the dialogs ignore this, so their
    // changes are then lost without a word).
    bool Save();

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

private:
    void LocateFiles();
    void SyncCopies();
    void CheckIndex(int index) const;

    std::vector<CUserData> m_users;
};
