/*
 * Drives the mail dialogs through widget object names, with a recording message box service
 * standing in for real boxes and answering from a queue. Each test works on a MAILSET.INI in its
 * own temporary directory, so file effects can be read back with IniProfile or a fresh
 * CMailSettings. A child dialog opened by exec() blocks the click that opens it, so WhenModalOpens
 * must register its handler before that Click.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <functional>

#include "common/IniProfile.h"
#include "common/SocketIo.h"
#include "lumealert/AlertCatalog.h"
#include "lumealertqt/MailAddrSettingDlg.h"
#include "lumealertqt/MailSettingDlg.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/SmtpServerFixture.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestApplication.h"

namespace {

using lumeshot::IniProfile;
using lumeshot::test::Child;
using lumeshot::test::Click;
using lumeshot::test::ScopedEnvironment;
using lumeshot::test::TempDir;
using lumeshot::test::WhenModalOpens;

class MailSettingDlgTest : public ::testing::Test {
protected:
    // One QApplication serves the whole suite; widgets cannot be built without it.
    static void SetUpTestSuite() { lumeshot::test::EnsureApplication(); }

    // Fills the destination dialog and presses OK; no notices leaves them as shown.
    static void EnterDestination(const char* address, const char* sendType, std::vector<int> notices) {
        // The handler runs inside the modal loop of the next dialog to open, and pressing OK there
        // is what lets the caller's Click return.
        WhenModalOpens([=](QDialog* dialog) {
            Child<QLineEdit>(dialog, "address")->setText(QString::fromLatin1(address));
            Child<QRadioButton>(dialog, sendType)->setChecked(true);
            if (!notices.empty()) {
                // Clearing all first means only the listed notices end up checked.
                Click(dialog, "releaseAll");
                for (int notice : notices) {
                    Child<QCheckBox>(dialog, ("notice" + std::to_string(notice)).c_str())->setChecked(true);
                }
            }
            Click(dialog, "ok");
        });
    }

    static std::vector<QStringList> Rows(QWidget* dialog) {
        auto* list = Child<QTreeWidget>(dialog, "destinationList");
        std::vector<QStringList> rows;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            rows.push_back({item->text(0), item->text(1), item->text(2)});
        }
        return rows;
    }

    TempDir m_dir;
    std::filesystem::path m_ini = m_dir / "MAILSET.INI";
    // LC_ALL is fixed for each test so the localized texts and defaults compared below do not
    // depend on the machine's setting.
    ScopedEnvironment m_language{"LC_ALL", "en_US.UTF-8"};
    lumeshot::test::MessageBoxServiceGuard m_guard;
    // Boxes are recorded, not shown, and answers come from QueueAnswer, so nothing blocks.
    std::shared_ptr<lumeshot::test::RecordingMessageBoxService> m_boxes =
        lumeshot::test::RecordingMessageBoxService::Install();
};

TEST_F(MailSettingDlgTest, OpensEditsAndSavesMailsetIni) {
    CMailSettingDlg dialog(nullptr, m_ini);
    dialog.ReadMailIni();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), AlertText(kMailTextCategory, 100));
    // With no file, ReadMailIni gives these default alarm times.
    EXPECT_EQ(Child<QLineEdit>(&dialog, "lampTime")->text(), "1950");
    EXPECT_EQ(Child<QLineEdit>(&dialog, "filterTime")->text(), "100");
    // No row is selected yet, so both list buttons start disabled.
    EXPECT_FALSE(Child<QPushButton>(&dialog, "edit")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&dialog, "delete")->isEnabled());

    Child<QCheckBox>(&dialog, "sendMail")->setChecked(true);
    Child<QLineEdit>(&dialog, "smtpServer")->setText("127.5.30.1:2525");
    Child<QLineEdit>(&dialog, "fromAddress")->setText("fleet@example.org");
    Child<QLineEdit>(&dialog, "subject")->setText("Projector notice");
    Child<QLineEdit>(&dialog, "lampTime")->setText("3000");

    // Notices 1 and 7 give the summary "FanError/FilterError" below.
    EnterDestination("ops@example.org", "sendTypeCC", {1, 7});
    Click(&dialog, "add");
    // With no notices given, the free slot's boxes stay as shown, and the row reads "All".
    EnterDestination("all@example.org", "sendTypeTO", {});
    Click(&dialog, "add");
    EXPECT_EQ(Rows(&dialog), (std::vector<QStringList>{{"ops@example.org", "CC", "FanError/FilterError"},
                                                       {"all@example.org", "TO", "All"}}));
    // Adding destinations changes memory only; the file first appears after OK.
    EXPECT_FALSE(std::filesystem::exists(m_ini)) << "nothing is written before OK";

    Click(&dialog, "ok");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_boxes->Boxes().empty());
    CMailSettings saved(m_ini);
    saved.ReadMailIni();
    EXPECT_EQ(saved.m_nSendMail, 1);
    EXPECT_EQ(saved.m_strSmtpServer, "127.5.30.1:2525");
    EXPECT_EQ(saved.m_strFromAddress, "fleet@example.org");
    EXPECT_EQ(saved.m_strSubject, "Projector notice");
    EXPECT_EQ(saved.m_nLampTime, 3000);
    EXPECT_EQ(saved.m_nFilterTime, 100);
    EXPECT_EQ(saved.m_stMailAddr[0].m_nSendType, kSendCc);
    EXPECT_EQ(saved.m_stMailAddr[0].NoticeSummary(), "FanError/FilterError");
    EXPECT_EQ(saved.m_stMailAddr[1].m_strAddress, "all@example.org");
    // The notice texts were never edited, so their defaults are written and read back.
    EXPECT_EQ(saved.m_strMessage[0], "Cover Error !!!");
}

TEST_F(MailSettingDlgTest, RefusesAlarmTimesThatAreNotWholeNumbers) {
    CMailSettingDlg dialog(nullptr, m_ini);
    dialog.ReadMailIni();
    dialog.show();
    const struct {
        const char* field;
        const char* text;
        unsigned message;
    } cases[] = {{"lampTime", "12a", 41}, {"lampTime", "", 40}, {"filterTime", "1.5", 43}, {"filterTime", "", 42}};
    for (const auto& c : cases) {
        Child<QLineEdit>(&dialog, "lampTime")->setText("1950");
        Child<QLineEdit>(&dialog, "filterTime")->setText("100");
        Child<QLineEdit>(&dialog, c.field)->setText(QString::fromLatin1(c.text));
        Click(&dialog, "ok");
        ASSERT_FALSE(m_boxes->Boxes().empty());
        EXPECT_EQ(m_boxes->Boxes().back().text, AlertText(kMailTextCategory, c.message)) << c.field << c.text;
        EXPECT_TRUE(dialog.isVisible());
    }
    // A refused OK never reaches WriteMailIni.
    EXPECT_FALSE(std::filesystem::exists(m_ini));
}

TEST_F(MailSettingDlgTest, DestinationDialogRefusals) {
    CMailSettings settings(m_ini);
    settings.ReadMailIni();
    settings.m_stMailAddr[0].m_strAddress = "ops@example.org";
    const struct {
        const char* address;
        bool anyNotice;
        unsigned refusal;  // 0: accepted
    } cases[] = {
        {"", true, 33}, {"ops@example.org", true, 34}, {"new@example.org", false, 35}, {"OPS@example.org", true, 0}};
    for (const auto& c : cases) {
        // A fresh dialog per case, since an accepted one closes.
        CMailAddrSettingDlg dialog(nullptr, settings, 1);
        dialog.show();
        Child<QLineEdit>(&dialog, "address")->setText(QString::fromLatin1(c.address));
        Click(&dialog, c.anyNotice ? "selectAll" : "releaseAll");
        const std::size_t before = m_boxes->Boxes().size();
        Click(&dialog, "ok");
        if (c.refusal == 0) {
            EXPECT_EQ(m_boxes->Boxes().size(), before);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            ASSERT_EQ(m_boxes->Boxes().size(), before + 1);
            EXPECT_EQ(m_boxes->Boxes().back().text, AlertText(kMailMessageCategory, c.refusal)) << c.address;
            EXPECT_TRUE(dialog.isVisible());
        }
    }
    // Only the accepted case reached the slot.
    EXPECT_EQ(settings.m_stMailAddr[1].m_strAddress, "OPS@example.org");
}

TEST_F(MailSettingDlgTest, DeletesEditsAndRefusesAnEleventhDestination) {
    CMailSettingDlg dialog(nullptr, m_ini);
    dialog.ReadMailIni();
    // Filling every slot makes FirstFreeSlot fail, so Add shows one warning and opens no dialog.
    for (int slot = 0; slot < kDestinationCount; ++slot) {
        dialog.m_stMailAddr[slot].m_strAddress = "user" + std::to_string(slot) + "@example.org";
    }
    dialog.show();
    Click(&dialog, "add");
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_EQ(m_boxes->Boxes()[0].text, AlertText(kMailTextCategory, 39));

    auto* list = Child<QTreeWidget>(&dialog, "destinationList");
    list->setCurrentItem(list->topLevelItem(0));
    Click(&dialog, "delete");
    // Deleting row 0 moves user1 up to row 0, which leaves 9 rows.
    EXPECT_EQ(Rows(&dialog).size(), 9u);
    EXPECT_EQ(Rows(&dialog)[0][0], "user1@example.org");

    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_TRUE(Child<QPushButton>(&dialog, "edit")->isEnabled());
    EnterDestination("desk@example.org", "sendTypeBCC", {9});
    Click(&dialog, "edit");
    // Notice 9 alone gives the summary "Disconnect".
    EXPECT_EQ(Rows(&dialog)[2], (QStringList{"desk@example.org", "BCC", "Disconnect"}));
    Click(&dialog, "ok");
    EXPECT_EQ(IniProfile::GetString(m_ini, "MAIL ADDRESS 2", "Send Address", "?"), "desk@example.org");
    // After the deletion the used slots run 0 to 8, so section 9 is written empty.
    EXPECT_EQ(IniProfile::GetString(m_ini, "MAIL ADDRESS 9", "Send Address", "?"), "");
}

TEST_F(MailSettingDlgTest, NoticeTextsReachTheFileOnlyWithOk) {
    CMailSettingDlg dialog(nullptr, m_ini);
    dialog.ReadMailIni();
    dialog.show();
    WhenModalOpens([](QDialog* texts) {
        EXPECT_EQ(Child<QLineEdit>(texts, "text2")->text(), "Lamp Error !!!");
        Child<QLineEdit>(texts, "text2")->setText("Replace the lamp");
        Click(texts, "ok");
    });
    Click(&dialog, "mailText");
    EXPECT_EQ(dialog.m_strMessage[2], "Replace the lamp");

    // Cancel keeps the edited texts in memory but writes nothing.
    Click(&dialog, "cancel");
    EXPECT_FALSE(std::filesystem::exists(m_ini));
    EXPECT_EQ(dialog.m_strMessage[2], "Replace the lamp");

    // Showing again refills the fields from the members, and OK then writes the edited text.
    dialog.show();
    Click(&dialog, "ok");
    EXPECT_EQ(IniProfile::GetString(m_ini, "MAIL MESSAGE", "Lamp Error", "?"), "Replace the lamp");
}

TEST_F(MailSettingDlgTest, SendsTheTestMailWithTheFieldsAsTheyStand) {
    lumeshot::test::SmtpServerFixture server("127.5.31.1");
    CMailSettingDlg dialog(nullptr, m_ini);
    dialog.ReadMailIni();
    dialog.m_stMailAddr[0].m_strAddress = "ops@example.org";
    dialog.show();
    Child<QLineEdit>(&dialog, "smtpServer")->setText(QString::fromStdString(server.Server()));
    Child<QLineEdit>(&dialog, "subject")->setText("Typed, not saved");

    // The first answer cancels, so nothing is sent; only the second click reaches the server.
    m_boxes->QueueAnswer(lumeshot::IDCANCEL);
    Click(&dialog, "sendTest");
    m_boxes->QueueAnswer(lumeshot::IDOK);
    Click(&dialog, "sendTest");
    ASSERT_TRUE(server.WaitForMails(1));
    EXPECT_EQ(server.Mails().size(), 1u);
    // The subject comes from the field as typed, not from the unsaved member.
    EXPECT_EQ(server.Mails()[0].Header("Subject"), "Typed, not saved");
    // Two boxes: one question per click, and no error since the send worked.
    EXPECT_EQ(m_boxes->Boxes().size(), 2u);
    EXPECT_EQ(m_boxes->Boxes()[0].text, AlertText(kMailTextCategory, 44));

    // A failed test says why.
    Child<QLineEdit>(&dialog, "smtpServer")->setText("127.5.31.2:1");
    m_boxes->QueueAnswer(lumeshot::IDOK);
    // Port 1 is refused, so this click adds a question and then the error naming the server, for
    // four boxes in all.
    Click(&dialog, "sendTest");
    ASSERT_EQ(m_boxes->Boxes().size(), 4u);
    EXPECT_THAT(m_boxes->Boxes()[3].text, testing::HasSubstr("127.5.31.2:1"));
    EXPECT_EQ(m_boxes->Boxes()[3].type & lumeshot::MB_ICON_MASK, lumeshot::MB_ICONERROR);
}

TEST_F(MailSettingDlgTest, CancelEndsATestMailThatASilentServerHolds) {
    // A server that takes the connection and never greets.
    const lumeshot::TcpListener silent = lumeshot::ListenTcp("127.5.31.3", 0);
    ASSERT_TRUE(silent.socket);
    CMailSettingDlg dialog(nullptr, m_ini);
    dialog.ReadMailIni();
    dialog.m_stMailAddr[0].m_strAddress = "ops@example.org";
    dialog.show();
    Child<QLineEdit>(&dialog, "smtpServer")->setText("127.5.31.3:" + QString::number(silent.port));

    bool progressShown = false;
    m_boxes->QueueAnswer(lumeshot::IDOK);
    // The question is answered at once by the recorder, so the timer fires inside the progress
    // dialog's exec() and cancels it.
    QTimer::singleShot(300, [&] {
        auto* progress = dialog.findChild<QProgressDialog*>("sendProgress");
        ASSERT_NE(progress, nullptr);
        progressShown = progress->isVisible();
        progress->cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    Click(&dialog, "sendTest");
    EXPECT_TRUE(progressShown);
    // Cancel sets the stop flag, and the join returns well before the send would give up on its
    // own.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // not the 10 s greeting wait
    EXPECT_EQ(m_boxes->Boxes().size(), 1u);  // the question only: a cancelled test is no failure
}

TEST_F(MailSettingDlgTest, OkSaysWhenTheFileCannotBeWritten) {
    // The missing directory makes WriteMailIni fail.
    const auto unwritable = m_dir / "missing" / "MAILSET.INI";
    CMailSettingDlg dialog(nullptr, unwritable);
    dialog.ReadMailIni();
    dialog.show();
    Child<QLineEdit>(&dialog, "subject")->setText("Projector notice");
    Click(&dialog, "ok");
    ASSERT_EQ(m_boxes->Boxes().size(), 1u);
    EXPECT_THAT(m_boxes->Boxes()[0].text, testing::HasSubstr(unwritable.string()));
    EXPECT_EQ(m_boxes->Boxes()[0].type & lumeshot::MB_ICON_MASK, lumeshot::MB_ICONERROR);
    EXPECT_TRUE(dialog.isVisible());
    // The typed subject reached the member even though writing failed.
    EXPECT_EQ(dialog.m_strSubject, "Projector notice");
}

TEST_F(MailSettingDlgTest, KeepsAlarmTimesLongerThanTheFieldsTake) {
    // Lamps of 20000 hours exist; the fields only stop typing beyond 4 digits.
    IniProfile::WriteString(m_ini, "MAIL INFOMATION", "Lamp Time", "20000");
    IniProfile::WriteString(m_ini, "MAIL INFOMATION", "Filter Time", "10000");
    CMailSettingDlg dialog(nullptr, m_ini);
    dialog.ReadMailIni();
    dialog.show();
    EXPECT_EQ(Child<QLineEdit>(&dialog, "lampTime")->text(), "20000");
    EXPECT_EQ(Child<QLineEdit>(&dialog, "filterTime")->text(), "10000");
    // OK writes back the values as shown, not cut to the 4 digits the fields take when typing.
    Click(&dialog, "ok");
    EXPECT_EQ(IniProfile::GetInt(m_ini, "MAIL INFOMATION", "Lamp Time", 0), 20000);
    EXPECT_EQ(IniProfile::GetInt(m_ini, "MAIL INFOMATION", "Filter Time", 0), 10000);
}

}  // namespace
