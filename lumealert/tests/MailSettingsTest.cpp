#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include "TestDestination.h"
#include "common/IniProfile.h"
#include "lumealert/MailSettings.h"
#include "testsupport/TempDir.h"

namespace {

using lumeshot::IniProfile;
using lumeshot::test::ReadFileText;
using lumeshot::test::TempDir;

TEST(MailSettings, DefaultsWithoutAFile) {
    TempDir dir;
    CMailSettings settings(dir / "MAILSET.INI");
    settings.ReadMailIni();
    EXPECT_EQ(settings.m_nLampTime, 1950);
    EXPECT_EQ(settings.m_nFilterTime, 100);
    EXPECT_EQ(settings.m_nSendMail, 0);
    EXPECT_EQ(settings.DestinationCount(), 0);
    EXPECT_EQ(settings.m_strSmtpServer, "");
    EXPECT_EQ(settings.m_strMessage.front(), "Cover Error !!!");
    EXPECT_EQ(settings.m_strMessage[6], "Cooling Error !!!");
    EXPECT_EQ(settings.m_strMessage[9], "Disconnected !!!");
    EXPECT_EQ(settings.m_strMessage.back(), "Filter Time Alarm !!!");
    // A new destination starts with every notice ticked.
    EXPECT_EQ(settings.m_stMailAddr[0].NoticeSummary(), "All");
    EXPECT_FALSE(std::filesystem::exists(dir / "MAILSET.INI"));
}

TEST(MailSettings, ReadIfChangedReadsOnlyAnotherVersionOfTheFile) {
    TempDir dir;
    const auto file = dir.Write("MAILSET.INI", "[MAIL INFOMATION]\r\nLamp Time=100\r\n");
    CMailSettings settings(file);
    settings.ReadMailIniIfChanged();
    EXPECT_EQ(settings.m_nLampTime, 100);

    // Each row changes the file (or not) after the settings were changed in
    // memory: a reread shows as the file's value.
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    const struct {
        const char* what;
        std::function<void()> change;
        int lampTime;
    } steps[] = {
        {"unchanged", [] {}, 7},
        {"replaced", [&] { dir.Write("MAILSET.INI", "[MAIL INFOMATION]\r\nLamp Time=200\r\n"); }, 200},
        {"rewritten in place, same size, later time",
         [&] {
             std::ofstream(file, std::ios::binary | std::ios::in) << "[MAIL INFOMATION]\r\nLamp Time=300\r\n";
             ::utimensat(AT_FDCWD, file.c_str(), later, 0);
         },
         300},
        {"removed", [&] { std::filesystem::remove(file); }, 1950},
    };
    for (const auto& step : steps) {
        settings.m_nLampTime = 7;
        step.change();
        settings.ReadMailIniIfChanged();
        EXPECT_EQ(settings.m_nLampTime, step.lampTime) << step.what;
    }
}

TEST(MailSettings, WritesEverySectionAndReadsItBack) {
    TempDir dir;
    CMailSettings written(dir / "MAILSET.INI");
    written.ReadMailIni();
    written.m_nSendMail = 1;
    written.m_strSmtpServer = "mail.example.org:2525";
    written.m_strFromAddress = "fleet@example.org";
    written.m_strSubject = "Projector notice";
    written.m_strAttachFile = "/srv/map.png";
    written.m_nLampTime = 3000;
    written.m_nFilterTime = 250;
    written.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, {1, 7});
    written.m_stMailAddr[1] = Destination("boss@example.org", kSendBcc, {9});
    written.m_strMessage[4] = "Air flow blocked";
    written.WriteMailIni();

