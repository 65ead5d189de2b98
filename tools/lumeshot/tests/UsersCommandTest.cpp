/*
 * Tests the users command, which keeps a comma-separated user list with a stored password digest,
 * rights and description per line, each line ending in CRLF. Each test runs the built program in a
 * fresh folder that is also the working directory, where the default list is ./Config/UserList.
 * XDG_CONFIG_HOME points at a folder that holds a Lumesuite.ini only when a test writes one to
 * move the list. Passwords go in on stdin. Exit 1 means a refused or failed operation, 2 a usage
 * error with one stderr line; later tests start many adds at once to check that concurrent writers
 * lose no line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "ToolProcess.h"
#include "ToolRunner.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDir.h"

namespace {

using lumeshot::test::ReadFileText;

// The expected digest column for the password 'secret'; several tests build their expected list
// lines from it.
constexpr const char* kSecretDigest = "3E665E38DFBA51AEA0A1A38AEB30362B";  // salted "secret"

// Each test works on its own ./Config/UserList with no suite settings.
class UsersCommandTest : public ::testing::Test {
protected:
    UsersCommandTest() { std::filesystem::create_directory(m_dir / "Config"); }
    std::string Users() const { return ReadFileText(m_dir / "Config/UserList"); }

    lumeshot::test::TempDir m_dir;
    // Members are built in declaration order, so m_dir exists before the environment and working
    // directory point into it, and they are undone in reverse, before the folder goes.
    lumeshot::test::ScopedEnvironment m_config{"XDG_CONFIG_HOME", (m_dir / "config").string()};
    lumeshot::test::ScopedCurrentDirectory m_cwd{m_dir.Path()};
};

TEST_F(UsersCommandTest, AddListVerify) {
    ToolResult result = RunLumeshot({"users", "add", "ann", "--rights", "5"}, "secret\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 0x3 is read as hexadecimal and stored as 3.
    result = RunLumeshot({"users", "add", "Bob", "--rights", "0x3", "--description", "front desk"}, "pw\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Fields are name, digest, rights, description; an empty description still keeps the comma
    // before it.
    EXPECT_EQ(Users(),
              "ann," + std::string(kSecretDigest) + ",5,\r\nBob,3427F3C7D2893BD122DD2C526E8DF508,3,front desk\r\n");

    // Without a subcommand users lists, as the next line expects; the text form is tab-separated.
    EXPECT_EQ(RunLumeshot({"users", "list"}).out, "ann\t5\t\nBob\t3\tfront desk\n");
    EXPECT_EQ(RunLumeshot({"users"}).out, "ann\t5\t\nBob\t3\tfront desk\n");
    EXPECT_EQ(RunLumeshot({"users", "--json"}).out,
              "[{\"name\": \"ann\", \"rights\": 5, \"description\": \"\"}, "
              "{\"name\": \"Bob\", \"rights\": 3, \"description\": \"front desk\"}]\n");

    const struct {
        std::string name, password;
        int exitCode;
        std::string out;
    } verifies[] = {
        {"ann", "secret", 0, "5\n"}, {"ANN", "secret", 0, "5\n"}, {"ann", "Secret", 1, ""},
        {"bob", "pw", 0, "3\n"},     {"nobody", "pw", 1, ""},
    };
    // Names match regardless of letter case, so ANN and bob verify, but passwords do not: Secret
    // fails with exit 1, as does an unknown name, and success prints the rights.
    for (const auto& v : verifies) {
        result = RunLumeshot({"users", "verify", v.name}, v.password + "\n");
        EXPECT_EQ(result.exitCode, v.exitCode) << v.name << " " << v.password;
        EXPECT_EQ(result.out, v.out) << v.name << " " << v.password;
    }
    EXPECT_EQ(RunLumeshot({"users", "verify", "bob", "--json"}, "pw\n").out, "{\"name\": \"bob\", \"rights\": 3}\n");
}

TEST_F(UsersCommandTest, BadAddsChangeNothing) {
    const std::string existing = "ann," + std::string(kSecretDigest) + ",5,\r\n";
    m_dir.Write("Config/UserList", existing);
    // Only the first case exits 1, a well-formed request for an existing name. The rest are usage
    // errors: a comma in name or description would split the line, rights 16 is refused while 5
    // and 0x3 pass, rights or password missing or empty, 21-character password or name, an empty
    // name, --rights on remove, an unknown subcommand and remove without a name.
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
    } cases[] = {
        {{"users", "add", "ann", "--rights", "1"}, "pw\n", 1},  // exact name exists
        {{"users", "add", "a,b", "--rights", "1"}, "pw\n", 2},
        {{"users", "add", "cid", "--rights", "1", "--description", "x, y"}, "pw\n", 2},
        {{"users", "add", "cid", "--rights", "16"}, "pw\n", 2},
        {{"users", "add", "cid"}, "pw\n", 2},
        {{"users", "add", "cid", "--rights", "1"}, "\n", 2},
        {{"users", "add", "cid", "--rights", "1"}, "", 2},
        {{"users", "add", "cid", "--rights", "1"}, std::string(21, 'p') + "\n", 2},
        {{"users", "add", std::string(21, 'n'), "--rights", "1"}, "pw\n", 2},
        {{"users", "add", "", "--rights", "1"}, "pw\n", 2},
        {{"users", "remove", "ann", "--rights", "1"}, "", 2},
        {{"users", "frobnicate", "ann"}, "", 2},
        {{"users", "remove"}, "", 2},
    };
    for (const auto& c : cases) {
        const ToolResult result = RunLumeshot(c.arguments, c.input);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[1] << " " << c.arguments[2];
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // None of the refused calls may have touched the list.
    EXPECT_EQ(Users(), existing);
    // "Ann" differs from "ann" in letter case, so it may be added.
    EXPECT_EQ(RunLumeshot({"users", "add", "Ann", "--rights", "1"}, "pw\n").exitCode, 0);
}

TEST_F(UsersCommandTest, PasswdAndRemoveNeedTheExactName) {
    m_dir.Write("Config/UserList", "ann,A,5,desk\r\nbob,B,2,\r\n");
    // Unlike verify, passwd and remove match the name exactly, so ANN and BOB exit 1.
    EXPECT_EQ(RunLumeshot({"users", "passwd", "ANN"}, "secret\n").exitCode, 1);
    EXPECT_EQ(RunLumeshot({"users", "remove", "BOB"}).exitCode, 1);
    EXPECT_EQ(RunLumeshot({"users", "passwd", "ann"}, "secret\n").exitCode, 0);
    EXPECT_EQ(RunLumeshot({"users", "remove", "bob"}).exitCode, 0);
    // passwd replaced only ann's digest, keeping rights 5 and the description, and bob's line is
    // gone.
    EXPECT_EQ(Users(), "ann," + std::string(kSecretDigest) + ",5,desk\r\n");
}

TEST_F(UsersCommandTest, AMissingListFailsAndTheFirstAddMakesItsFolder) {
    ToolResult result = RunLumeshot({"users", "list"});
    // A missing list is an error for list, and the message names its path.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("./Config/UserList"), std::string::npos);

    // The folder is empty, so it can be removed, and add must then create it.
    std::filesystem::remove(m_dir / "Config");
    result = RunLumeshot({"users", "add", "ann", "--rights", "4"}, "secret\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Users(), "ann," + std::string(kSecretDigest) + ",4,\r\n");
    // The created folder gets owner read, write and search permission only, 0700.
    EXPECT_EQ(std::filesystem::status(m_dir / "Config").permissions(), std::filesystem::perms::owner_all);

    // Only the list's own folder is made: a mistyped folder setting fails with the reason.
    m_dir.Write("config/ORVALE/Lumesuite.ini", "[Lumesuite]\nPJUserCfgPath2=" + (m_dir / "typo/work").string() + "\n");
    result = RunLumeshot({"users", "add", "bob", "--rights", "4"}, "pw\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write"), std::string::npos);
    EXPECT_NE(result.err.find("No such file or directory"), std::string::npos) << result.err;
}

TEST_F(UsersCommandTest, UnreadableListIsNeverOverwritten) {
    // A folder in the list's place cannot be read, like a list without read permission.
    std::filesystem::create_directory(m_dir / "Config/UserList");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"users", "add", "ann", "--rights", "4"}, {"users", "passwd", "ann"}}) {
        const ToolResult result = RunLumeshot(arguments, "pw\n");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("cannot read"), std::string::npos) << result.err;
    }
    // Both commands refuse rather than replace what they could not read.
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "Config/UserList"));
}

TEST_F(UsersCommandTest, FollowsTheConfiguredFolderAndItsMirror) {
    // PJUserCfgPath2 names the folder the list is written to and PJUserCfgPath a second one that
    // receives the same text; ./Config is not used.
    m_dir.Write("config/ORVALE/Lumesuite.ini", "[Lumesuite]\nPJUserCfgPath=" + (m_dir / "mirror").string() +
                                                   "\nPJUserCfgPath2=" + (m_dir / "work").string() + "\n");
    std::filesystem::create_directory(m_dir / "mirror");
    std::filesystem::create_directory(m_dir / "work");
    ASSERT_EQ(RunLumeshot({"users", "add", "ann", "--rights", "4"}, "secret\n").exitCode, 0);
    const std::string expected = "ann," + std::string(kSecretDigest) + ",4,\r\n";
    EXPECT_EQ(ReadFileText(m_dir / "work/UserList"), expected);
    EXPECT_EQ(ReadFileText(m_dir / "mirror/UserList"), expected);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Config/UserList"));
}

// Starts users add for name; it waits for its password.
std::unique_ptr<ToolProcess> StartAdd(const std::string& name) {
    // true gives the process a stdin pipe, so it stays blocked until Write sends the password.
    return std::make_unique<ToolProcess>(std::vector<std::string>{"users", "add", name, "--rights", "4"}, true);
}

// Every writer has read its list before any of them gets the password; each must get through.
void FinishAll(const std::vector<std::unique_ptr<ToolProcess>>& writers) {
    // All passwords are sent before any Wait, so the writers finish concurrently and contend for
    // the list.
    for (const auto& writer : writers) writer->Write("pw\n");
    for (const auto& writer : writers) {
        const ToolResult result = writer->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
}

void ExpectUsers(const std::string& users, const std::vector<std::string>& names) {
    // The trailing comma keeps user1 from matching inside user11, and a line count equal to the
    // names rules out lost or doubled lines.
    for (const std::string& name : names) EXPECT_NE(users.find(name + ","), std::string::npos) << name << "\n" << users;
    EXPECT_EQ(std::count(users.begin(), users.end(), '\n'), std::ssize(names));
}

TEST_F(UsersCommandTest, WritersAtTheSameTimeAllGetThrough) {
    // The list exists but is empty, so each add reads a list rather than creating one.
    m_dir.Write("Config/UserList", "");
    std::vector<std::string> names;
    std::vector<std::unique_ptr<ToolProcess>> writers;
    for (int i = 0; i < 20; ++i) {
        names.push_back("user" + std::to_string(i));
        writers.push_back(StartAdd(names.back()));
    }
    FinishAll(writers);
    ExpectUsers(Users(), names);
}

// The list may be a link to a shared file that others write by its own path.
TEST_F(UsersCommandTest, WritersThroughALinkAndThroughItsTargetAllGetThrough) {
    const auto shared = m_dir.Write("shared/UserList", "");
    // Config/UserList is a symbolic link to the shared file.
    std::filesystem::create_symlink(shared, m_dir / "Config/UserList");
    std::vector<std::string> names;
    std::vector<std::unique_ptr<ToolProcess>> writers;
    for (int i = 0; i < 20; ++i) {
        names.push_back("link" + std::to_string(i));
        writers.push_back(StartAdd(names.back()));
    }
    // The second twenty are spawned after XDG_CONFIG_HOME moves to direct, whose setting makes
    // them open shared/UserList by its own path; the first twenty keep the environment they
    // started with.
    m_dir.Write("direct/ORVALE/Lumesuite.ini", "[Lumesuite]\nPJUserCfgPath2=" + (m_dir / "shared").string() + "\n");
    const lumeshot::test::ScopedEnvironment direct{"XDG_CONFIG_HOME", (m_dir / "direct").string()};
    for (int i = 0; i < 20; ++i) {
        names.push_back("real" + std::to_string(i));
        writers.push_back(StartAdd(names.back()));
    }
    FinishAll(writers);
    ExpectUsers(ReadFileText(shared), names);
    // The link must survive, not be replaced by a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "Config/UserList"));
}

TEST_F(UsersCommandTest, ListShowsStrangeTextsHarmlessly) {
    m_dir.Write("Config/UserList",
                "a\x1b]0;owned\x07"
                "b,A,1,tab\there\r\n"
                "caf\xc3\xa9,B,2,\xff\xfeok\xc3\r\n"
                "\xed\xa0\x80s,C,4,\xe4\xb8\xad\x7f\r\n");
    // The plain listing turns control bytes such as escape, bell, tab and DEL into '?', passing
    // other bytes through unchanged.
    EXPECT_EQ(RunLumeshot({"users", "list"}).out,
              "a?]0;owned?b\t1\ttab?here\n"
              "caf\xc3\xa9\t2\t\xff\xfeok\xc3\n"
              "\xed\xa0\x80s\t4\t\xe4\xb8\xad?\n");
    const std::string replacement = "\xef\xbf\xbd";
    EXPECT_EQ(RunLumeshot({"users", "list", "--json"}).out,
              "[{\"name\": \"a\\u001b]0;owned\\u0007b\", \"rights\": 1, \"description\": \"tab\\there\"}, "
              "{\"name\": \"caf\xc3\xa9\", \"rights\": 2, \"description\": \"" +
                  replacement + replacement + "ok" + replacement +
                  "\"}, "
                  "{\"name\": \"" +
                  replacement + replacement + replacement +
                  "s\", \"rights\": 4, \"description\": \"\xe4\xb8\xad\x7f\"}]\n");
}

}  // namespace
