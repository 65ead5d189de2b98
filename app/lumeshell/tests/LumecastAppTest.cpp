/*
 * Tests CLumecastApp's start-up: the login flow through its modal dialogs, the hand-over of a
 * second start's file to the running instance, the per-display single-instance lock, and the
 * --help and --version answers without a display. Modal dialogs run their own event loops, so
 * ModalWatcher acts on them from a timer while Login or InitInstance blocks. The fixture's
 * recording message boxes collect every box shown, and files in the fixture directory decide which
 * dialogs appear.
 */
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "ShellFixture.h"
#include "lumegateqt/LoginDialog.h"
#include "lumegateqt/UserCfgDialog.h"
#include "lumeshell/LumecastApp.h"
#include "lumeshell/MainFrame.h"
#include "lumeview/LumecastView.h"
#include "testsupport/Wait.h"

namespace {

// alice holds Man and Img, password "secret".
constexpr const char* kUsers = "alice,3ECEC1A689D2592CDA4AF04541121372,5,\r\n";

// Types into the login dialog that is open and presses OK.
void LogIn(QWidget* login, const QString& name, const QString& password) {
    // The fields are found by object name, so the dialog must keep the names userIdEdit,
    // passwordEdit and okButton.
    login->findChild<QLineEdit*>("userIdEdit")->setText(name);
    login->findChild<QLineEdit*>("passwordEdit")->setText(password);
    login->findChild<QPushButton*>("okButton")->click();
}

// Acts on every modal dialog of type Dialog that opens while it lives.
template <typename Dialog>
class ModalWatcher {
public:
    // Polls every 10 ms for an active modal widget of type Dialog. m_busy stops a nested event
    // loop inside act, such as a message box, from acting on the same dialog again.
    explicit ModalWatcher(std::function<void(Dialog*)> act) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || m_busy) return;
            m_busy = true;
            // seen counts the dialogs acted on; the tests compare it with how often the program
            // opened one.
            ++seen;
            act(dialog);  // each act closes its dialog
            m_busy = false;
        });
        m_timer.start(10);
    }
    int seen = 0;

private:
    QTimer m_timer;
    bool m_busy = false;
};

class LumecastAppTest : public ShellFixture {
protected:
    // An empty Acctwarden file in the program directory is enough for the tests that need it.
    void PlaceAcctwarden() { m_dir.Write("Acctwarden", ""); }
    CLumecastApp m_app{m_dir.Path()};
};

TEST_F(LumecastAppTest, NoUsersOpensTheUserListAndThreeClosesEndTheStart) {
    // With Acctwarden present and no users, each reject reopens the user list. After the third, a
    // catalog message is shown and the exit code is 1.
    PlaceAcctwarden();
    ModalWatcher<CUserCfgDialog> users([](CUserCfgDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(m_app.Login());
    EXPECT_EQ(users.seen, 3);
    ASSERT_FALSE(m_boxes->Texts().empty());
    EXPECT_EQ(m_boxes->Texts().back(), Text(2201, 1000));
    EXPECT_EQ(m_app.ExitCode(), 1);
}

TEST_F(LumecastAppTest, NoUsersWithoutAcctwardenEndsAtOnce) {
    ModalWatcher<CUserCfgDialog> users([](CUserCfgDialog* dialog) { dialog->reject(); });
    // Without Acctwarden the user list is never offered, and a different catalog message ends the
    // start.
    EXPECT_FALSE(m_app.Login());
    EXPECT_EQ(users.seen, 0);
    EXPECT_EQ(m_boxes->Texts().back(), Text(2201, 1001));
}

TEST_F(LumecastAppTest, AWrongPasswordKeepsTheLoginOpen) {
    WriteUsers(kUsers);
    ModalWatcher<CLoginDialog> login([this](CLoginDialog* dialog) {
        // A wrong password leaves the dialog open with one message box; the right one closes it,
        // so a single dialog serves the whole login.
        LogIn(dialog, "alice", "wrong");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(m_boxes->Boxes().size(), 1u);
        LogIn(dialog, "alice", "secret");
    });
    EXPECT_TRUE(m_app.Login());
    EXPECT_EQ(login.seen, 1);
}

TEST_F(LumecastAppTest, CancelEndsSilently) {
    WriteUsers(kUsers);
    // Cancelling the login shows no box and leaves exit code 0.
    ModalWatcher<CLoginDialog> login([](CLoginDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(m_app.Login());
    EXPECT_TRUE(m_boxes->Boxes().empty());
    EXPECT_EQ(m_app.ExitCode(), 0);
}

TEST_F(LumecastAppTest, ASecondStartEndsAndTheFirstOpensTheNamedPicture) {
    WriteUsers(kUsers);
    const auto picture = MakePicture("second.jpg", 320, 240, 10);
    {
        ModalWatcher<CLoginDialog> login([](CLoginDialog* dialog) { LogIn(dialog, "alice", "secret"); });
        ASSERT_TRUE(m_app.InitInstance(QString()));
    }
    m_boxes = lumeshot::test::RecordingMessageBoxService::Install();  // start-up installed the real boxes
    CMainFrame* frame = m_app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Lumeshot");

    QProcess second;
    // The second process gets the picture path. It must exit 0, and the first instance's view must
    // load the file, with events pumped here for up to 20 seconds.
    second.start(LUMESHOT_BIN_DIR "/Lumecast", {QString::fromStdString(picture.string())});
    ASSERT_TRUE(lumeshot::test::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return second.state() == QProcess::NotRunning && frame->View()->IsLoaded();
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(frame->windowTitle(), "second.jpg - Lumeshot");
    m_app.ExitInstance();
}

// A start on another display is its own instance; one on the same display is not.
TEST_F(LumecastAppTest, EachDisplayHasItsOwnInstance) {
    const struct {
        const char* display;
        bool first;
    } starts[] = {{":7", true}, {":8", true}, {":7", false}};
    // Instances stay alive in the vector, so each Acquire still holds when the next runs. The
    // third, on :7 again, must fail.
    std::vector<std::unique_ptr<lumeshell::SingleInstance>> instances;
    for (const auto& start : starts) {
        const lumeshot::test::ScopedEnvironment display{"DISPLAY", start.display};
        // WAYLAND_DISPLAY is removed so only DISPLAY decides the instance.
        const lumeshot::test::ScopedEnvironment wayland{"WAYLAND_DISPLAY", std::nullopt};
        instances.push_back(std::make_unique<lumeshell::SingleInstance>());
        EXPECT_EQ(instances.back()->Acquire(), start.first) << start.display;
    }
    EXPECT_NE(instances[0]->SocketPath(), instances[1]->SocketPath());
}

}  // namespace

namespace {

// --help and --version must answer where no window can open.
TEST(LumecastCommandLineTest, HelpAndVersionNeedNoDisplay) {
    for (const char* option : {"--help", "--version"}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // With no display and the xcb platform forced, Qt could not start. Exit code 0 and the
        // expected output show that the options are answered before Qt starts.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(environment);
        process.start(LUMESHOT_BIN_DIR "/Lumecast", {option});
        ASSERT_TRUE(process.waitForFinished(20000)) << option;
        EXPECT_EQ(process.exitCode(), 0) << option;
        EXPECT_TRUE(process.readAllStandardOutput().startsWith(option == std::string("--help") ? "usage: Lumecast"
                                                                                               : "Lumecast "));
    }
}

}  // namespace
