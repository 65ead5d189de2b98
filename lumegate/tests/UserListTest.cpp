/*
 * Tests CUserList's parsing, saving, digests and index checks, its syncing of the working list
 * with a mirror, the file modes it leaves, and UserListLock. Each test runs with its current
 * folder and XDG_CONFIG_HOME inside a fresh temporary folder. With no settings, the list therefore
 * lives at ./Config/UserList, and Settings() writes the suite's ini under that folder.
 * Constructing a CUserList locates the files, syncs the copies and loads in one step. Tests
 * therefore set up files and times first and check the outcome afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "lumegate/UserList.h"
#include "lumegate/UserListLock.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"
#include "testsupport/Wait.h"

namespace {

namespace fs = std::filesystem;
using lumeshot::test::ReadFileText;
using lumeshot::test::ScopedCurrentDirectory;
using lumeshot::test::ScopedEnvironment;
using lumeshot::test::TempDir;

constexpr const char* kSecretDigest = "3E665E38DFBA51AEA0A1A38AEB30362B";  // "secret"

// Each test runs in its own folder with its own suite settings.
class UserListTest : public ::testing::Test {
protected:
    // The suite settings file. LocateFiles reads PJUserCfgPath as the mirror folder and
    // PJUserCfgPath2 as the working folder.
    void Settings(const std::string& lines) { m_dir.Write("config/ORVALE/Lumesuite.ini", "[Lumesuite]\n" + lines); }
    fs::path WriteList(const std::string& relative, const std::string& text) { return m_dir.Write(relative, text); }
    // Sets the last-write time to a whole second in the past plus some milliseconds.
    void SetTime(const fs::path& file, std::chrono::milliseconds sinceBase) {
        using namespace std::chrono;
        // Floors to a whole second one hour back, so offsets below 1000 ms stay in the same
        // second. ReadableFileTime keeps only seconds, so 100 ms and 900 ms both read as base,
        // while 2000 ms reads as base plus 2.
        const auto base = floor<seconds>(system_clock::now()) - hours(1);
        fs::last_write_time(file, file_clock::from_sys(base + sinceBase));
    }

    TempDir m_dir;
    ScopedEnvironment m_config{"XDG_CONFIG_HOME", (m_dir / "config").string()};
    ScopedCurrentDirectory m_cwd{m_dir.Path()};
};

TEST_F(UserListTest, LinesLoadByTheFieldRules) {
    const std::string longDescription(3000, 'd');
    // In carol,,7,x the empty field vanishes, so 7 becomes the password and x the rights, which
    // strtol reads as 0. In eve's line, " -12abc" reads as -12: past the blank, up to the letters.
    // 2147483648 and -2147483649 fall outside int, so their lines are dropped, while pia's INT_MIN
    // fits.
    const struct {
        std::string file;
        std::vector<CUserData> users;
    } cases[] = {
        {"ann," + std::string(kSecretDigest) + ",5,\r\n", {{"ann", kSecretDigest, 5, ""}}},
        {"dan,D1,3,has, a comma\r\n", {{"dan", "D1", 3, "has"}}},
        {"carol,,7,x\r\n", {{"carol", "7", 0, ""}}},
        {"eve,E, -12abc,ok\nfay,F,2147483647,\n", {{"eve", "E", -12, "ok"}, {"fay", "F", 2147483647, ""}}},
        {"gus,G,48,\r\n\r\n,,\r\nhal\r\n", {{"gus", "G", 48, ""}, {"hal", "", 0, ""}}},
        // Blank lines hold no user.
        {"   \r\n\t \n  , \t,\r\nivy,I,1,\n", {{"ivy", "I", 1, ""}}},
        // A rights value beyond an int makes its line malformed, not all-powerful.
        {"max,M,99999999999999999999,\r\nned,N,2147483648,\r\nola,O,-2147483649,x\r\npia,P,-2147483648,\r\n",
         {{"pia", "P", -2147483647 - 1, ""}}},
        {"ida,I,1," + longDescription + "\r\n", {{"ida", "I", 1, longDescription}}},
        {"", {}},
    };
    // Each case rewrites the file before a fresh list loads it, so cases share no users.
    for (const auto& c : cases) {
        WriteList("Config/UserList", c.file);
        const CUserList list;
        EXPECT_EQ(list.m_nLoaded, int(c.users.size())) << c.file;
        // ASSERT stops a case whose count is wrong before GetAt would throw.
        ASSERT_EQ(list.GetCount(), int(c.users.size())) << c.file;
        for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetAt(i), c.users[std::size_t(i)]) << c.file;
    }
}

TEST_F(UserListTest, SaveWritesCrLfLinesThatReloadTheSame) {
    fs::create_directory(m_dir / "Config");
    CUserList list;
    // -1 because there is no list file yet: the folder alone is not a list.
    EXPECT_EQ(list.m_nLoaded, -1);
    list.Add({"ann", kSecretDigest, 5, ""});
    list.Add({"bob", "B", 37, "front desk, level 2"});
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadFileText(m_dir / "Config/UserList"),
              "ann," + std::string(kSecretDigest) + ",5,\r\nbob,B,37,front desk, level 2\r\n");
    // Nothing but the list is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "Config"), fs::directory_iterator()), 1);

    const CUserList reloaded;
    ASSERT_EQ(reloaded.GetCount(), 2);
    EXPECT_EQ(reloaded.GetAt(0), (CUserData{"ann", kSecretDigest, 5, ""}));
    // Save writes the description's comma as it is, and SplitFields cuts there on reload, so
    // "front desk, level 2" comes back as "front desk".
    EXPECT_EQ(reloaded.GetAt(1), (CUserData{"bob", "B", 37, "front desk"}));
}

TEST_F(UserListTest, TheFirstSaveMakesTheMissingConfigFolderForTheOwnerOnly) {
    CUserList list;
    // The value from DefaultWorkPath, given while the Config folder does not exist yet.
    EXPECT_EQ(list.m_strWorkPath, "./Config/UserList");
    list.Add({"ann", kSecretDigest, 5, ""});
    ASSERT_TRUE(list.Save());
    // CreateListFolder asks for mode 0700, so the owner gets everything and the group and others
    // get nothing.
    EXPECT_EQ(fs::status(m_dir / "Config").permissions(), fs::perms::owner_all);
    EXPECT_EQ(CUserList().GetCount(), 1);

    // A folder above the list's own is never made.
    list.m_strWorkPath = (m_dir / "missing/Config/UserList").string();
    // mkdir makes only the last folder, so a missing parent fails with ENOENT, and errno still
    // holds that after Save returns.
    EXPECT_FALSE(list.Save());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

TEST_F(UserListTest, VerifyMatchesNamesIgnoringCaseAndDigestsExactly) {
    const std::string lower = "3ecec1a689d2592cda4af04541121372";
    WriteList("Config/UserList", "alice," + std::string(kSecretDigest) + ",4,\r\nbob," + kSecretDigest +
                                     ",1,\r\nBob,74A420B5A4705C9606D1AF448E9AD70A,2,\r\ncarl," + lower + ",4,\r\n");
    const CUserList list;
    EXPECT_EQ(list.Verify("Alice", CUserList::MakeDigest("secret")), 4);
    EXPECT_EQ(list.Verify("alice", CUserList::MakeDigest("Secret")), -1);
    EXPECT_EQ(list.Verify("nobody", CUserList::MakeDigest("secret")), -1);
    EXPECT_EQ(list.Verify("carl", CUserList::MakeDigest("secret")), -1);  // a lower-case digest never matches
    // BOB reaches bob first; Bob's own (empty) password is never tried.
    EXPECT_EQ(list.Verify("BOB", CUserList::MakeDigest("secret")), 1);
    // Bob reaches bob first under case folding, and bob's digest is not the empty password's, so
    // -1 even though Bob's own line would match.
    EXPECT_EQ(list.Verify("Bob", CUserList::MakeDigest("")), -1);
    EXPECT_TRUE(list.NameExists("Bob"));
    EXPECT_TRUE(list.NameExists("bob"));
    // NameExists compares exactly, and BOB is neither of the two spellings.
    EXPECT_FALSE(list.NameExists("BOB"));
}

TEST_F(UserListTest, DigestIsSaltedUpperCaseMd5) {
    EXPECT_EQ(CUserList::MakeDigest("secret"), kSecretDigest);
    EXPECT_EQ(CUserList::MakeDigest(""), "74A420B5A4705C9606D1AF448E9AD70A");
}

TEST_F(UserListTest, EmptyListVerifiesNobody) {
    WriteList("Config/UserList", "");
    CUserList list;
    // An empty file loads 0 users. Verify refuses whenever m_nLoaded is 0 or less, even after an
    // Add.
    EXPECT_EQ(list.m_nLoaded, 0);
    list.Add({"ann", kSecretDigest, 5, ""});  // edits do not count as loaded
    EXPECT_EQ(list.Verify("ann", kSecretDigest), -1);
}

TEST_F(UserListTest, IndexOutsideTheListThrows) {
    CUserList list;
    list.Add({"ann", "A", 1, ""});
    // With one user, index 1 fails the upper bound of CheckIndex and -1 fails the lower bound.
    EXPECT_THROW(list.GetAt(1), std::invalid_argument);
    EXPECT_THROW(list.Replace(-1, {}), std::invalid_argument);
    EXPECT_THROW(list.Remove(1), std::invalid_argument);
    list.Remove(0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(UserListTest, MirrorAloneIsCopiedToTheDefaultList) {
    Settings("PJUserCfgPath=" + (m_dir / "mirror").string() + "\n");
    WriteList("mirror/UserList", "mia,M,4,\r\n");
    WriteList("Config/UserList", "old,O,4,\r\n");
    // With no PJUserCfgPath2 set, m_bWorkFound stays false even though the default list exists.
    // SyncCopies therefore copies the mirror over it without comparing times.
    const CUserList list;
    EXPECT_TRUE(list.m_bMirrorSet);
    EXPECT_EQ(list.m_strWorkPath, "./Config/UserList");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).m_strName, "mia");
    EXPECT_EQ(ReadFileText(m_dir / "Config/UserList"), "mia,M,4,\r\n");
}

TEST_F(UserListTest, NewerCopyWinsAndEqualTimesCopyNothing) {
    Settings("PJUserCfgPath=" + (m_dir / "mirror").string() + "\nPJUserCfgPath2=" + (m_dir / "work").string() + "\n");
    using std::chrono::milliseconds;
    const struct {
        milliseconds mirrorTime, workTime;
        std::string expectedBoth;  // empty: each keeps its own
    } cases[] = {
        {milliseconds(2000), milliseconds(900), "mirror,M,1,\r\n"},
        {milliseconds(100), milliseconds(1000), "work,W,2,\r\n"},
        {milliseconds(100), milliseconds(900), ""},  // the same whole second
    };
    for (const auto& c : cases) {
        // Both files are rewritten in each case, because an earlier case copied one over the
        // other.
        const fs::path mirror = WriteList("mirror/UserList", "mirror,M,1,\r\n");
        const fs::path work = WriteList("work/UserList", "work,W,2,\r\n");
        SetTime(mirror, c.mirrorTime);
        SetTime(work, c.workTime);
        const CUserList list;
        const std::string expectedWork = c.expectedBoth.empty() ? "work,W,2,\r\n" : c.expectedBoth;
        EXPECT_EQ(ReadFileText(work), expectedWork);
        EXPECT_EQ(ReadFileText(mirror), c.expectedBoth.empty() ? "mirror,M,1,\r\n" : c.expectedBoth);
        // The first loaded user is the name before the first comma of the working file.
        EXPECT_EQ(list.GetAt(0).m_strName + ",", expectedWork.substr(0, expectedWork.find(',') + 1));
    }
}

TEST_F(UserListTest, WorkingListFillsAMissingMirrorAndSaveKeepsBothEqual) {
    Settings("PJUserCfgPath=" + (m_dir / "mirror").string() + "\nPJUserCfgPath2=" + (m_dir / "work").string() + "\n");
    fs::create_directory(m_dir / "mirror");
    WriteList("work/UserList", "wes,W,2,\r\n");
    CUserList list;
    // There is no mirror file yet, so opening the list copies the working list into the mirror.
    EXPECT_EQ(ReadFileText(m_dir / "mirror/UserList"), "wes,W,2,\r\n");

    list.Add({"max", "X", 8, "new"});
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadFileText(m_dir / "work/UserList"), "wes,W,2,\r\nmax,X,8,new\r\n");
    // Save copies to the mirror whenever a mirror is set and its path differs from the working
    // one.
    EXPECT_EQ(ReadFileText(m_dir / "mirror/UserList"), ReadFileText(m_dir / "work/UserList"));
    // The copy is as new as its source, so the next open copies nothing back.
    EXPECT_EQ(fs::last_write_time(m_dir / "mirror/UserList"), fs::last_write_time(m_dir / "work/UserList"));
}

TEST_F(UserListTest, SameFolderForBothNeedsNoCopy) {
    Settings("PJUserCfgPath=" + (m_dir / "one").string() + "\nPJUserCfgPath2=" + (m_dir / "one").string() + "\n");
    WriteList("one/UserList", "uno,U,4,\r\n");
    CUserList list;
    // With equal paths, SyncCopies and the copy after Save are both skipped.
    EXPECT_EQ(list.m_strWorkPath, list.m_strMirrorPath);
    EXPECT_EQ(list.GetCount(), 1);
    list.Add({"dos", "D", 4, ""});
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadFileText(m_dir / "one/UserList"), "uno,U,4,\r\ndos,D,4,\r\n");
}

TEST_F(UserListTest, SaveKeepsALinkedListALinkAndItsPermissions) {
    const fs::path shared = WriteList("shared/UserList", "old,O,1,\r\n");
    // The shared file gets mode 0640 before the link to it is made.
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_directory(m_dir / "Config");
    fs::create_symlink(shared, m_dir / "Config/UserList");
    CUserList list;
    list.Add({"new", "N", 2, ""});
    ASSERT_TRUE(list.Save());
    EXPECT_TRUE(fs::is_symlink(m_dir / "Config/UserList"));
    EXPECT_EQ(ReadFileText(shared), "old,O,1,\r\nnew,N,2,\r\n");
    EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(UserListTest, NewListsAreForTheOwnerOnlyAndExistingOnesKeepTheirMode) {
    Settings("PJUserCfgPath=" + (m_dir / "mirror").string() + "\nPJUserCfgPath2=" + (m_dir / "work").string() + "\n");
    fs::create_directory(m_dir / "mirror");
    fs::create_directory(m_dir / "work");
    // Under umask 022 a plain 0666 create would give 0644, so owner-only below shows that the
    // list's own mode applied.
    const mode_t oldMask = ::umask(022);
    CUserList list;
    list.Add({"ann", kSecretDigest, 5, ""});
    const bool saved = list.Save();
    ::umask(oldMask);
    ASSERT_TRUE(saved);
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(fs::status(m_dir / "work/UserList").permissions(), ownerOnly);
    EXPECT_EQ(fs::status(m_dir / "mirror/UserList").permissions(), ownerOnly);

    // A mirror that the working list fills when the list is opened is new too.
    fs::remove(m_dir / "mirror/UserList");
    // The reopen fills the missing mirror through CopyFileOver, which writes with the new-list
    // mode.
    const CUserList reopened;
    EXPECT_EQ(fs::status(m_dir / "mirror/UserList").permissions(), ownerOnly);

    const auto shared = ownerOnly | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(m_dir / "work/UserList", shared);
    list.Add({"bob", "B", 1, ""});
    ASSERT_TRUE(list.Save());
    // An existing working list keeps the mode it had, here 0644.
    EXPECT_EQ(fs::status(m_dir / "work/UserList").permissions(), shared);
}

TEST_F(UserListTest, AListThatExistsButCannotBeReadSaysWhy) {
    // A folder in the list's place cannot be read, like a list without read permission.
    fs::create_directories(m_dir / "Config/UserList");
    const CUserList unreadable;
    EXPECT_EQ(unreadable.m_nLoaded, -1);
    EXPECT_TRUE(unreadable.IsUnreadable());
    // A folder opens read-only, but the read then fails with EISDIR. That is not a missing-file
    // errno, so a read error is recorded.
    EXPECT_EQ(unreadable.m_strReadError, std::strerror(EISDIR));

    fs::remove(m_dir / "Config/UserList");
    const CUserList missing;
    EXPECT_EQ(missing.m_nLoaded, -1);
    // ENOENT counts as missing, so no read error is recorded.
    EXPECT_FALSE(missing.IsUnreadable());
}

TEST_F(UserListTest, ChangedOnDiskSeesOtherWritersOnly) {
    fs::create_directory(m_dir / "Config");
    const struct {
        std::optional<std::string> before;  // nothing: no list
        std::optional<std::string> after;
        bool changed;
    } cases[] = {
        {"ann,A,1,\r\n", "ann,A,1,\r\n", false},
        {"ann,A,1,\r\n", "ann,A,1,\r\nbob,B,2,\r\n", true},
        {"ann,A,1,\r\n", std::nullopt, true},
        {std::nullopt, std::nullopt, false},
        {std::nullopt, "", true},
    };
    for (const auto& c : cases) {
        fs::remove(m_dir / "Config/UserList");
        if (c.before) WriteList("Config/UserList", *c.before);
        CUserList list;
        fs::remove(m_dir / "Config/UserList");
        if (c.after) WriteList("Config/UserList", *c.after);
        EXPECT_EQ(list.ChangedOnDisk(), c.changed) << c.before.value_or("-") << " " << c.after.value_or("-");
        // The list's own save is what it knows of the file.
        list.Add({"cid", "C", 3, ""});
        ASSERT_TRUE(list.Save());
        // Save stores what it wrote as the known disk text, so its own write does not count as a
        // change.
        EXPECT_FALSE(list.ChangedOnDisk());
    }
}

TEST_F(UserListTest, OneWriterAtATimeHoldsTheLock) {
    fs::create_directory(m_dir / "Config");
    // Held in a unique_ptr so the first lock can be released mid-test by reset.
    auto first = std::make_unique<lumeshot::UserListLock>(CUserList::LocateWorkPath());
    ASSERT_TRUE(first->IsLocked()) << first->Error();
    EXPECT_EQ(first->LockPath(), "./Config/UserList.lock");
    std::atomic<bool> secondLocked{false};
    std::thread second([&] {
        const lumeshot::UserListLock lock(CUserList::LocateWorkPath());
        secondLocked = lock.IsLocked();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // flock with LOCK_EX blocks while the first lock is held, so the second thread has not
    // reported a lock.
    EXPECT_FALSE(secondLocked);
    first.reset();
    // Releasing the first lock closes its descriptor, which lets the second thread's flock return.
    EXPECT_TRUE(lumeshot::test::WaitUntil([&] { return secondLocked.load(); }));
    second.join();

    // The lock of a link lies beside the file the link names.
    const auto shared = WriteList("shared/UserList", "");
    fs::create_symlink(shared, m_dir / "Config/Linked");
    // LinkTarget resolves the link, so writers through the link and through the file meet at one
    // lock file.
    EXPECT_EQ(lumeshot::UserListLock("./Config/Linked").LockPath(), fs::canonical(shared).string() + ".lock");

    // The list's own folder is made for a first save, owner only; a folder above it never is.
    EXPECT_TRUE(lumeshot::UserListLock((m_dir / "fresh/UserList").string()).IsLocked());
    // The constructor made the missing fresh folder with mode 0700.
    EXPECT_EQ(fs::status(m_dir / "fresh").permissions(), fs::perms::owner_all);
    const lumeshot::UserListLock nowhere((m_dir / "missing/deeper/UserList").string());
    EXPECT_FALSE(nowhere.IsLocked());
    // Only the last folder is made, so the open fails with ENOENT and the error text is kept.
    EXPECT_EQ(nowhere.Error(), std::strerror(ENOENT));
}

}  // namespace
