/*
 * Tests IniProfile against Windows profile rules. Section and key names match without regard to
 * case, and spaces and quotes around values are trimmed. Numbers are read from their leading
 * digits and capped. Of repeated sections and keys, only the first counts. Writing edits the file
 * one key at a time in place, keeping comments, blank lines and order, and a batch write gives the
 * same file.
 */
#include <gtest/gtest.h>

#include "common/IniProfile.h"
#include "testsupport/TempDir.h"

namespace {

using lumeshot::IniProfile;
using lumeshot::test::ReadFileText;
using lumeshot::test::TempDir;

TEST(IniProfile, ReadsWithWindowsRules) {
    TempDir dir;
    const auto file = dir.Write("MAILSET.INI",
                                "[Mail Server]\r\n"
                                "  SMTP Server = mail.example.org \r\n"
                                "Quoted=\"  spaced  \"\r\n"
                                "Number=42abc\r\n"
                                "Huge=99999999999999999999\r\n"
                                "; Hidden=1\r\n"
                                "[Other]\r\n"
                                "SMTP Server=other\r\n");
    // Spaces around the key and the value are dropped, so " SMTP Server = mail.example.org " is
    // found as "smtp server".
    EXPECT_EQ(IniProfile::GetString(file, "mail server", "smtp server", "x"), "mail.example.org");
    // One pair of enclosing quotes is removed and the spaces inside it are kept.
    EXPECT_EQ(IniProfile::GetString(file, "Mail Server", "Quoted", "x"), "  spaced  ");
    // Spaces inside a key name matter: "SMTPServer" is a different key.
    EXPECT_EQ(IniProfile::GetString(file, "Mail Server", "SMTPServer", "default"), "default");
    // A line starting with ';' is a comment, not a key named "; Hidden".
    EXPECT_EQ(IniProfile::GetString(file, "Mail Server", "; Hidden", "default"), "default");
    EXPECT_EQ(IniProfile::GetString(file, "Missing", "SMTP Server", "default"), "default");
    EXPECT_EQ(IniProfile::GetInt(file, "Mail Server", "Number", 7), 42);
    // A value with no leading digits reads as 0, not as the default; only a missing key gives 7.
    EXPECT_EQ(IniProfile::GetInt(file, "Mail Server", "SMTP Server", 7), 0);
    EXPECT_EQ(IniProfile::GetInt(file, "Mail Server", "Absent", 7), 7);
    // A number too large for int is capped at 2147483647.
    EXPECT_EQ(IniProfile::GetInt(file, "Mail Server", "Huge", 7), 2147483647);
    EXPECT_EQ(IniProfile::GetString(dir / "none.ini", "A", "B", "d"), "d");
}

TEST(IniProfile, OneReadAnswersManyKeysWithTheSameRules) {
    TempDir dir;
    const auto file = dir.Write("MAILSET.INI",
                                "Orphan=before any section\r\n"
                                "[Mail]\r\n"
                                "Key=first\r\n"
                                "KEY=second\r\n"
                                "Number=12\r\n"
                                "[Other]\r\n"
                                "Key=other\r\n"
                                "[mail]\r\n"
                                "Key=repeated section\r\n"
                                "Late=in the repeated section\r\n");
    const IniProfile ini(file);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"MAIL", "key", "first"},  {"Other", "Key", "other"}, {"Mail", "Late", "default"},
        {"", "Orphan", "default"}, {"Mail", "Number", "12"},  {"Missing", "Key", "default"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.String(c.section, c.key, "default"), c.value) << c.section << "/" << c.key;
        // The file read for one key answers the same.
        EXPECT_EQ(IniProfile::GetString(file, c.section, c.key, "default"), c.value) << c.section << "/" << c.key;
    }
    EXPECT_EQ(ini.Int("mail", "number", 7), 12);
    EXPECT_EQ(ini.Int("mail", "absent", 7), 7);
    // A profile made from a missing file answers every key with its default.
    EXPECT_EQ(IniProfile(dir / "none.ini").String("A", "B", "d"), "d");
}

TEST(IniProfile, WritesKeyByKeyKeepingTheRest) {
    TempDir dir;
    const auto file = dir.Write("a.ini", "; settings\r\n[One]\r\nA=1\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n");
    // Rewriting keeps the key's place but spells its name as the caller gave it: "A=1" becomes
    // "a=10".
    EXPECT_TRUE(IniProfile::WriteString(file, "one", "a", "10"));
    // A new key goes after the section's last key, before the blank line that ends it.
    EXPECT_TRUE(IniProfile::WriteString(file, "One", "New Key", "x y"));
    // Passing no value deletes the key and leaves its section header.
    EXPECT_TRUE(IniProfile::WriteString(file, "Two", "C", std::nullopt));
    // A section that does not exist is added at the end of the file.
    EXPECT_TRUE(IniProfile::WriteString(file, "Three", "D", "4"));
    EXPECT_EQ(ReadFileText(file),
              "; settings\r\n[One]\r\na=10\r\nB=2\r\nNew Key=x y\r\n\r\n[Two]\r\n[Three]\r\nD=4\r\n");

    // Many keys at once give the file that key by key gives.
    const auto batch = dir.Write("b.ini", "; settings\r\n[One]\r\nA=1\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n");
    // C is not deleted in this batch, so it stays; otherwise the result matches the key-by-key
    // writes.
    EXPECT_TRUE(IniProfile::WriteStrings(batch, {{"one", "a", "10"}, {"One", "New Key", "x y"}, {"Three", "D", "4"}}));
    EXPECT_EQ(ReadFileText(batch),
              "; settings\r\n[One]\r\na=10\r\nB=2\r\nNew Key=x y\r\n\r\n[Two]\r\nC=3\r\n[Three]\r\nD=4\r\n");
}

TEST(IniProfile, CreatesFileAndReportsUnwritableFolder) {
    TempDir dir;
    EXPECT_TRUE(IniProfile::WriteString(dir / "new.ini", "S", "K", "V"));
    EXPECT_EQ(ReadFileText(dir / "new.ini"), "[S]\r\nK=V\r\n");
    // A missing folder is not created, and the write reports failure.
    EXPECT_FALSE(IniProfile::WriteString(dir / "missing" / "x.ini", "S", "K", "V"));
}

}  // namespace