    const auto file = dir / "MAILSET.INI";
    const std::string text = ReadFileText(file);
    EXPECT_EQ(text.rfind("[MAIL INFOMATION]\r\nSend Mail=1\r\nSMTP Server=mail.example.org:2525\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("[MAIL ADDRESS 9]\r\nSend Address=\r\nSend Type=0\r\nCover Error=1\r\n"), std::string::npos);
    EXPECT_EQ(IniProfile::GetString(file, "MAIL MESSAGE", "Filter Time Alarm", "?"), "Filter Time Alarm !!!");

    CMailSettings read(file);
    read.ReadMailIni();
    EXPECT_EQ(read.m_nSendMail, 1);
    EXPECT_EQ(read.m_strSmtpServer, "mail.example.org:2525");
    EXPECT_EQ(read.m_strFromAddress, "fleet@example.org");
    EXPECT_EQ(read.m_strSubject, "Projector notice");
    EXPECT_EQ(read.m_strAttachFile, "/srv/map.png");
    EXPECT_EQ(read.m_nLampTime, 3000);
    EXPECT_EQ(read.m_nFilterTime, 250);
    EXPECT_EQ(read.DestinationCount(), 2);
    EXPECT_EQ(read.m_stMailAddr[0].NoticeSummary(), "FanError/FilterError");
    EXPECT_EQ(read.m_stMailAddr[1].m_nSendType, kSendBcc);
    EXPECT_EQ(read.m_stMailAddr[1].NoticeSummary(), "Disconnect");
    EXPECT_EQ(read.m_strMessage[4], "Air flow blocked");
    EXPECT_EQ(read.m_strMessage[0], "Cover Error !!!");
}

TEST(MailSettings, MissingKeysReadAsEmptyAndZero) {
    TempDir dir;
    const auto file = dir.Write("MAILSET.INI",
                                "[MAIL INFOMATION]\nSend Mail=1\nLamp Time=12a\n"
                                "[MAIL ADDRESS 0]\nSend Address=a@example.org\nLamp Error=1\n");
    CMailSettings settings(file);
    settings.ReadMailIni();
    EXPECT_EQ(settings.m_nLampTime, 12);
    EXPECT_EQ(settings.m_nFilterTime, 0);
    EXPECT_EQ(settings.m_strMessage[0], "");
    EXPECT_EQ(settings.m_stMailAddr[0].NoticeSummary(), "LampError");
    // A slot without its section has no notice ticked.
    EXPECT_EQ(settings.m_stMailAddr[1].NoticeSummary(), "");
}

TEST(MailSettings, LongTextsAreCutWithoutSplittingCharacters) {
    TempDir dir;
    std::string chinese;
    for (int i = 0; i < 90; ++i) chinese += "\xE7\x81\xAF";  // 270 bytes of three-byte characters
    const auto file = dir.Write("MAILSET.INI", "[MAIL INFOMATION]\nSubject=" + chinese + "\n");
    CMailSettings settings(file);
    settings.ReadMailIni();
    EXPECT_EQ(settings.m_strSubject.size(), 255u);
    EXPECT_EQ(settings.m_strSubject, chinese.substr(0, 255));
}

TEST(MailSettings, DeletingTheFirstOfThreeMovesTheOthersUp) {
    TempDir dir;
    CMailSettings settings(dir / "MAILSET.INI");
    settings.ReadMailIni();
    settings.m_stMailAddr[0] = Destination("a@example.org", kSendTo, {0});
    settings.m_stMailAddr[1] = Destination("b@example.org", kSendCc, {1});
    settings.m_stMailAddr[2] = Destination("c@example.org", kSendBcc, {2});
    settings.DeleteDestination(0);
    settings.WriteMailIni();

    const auto file = dir / "MAILSET.INI";
    EXPECT_EQ(IniProfile::GetString(file, "MAIL ADDRESS 0", "Send Address", "?"), "b@example.org");
    EXPECT_EQ(IniProfile::GetString(file, "MAIL ADDRESS 0", "Send Type", "?"), "1");
    EXPECT_EQ(IniProfile::GetString(file, "MAIL ADDRESS 1", "Send Address", "?"), "c@example.org");
    EXPECT_EQ(IniProfile::GetString(file, "MAIL ADDRESS 2", "Send Address", "?"), "");
    EXPECT_EQ(settings.FirstFreeSlot(), 2);
}

TEST(MailSettings, TheEleventhDestinationFindsNoSlot) {
    CMailSettings settings("/nonexistent/MAILSET.INI");
    for (int slot = 0; slot < kDestinationCount; ++slot) {
        EXPECT_EQ(settings.FirstFreeSlot(), slot);
        settings.m_stMailAddr[slot] = Destination("user" + std::to_string(slot) + "@example.org", kSendTo, {0});
    }
    EXPECT_EQ(settings.FirstFreeSlot(), -1);
    EXPECT_EQ(settings.DestinationCount(), kDestinationCount);
}

TEST(MailSettings, DestinationChecks) {
    CMailSettings settings("/nonexistent/MAILSET.INI");
    settings.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, {0});
    settings.m_stMailAddr[1] = Destination("desk@example.org", kSendTo, {0});
    std::array<int, kNoticeCount> some{};
    some[3] = 1;
    const std::array<int, kNoticeCount> none{};
    const struct {
        int slot;
        std::string address;
        std::array<int, kNoticeCount> flags;
        int refusal;
    } cases[] = {
        {2, "", some, 33},
        {2, "", none, 33},                 // the address is checked first
        {2, "ops@example.org", none, 34},  // then duplicates
        {2, "OPS@example.org", some, 0},   // exact comparison
        {1, "ops@example.org", some, 34},  // editing into another slot's address
        {0, "ops@example.org", some, 0},   // editing keeps its own address
        {2, "new@example.org", none, 35},
        {2, "new@example.org", some, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings.CheckDestination(c.slot, c.address, c.flags), c.refusal) << c.slot << " " << c.address;
    }
}

TEST(MailSettings, HoursChecks) {
    const struct {
        std::string text;
        int refusal;
    } cases[] = {{"", 40}, {"12a", 41}, {" 12", 41}, {"-5", 41}, {"1950", 0}, {"0", 0}};
    for (const auto& c : cases) EXPECT_EQ(CMailSettings::CheckHours(c.text, 40, 41), c.refusal) << c.text;
}

TEST(MailSettings, AReaderNeverSeesTheFileHalfWritten) {
    TempDir dir;
    CMailSettings written(dir / "MAILSET.INI");
    written.ReadMailIni();
    written.m_nSendMail = 1;
    written.m_nLampTime = 3000;
    written.m_stMailAddr[0] = Destination("ops@example.org", kSendTo, {0});
    ASSERT_TRUE(written.WriteMailIni());

    // The status poll of another program reads the file afresh at every poll,
    // while the dialog may be saving the same settings again.
    std::atomic<bool> saving{true};
    std::atomic<int> reads{0}, torn{0};
    std::thread poll([&] {
        CMailSettings read(dir / "MAILSET.INI");
        while (saving) {
            read.ReadMailIni();
            ++reads;
            if (read.m_nSendMail != 1 || read.m_nLampTime != 3000 || read.DestinationCount() != 1) ++torn;
        }
    });
    for (int save = 0; save < 10 || reads < 5; ++save) EXPECT_TRUE(written.WriteMailIni());
    saving = false;
    poll.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

TEST(MailSettings, ALinkToTheFileStaysALink) {
    TempDir dir;
    const auto shared = dir.Write("etc/MAILSET.INI", "[MAIL INFOMATION]\nSend Mail=0\n");
    std::filesystem::create_directory(dir / "bin");
    std::filesystem::create_symlink(shared, dir / "bin" / "MAILSET.INI");
    CMailSettings settings(dir / "bin" / "MAILSET.INI");
    settings.ReadMailIni();
    settings.m_nSendMail = 1;
    ASSERT_TRUE(settings.WriteMailIni());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "bin" / "MAILSET.INI"));
    EXPECT_EQ(IniProfile::GetInt(shared, "MAIL INFOMATION", "Send Mail", -1), 1);
}

// The server setting may carry a password ("smtp://user:password@host").
TEST(MailSettings, ANewFileIsTheOwnersAloneAndAnOldOneKeepsItsMode) {
    TempDir dir;
    const auto modeOf = [](const std::filesystem::path& file) {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    CMailSettings fresh(dir / "MAILSET.INI");
    fresh.m_strSmtpServer = "smtp://fleet:secret@mail.example.org";
    ASSERT_TRUE(fresh.WriteMailIni());
    EXPECT_EQ(modeOf(dir / "MAILSET.INI"), 0600u);

    const auto shared = dir.Write("shared/MAILSET.INI", "[MAIL INFOMATION]\nSend Mail=0\n");
    ::chmod(shared.c_str(), 0640);
    CMailSettings existing(shared);
    existing.ReadMailIni();
    ASSERT_TRUE(existing.WriteMailIni());
    EXPECT_EQ(modeOf(shared), 0640u);
}

TEST(MailSettings, WritingIntoAMissingFolderFails) {
    TempDir dir;
    CMailSettings settings(dir / "missing" / "MAILSET.INI");
    settings.ReadMailIni();
    EXPECT_FALSE(settings.WriteMailIni());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
