/*
 * Drives the image send dialog from end to end: each test builds a dialog, fills it through
 * DataAdd, clicks its controls by object name, and checks the list's model, the status line and
 * the projector simulator's records. Discovery tests run inside a network namespace with two
 * adapters and are skipped without root. Transfer tests use simulated projectors at
 * Loopback(block, host), and each test takes its own block. Sending runs outside the window's
 * thread, so the waits pump the event loop until the Cancel button hides again. DirectSendTest
 * calls DirectSend with no window and collects the state events it posts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <set>

#include "common/Ipv4Address.h"
#include "lumecore/ProjectorItem.h"
#include "lumepost/LumepostCatalog.h"
#include "lumepost/SendListFile.h"
#include "lumepost/WorkState.h"
#include "lumepostqt/ImageSendDlg.h"
#include "lumepostqt/ImageSendStateEvent.h"
#include "lumepostqt/SendListModel.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/NetworkNamespace.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/ScopedNetworkNamespace.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestApplication.h"
#include "testsupport/TransferSimulator.h"
#include "testsupport/Wait.h"

namespace {

using lumeshot::test::Child;
using lumeshot::test::Click;
using lumeshot::test::Loopback;
using lumeshot::test::StartSimulator;
using lumeshot::test::WhenModalOpens;
using projsim::SimulatedProjector;

constexpr const char* kNoNamespace = "cannot create a network namespace (needs root)";

// A lookup done on the test's side, separate from SendDlgText, so the expected texts come straight
// from the catalog.
QString Text(unsigned id) {
    return QString::fromStdString(lumepost::LumepostCatalog().LookupMessage(lumepost::kSendTextCategory, id));
}

// The expected status line after a run is catalog text 6113 with done, count and failed filled in;
// OverallLine(3, 3, 2) reads three of three done, two failed.
QString OverallLine(int done, int count, int failed) {
    return QString::fromStdString(
        lumepost::LumepostCatalog().LookupMessage(lumepost::kSendTextCategory, 6113, done, count, failed));
}

// How many transfers each projector has seen, once total have been noted
// (the simulator notes one when its side of the connection ends).
std::map<std::uint32_t, int> TransfersByAddress(const projsim::ProjectorSimulator& simulator, std::size_t total) {
    // Counting before all total records exist would miss transfers whose connection is still
    // closing after the dialog's run has ended.
    lumeshot::test::WaitUntil([&] { return simulator.Transfers().Records().size() >= total; });
    std::map<std::uint32_t, int> counts;
    for (const auto& record : simulator.Transfers().Records()) ++counts[record.address];
    return counts;
}

class ImageSendDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lumeshot::test::EnsureApplication(); }

    static QTreeView* List(QWidget* dialog) { return Child<QTreeView>(dialog, "projectorList"); }
    static QAbstractItemModel* Rows(QWidget* dialog) { return List(dialog)->model(); }
    static int RowCount(QWidget* dialog) { return Rows(dialog)->rowCount(); }

    static std::vector<QString> Column(QWidget* dialog, int column) {
        std::vector<QString> texts;
        for (int row = 0; row < RowCount(dialog); ++row)
            texts.push_back(Rows(dialog)->index(row, column).data().toString());
        return texts;
    }

    static void SelectRows(QWidget* dialog, std::initializer_list<int> rows) {
        List(dialog)->clearSelection();
        for (int row : rows) {
            // Selecting with Rows selects whole rows; the mode 0 send and Authentication act on
            // the selection, not on ticks.
            List(dialog)->selectionModel()->select(Rows(dialog)->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    static bool IsSelected(QWidget* dialog, int row) { return List(dialog)->selectionModel()->isRowSelected(row, {}); }

    static void Tick(QWidget* dialog, int row) {
        // Ticks the row through the model's setData with the check role, the same call a view
        // makes when its box is clicked.
        Rows(dialog)->setData(Rows(dialog)->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    static Qt::CheckState TickOf(QWidget* dialog, int row) {
        return Rows(dialog)->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>();
    }

    // Sending runs beside the window: the window's events go on until the run has ended.
    static bool WaitForRunEnd(QWidget* dialog) {
        return lumeshot::test::WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                // The Cancel button is shown only while a run lasts, so its hiding marks the run's
                // end; processEvents lets the run's posted states reach the window.
                return Child<QPushButton>(dialog, "sendCancel")->isHidden();
            },
            std::chrono::seconds(30));
    }
    static void SendAndWait(QWidget* dialog, const char* button = "send") {
        Click(dialog, button);
        EXPECT_TRUE(WaitForRunEnd(dialog));
    }

    static lumepost::TransferTimings QuickTransfer() {
        lumepost::TransferTimings timings;
        // A short greeting wait keeps the tests with silent projectors short.
        timings.greetingWait = std::chrono::milliseconds(200);
        return timings;
    }

    // A dialog in list mode 1 (file field shown) on the given picture, no discovery.
    static std::unique_ptr<CImageSendDlg> SendDialog(const std::filesystem::path& file) {
        auto dialog = std::make_unique<CImageSendDlg>(1);
        dialog->m_strFilePath = QString::fromStdString(file.string());
        dialog->m_transferTimings = QuickTransfer();
        return dialog;
    }

    // A simulated projector, listed and ticked in a shown dialog.
    std::unique_ptr<CImageSendDlg> DialogFor(const SimulatedProjector& projector, const char* password = "") {
        m_simulator = StartSimulator({{projector}, {}, {}});
        auto dialog = SendDialog(m_picture);
        dialog->DataAdd({}, projector.address, 1, password, "", -1, -1);
        dialog->show();
        Tick(dialog.get(), 0);
        return dialog;
    }

    lumeshot::test::TempDir m_dir;
    // Each test gets a new 4000-byte picture in its own temporary folder;
    // ListModeZeroHidesTheFileFieldAndSendsTheGivenFile finds that length in the request's
    // File-Length.
    std::filesystem::path m_picture = m_dir.Write("hall.pj1", std::string(4000, 'g'));
    std::unique_ptr<projsim::ProjectorSimulator> m_simulator;
    // The remembered send list of each test stays in its own folder.
    lumeshot::test::ScopedEnvironment m_config{"XDG_CONFIG_HOME", (m_dir / "config").string()};
};

// The discovery tests run the dialog in a namespace with two adapters; the
// simulated projectors answer on both.
struct DiscoveryNetwork {
    lumeshot::test::ScopedNetworkNamespace space;
    std::unique_ptr<projsim::ProjectorSimulator> simulator;

    // Both adapters are made in the namespace before the simulator starts so it can answer on
    // each; count projectors are placed at Loopback(block, 1) to Loopback(block, count).
    bool Start(unsigned block, unsigned count) {
        if (!space.Entered()) return false;
        EXPECT_TRUE(lumeshot::test::AddAdapter("lsa", "10.9.1.1/24"));
        EXPECT_TRUE(lumeshot::test::AddAdapter("lsb", "192.168.9.1/24"));
        projsim::SimulatorConfig config{{}, {}, {"lsa", "lsb"}};
        for (unsigned host = 1; host <= count; ++host)
            config.projectors.push_back(SimulatedProjector::At(Loopback(block, host)));
        simulator = StartSimulator(config);
        return simulator != nullptr;
    }
};

lumepost::DiscoveryTimings QuickDiscovery() {
    lumepost::DiscoveryTimings timings;
    // A short receive wait makes each search end quickly, so Find is enabled again soon.
    timings.receiveWait = std::chrono::milliseconds(200);
    return timings;
}

bool WaitForFind(CImageSendDlg& dialog) {
    auto* find = dialog.findChild<QPushButton*>(QStringLiteral("find"));
    // Find is disabled while a search runs, so Find being enabled again marks the end of the
    // search.
    return lumeshot::test::WaitUntil([&] {
        QCoreApplication::processEvents();
        return find->isEnabled();
    });
}

TEST_F(ImageSendDlgTest, DiscoveredProjectorsAreListedInOrderOnceEach) {
    DiscoveryNetwork network;
    if (!network.space.Entered()) GTEST_SKIP() << kNoNamespace;
    ASSERT_TRUE(network.Start(140, 3));

    CImageSendDlg dialog(0);
    dialog.m_discoveryTimings = QuickDiscovery();
    // A local address on the first adapter makes the dialog start discovery when it is shown;
    // NoLocalAddressMeansNoDiscovery covers the case with no address.
    dialog.m_dwLocalAddress = lumeshot::Ipv4Address::Parse("10.9.1.1")->Value();
    dialog.DataAdd(QStringLiteral("Given"), Loopback(140, 2), 0, "", " ", -1, -1);  // also answers: listed once
    dialog.show();
    SelectRows(&dialog, {0});
    EXPECT_FALSE(Child<QPushButton>(&dialog, "find")->isEnabled());
    ASSERT_TRUE(WaitForFind(dialog));

    // The given projector keeps row 0 and its selection; hosts 1 and 3 follow with the simulator's
    // names and MACs, and the given row's blank MAC shows as "-".
    EXPECT_EQ(Column(&dialog, 2), (std::vector<QString>{"127.3.140.2", "127.3.140.1", "127.3.140.3"}));
    EXPECT_EQ(Column(&dialog, 0), (std::vector<QString>{"Given", "SIM-127.3.140.1", "SIM-127.3.140.3"}));
    EXPECT_EQ(Column(&dialog, 1), (std::vector<QString>{"-", "02-00-7F-03-8C-01", "02-00-7F-03-8C-03"}));
    // Discovered entries get authentication flag 1 and port -1.
    EXPECT_EQ(dialog.Entries()[1].m_nAuth, 1);
    EXPECT_EQ(dialog.Entries()[1].m_nPort, -1);
    EXPECT_TRUE(IsSelected(&dialog, 0));
    // There is one search per adapter: two adapters give two searches for the first discovery and
    // four after Find.
    EXPECT_EQ(network.simulator->Discovery()->SearchesHeard(), 2u);

    // Find searches again: nothing new, the selection stays.
    Click(&dialog, "find");
    EXPECT_FALSE(Child<QPushButton>(&dialog, "find")->isEnabled());
    ASSERT_TRUE(WaitForFind(dialog));
    EXPECT_EQ(RowCount(&dialog), 3);
    EXPECT_TRUE(IsSelected(&dialog, 0));
    EXPECT_EQ(network.simulator->Discovery()->SearchesHeard(), 4u);
}

TEST_F(ImageSendDlgTest, AFullListSaysSoInTheStatusLine) {
    DiscoveryNetwork network;
    if (!network.space.Entered()) GTEST_SKIP() << kNoNamespace;
    ASSERT_TRUE(network.Start(153, 1));

    CImageSendDlg dialog(0);
    dialog.m_discoveryTimings = QuickDiscovery();
    dialog.m_dwLocalAddress = lumeshot::Ipv4Address::Parse("10.9.1.1")->Value();
    // kMaxEntries given rows, on consecutive addresses from one base, fill the list before
    // discovery, so the projector that answers cannot be added.
    for (unsigned i = 0; i < CImageSendNoDlg::kMaxEntries; ++i) {
        dialog.DataAdd(QStringLiteral("Given"), lumeshot::Ipv4Address::Parse("10.20.0.0")->Value() + i, 0, "", " ", -1,
                       -1);
    }
    dialog.show();
    ASSERT_TRUE(WaitForFind(dialog));
    EXPECT_EQ(RowCount(&dialog), int(CImageSendNoDlg::kMaxEntries));
    EXPECT_EQ(Child<QLabel>(&dialog, "statusLine")->text(),
              "The list holds 256 projectors, the most it can; projectors that answer later are not listed.");
}

TEST_F(ImageSendDlgTest, ClosingDuringDiscoveryEndsTheSearch) {
    DiscoveryNetwork network;
    if (!network.space.Entered()) GTEST_SKIP() << kNoNamespace;
    ASSERT_TRUE(network.Start(152, 3));
    // The dialog is ended three ways, by Close, by Re-discover and by no click at all, each while
    // the search may still be running.
    for (const char* button : {"close", "reDiscover", ""}) {
        auto dialog = std::make_unique<CImageSendDlg>(0);
        dialog->m_dwLocalAddress = lumeshot::Ipv4Address::Parse("10.9.1.1")->Value();
        dialog->show();
        // Waits until discovery has listed a projector, so the search has started before the
        // dialog is destroyed.
        ASSERT_TRUE(lumeshot::test::WaitUntil([&] {
            QCoreApplication::processEvents();
            return RowCount(dialog.get()) > 0;
        }));
        if (*button != '\0') Click(dialog.get(), button);
        // However the dialog ends, its search thread ends first: nothing it posts reaches a destroyed dialog.
        dialog.reset();
        QCoreApplication::processEvents();
    }
}

TEST_F(ImageSendDlgTest, NoLocalAddressMeansNoDiscovery) {
    DiscoveryNetwork network;
    if (!network.space.Entered()) GTEST_SKIP() << kNoNamespace;
    ASSERT_TRUE(network.Start(141, 2));
    CImageSendDlg dialog(0);
    dialog.m_discoveryTimings = QuickDiscovery();
    dialog.show();
    // No search was started, so Find is enabled at once.
    EXPECT_TRUE(Child<QPushButton>(&dialog, "find")->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(RowCount(&dialog), 0);
    EXPECT_EQ(network.simulator->Discovery()->SearchesHeard(), 0u);
}

TEST_F(ImageSendDlgTest, WithoutAdapterTheListStaysAndTheDialogSaysSo) {
    lumeshot::test::ScopedNetworkNamespace space;
    if (!space.Entered()) GTEST_SKIP() << kNoNamespace;
    CImageSendDlg dialog(0);
    // A local address is set but the new namespace has no adapter: the given row stays, and the
    // status line shows text 6114.
    dialog.m_dwLocalAddress = 0x0A000001;
    dialog.DataAdd(QStringLiteral("Lobby"), Loopback(142, 1), 0, "", "00-11-22-33-44-55", 9715, -1);
    dialog.show();
    EXPECT_EQ(Column(&dialog, 0), std::vector<QString>{"Lobby"});
    EXPECT_EQ(Child<QLabel>(&dialog, "statusLine")->text(), Text(6114));
    // With no adapter, the hidden adapter combo shows "-".
    EXPECT_EQ(Child<QComboBox>(&dialog, "adapterCombo")->currentText(), "-");
    EXPECT_FALSE(Child<QComboBox>(&dialog, "adapterCombo")->isVisible());
    EXPECT_TRUE(Child<QPushButton>(&dialog, "find")->isEnabled());
}

TEST_F(ImageSendDlgTest, DataAddKeepsFieldsAndStopsAt256) {
    CImageSendDlg dialog(0);
    // A MAC given as " 00-11" is stored empty, while the password and group 2 are kept.
    EXPECT_TRUE(dialog.DataAdd(QStringLiteral("A"), 0x0A000001, 1, "pw", " 00-11", 9715, 2));
    CProjectorItem item;
    item.m_strName = "Record";
    item.m_dwIPAddress = 0x0A000002;
    item.m_nAuth = 1;
    std::snprintf(item.m_szPassword, sizeof item.m_szPassword, "secret");
    std::snprintf(item.m_szMACAddress, sizeof item.m_szMACAddress, "00-1A-2B-3C-4D-5E");
    item.m_nPort = 9715;
    // The CProjectorItem overload takes name, password, MAC and port from the record, and the
    // group from its second argument.
    EXPECT_TRUE(dialog.DataAdd(&item, 3));

    const auto& entries = dialog.Entries();
    EXPECT_EQ(entries[0].m_strMac, "");
    EXPECT_EQ(entries[0].m_strPassword, "pw");
    EXPECT_EQ(entries[0].m_nGroup, 2);
    EXPECT_EQ(entries[1].m_strName, "Record");
    EXPECT_EQ(entries[1].m_strPassword, "secret");
    EXPECT_EQ(entries[1].m_strMac, "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(entries[1].m_nPort, 9715);
    EXPECT_EQ(entries[1].m_nGroup, 3);

    // Hosts 3 to 256 bring the list to exactly 256 entries; the next DataAdd returns false and the
    // size stays at 256.
    for (std::uint32_t host = 3; host <= 256; ++host)
        EXPECT_TRUE(dialog.DataAdd({}, 0x0A000000 + host, 0, "", "", -1, -1));
    EXPECT_FALSE(dialog.DataAdd({}, 0x0A0001FF, 0, "", "", -1, -1));
    EXPECT_EQ(entries.size(), 256u);
}

TEST_F(ImageSendDlgTest, AuthenWritesEverySelectedRowAndCancelNone) {
    CImageSendDlg dialog(0);
    dialog.m_bFileSelect = 0;
    dialog.m_strFilePath = QString::fromStdString(m_picture.string());
    for (unsigned host = 1; host <= 4; ++host) {
        const std::string password = "old" + std::to_string(host);
        dialog.DataAdd({}, Loopback(143, host), 1, password.c_str(), "", -1, -1);
    }
    dialog.show();
    // Rows 0, 1 and 3 are selected and row 2 is left out, to show that only selected rows change.
    SelectRows(&dialog, {0, 1, 3});
    ASSERT_TRUE(Child<QPushButton>(&dialog, "authen")->isEnabled());

    QString shownPassword;
    WhenModalOpens([&](QDialog* authen) {
        shownPassword = Child<QLineEdit>(authen, "password")->text();
        Child<QLineEdit>(authen, "password")->setText(QStringLiteral("new"));
        Click(authen, "cancel");
    });
    Click(&dialog, "authen");
    EXPECT_EQ(shownPassword, "old4");  // from the last selected row
    // Cancel leaves every password as it was, even though the field had been changed.
    for (unsigned row = 0; row < 4; ++row)
        EXPECT_EQ(dialog.Entries()[row].m_strPassword, "old" + std::to_string(row + 1));

    WhenModalOpens([&](QDialog* authen) {
        Child<QLineEdit>(authen, "password")->setText(QStringLiteral("new"));
        Click(authen, "ok");
    });
    Click(&dialog, "authen");
    for (unsigned row : {0u, 1u, 3u}) {
        EXPECT_EQ(dialog.Entries()[row].m_nAuth, 1);
        EXPECT_EQ(dialog.Entries()[row].m_strPassword, "new");
    }
    // Row 2 was not selected, so it keeps its old password.
    EXPECT_EQ(dialog.Entries()[2].m_strPassword, "old3");

    // Unticking Authentication clears flag and password.
    SelectRows(&dialog, {2});
    WhenModalOpens([&](QDialog* authen) {
        Child<QCheckBox>(authen, "authentication")->setChecked(false);
        Click(authen, "ok");
    });
    Click(&dialog, "authen");
    EXPECT_EQ(dialog.Entries()[2].m_nAuth, 0);
    EXPECT_EQ(dialog.Entries()[2].m_strPassword, "");
}

TEST_F(ImageSendDlgTest, ManAddTakesOnlyARealAddress) {
    auto boxes = lumeshot::test::RecordingMessageBoxService::Install();
    lumeshot::test::MessageBoxServiceGuard guard;
    CImageSendDlg dialog(0);
    dialog.show();
    // Each of these is refused: zero, empty, too few parts, a part over 255, a host name, too many
    // parts. OK leaves the add dialog open, and a message box is recorded for each.
    for (const char* refused : {"0.0.0.0", "", "10.0.0", "10.0.0.256", "host.example", "10.0.0.1.2"}) {
        bool stayedOpen = false;
        WhenModalOpens([&](QDialog* add) {
            Child<QLineEdit>(add, "address")->setText(QString::fromLatin1(refused));
            Click(add, "ok");
            stayedOpen = add->isVisible();
            Click(add, "cancel");
        });
        Click(&dialog, "manAdd");
        EXPECT_TRUE(stayedOpen) << refused;
    }
    // Six refusals give six message boxes and no rows.
    EXPECT_EQ(boxes->Texts().size(), 6u);
    EXPECT_EQ(RowCount(&dialog), 0);

    WhenModalOpens([&](QDialog* add) {
        // The add dialog opens with Authentication ticked.
        EXPECT_TRUE(Child<QCheckBox>(add, "authentication")->isChecked());
        Child<QLineEdit>(add, "address")->setText(QStringLiteral("10.1.2.3"));
        Child<QLineEdit>(add, "password")->setText(QStringLiteral("pw"));
        Click(add, "ok");
    });
    Click(&dialog, "manAdd");
    WhenModalOpens([&](QDialog* add) {
        Child<QLineEdit>(add, "address")->setText(QStringLiteral("10.1.2.4"));
        Child<QLineEdit>(add, "password")->setText(QStringLiteral("pw"));
        Child<QCheckBox>(add, "authentication")->setChecked(false);
        Click(add, "ok");
    });
    Click(&dialog, "manAdd");
    ASSERT_EQ(dialog.Entries().size(), 2u);
    EXPECT_EQ(Column(&dialog, 2), (std::vector<QString>{"10.1.2.3", "10.1.2.4"}));
    EXPECT_EQ(dialog.Entries()[0].m_nAuth, 1);
    EXPECT_EQ(dialog.Entries()[0].m_strPassword, "pw");
    // With Authentication unticked, the typed password is dropped, and a manually added entry has
    // no name.
    EXPECT_EQ(dialog.Entries()[1].m_nAuth, 0);
    EXPECT_EQ(dialog.Entries()[1].m_strPassword, "");
    EXPECT_EQ(dialog.Entries()[1].m_strName, "");

    // An address already listed is refused with a message that names it.
    bool stayedOpen = false;
    WhenModalOpens([&](QDialog* add) {
        Child<QLineEdit>(add, "address")->setText(QStringLiteral("10.1.2.4"));
        Click(add, "ok");
        stayedOpen = add->isVisible();
        Click(add, "cancel");
    });
    Click(&dialog, "manAdd");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.Entries().size(), 2u);
    // The seventh box is catalog text 6122 with the repeated address inserted.
    ASSERT_EQ(boxes->Texts().size(), 7u);
    EXPECT_EQ(QString::fromStdString(boxes->Texts().back()),
              QString::fromStdString(lumepost::LumepostCatalog().LookupMessage(lumepost::kSendTextCategory, 6122,
                                                                               std::string("10.1.2.4"))));
}

TEST_F(ImageSendDlgTest, TheLastListComesBackAndReDiscoverKeepsTheAddedOnes) {
    // Always adds with a password, so the test can check that no password is written to the
    // remembered list.
    const auto addByAddress = [](CImageSendDlg& dialog, const char* address) {
        WhenModalOpens([address](QDialog* add) {
            Child<QLineEdit>(add, "address")->setText(QString::fromLatin1(address));
            Child<QLineEdit>(add, "password")->setText(QStringLiteral("hunter2"));
            Click(add, "ok");
        });
        Click(&dialog, "manAdd");
    };
    {
        CImageSendDlg first(0);
        first.DataAdd(QStringLiteral("Given"), 0x0A000001, 0, "", "", -1, -1);
        first.show();
        addByAddress(first, "10.1.2.3");
        // Store index 2 is saved with the list and selected again in the next dialog.
        Child<QComboBox>(&first, "storeNumber")->setCurrentIndex(2);
        Click(&first, "close");
    }
    const auto file = lumepost::SendListPath();
    EXPECT_EQ(lumeshot::test::ReadFileText(file).find("hunter2"), std::string::npos) << "no password is kept";
    {
        // The caller gives its projector again: it is listed once.
        CImageSendDlg second(0);
        second.DataAdd(QStringLiteral("Given"), 0x0A000001, 0, "", "", -1, -1);
        second.show();
        // The given projector is matched to its remembered row by address, so it appears once,
        // followed by the added one.
        EXPECT_EQ(Column(&second, 2), (std::vector<QString>{"10.0.0.1", "10.1.2.3"}));
        EXPECT_EQ(Child<QComboBox>(&second, "storeNumber")->currentIndex(), 2);
        addByAddress(second, "10.1.2.9");
        Click(&second, "reDiscover");
        EXPECT_EQ(second.m_nRediscover, 1);
    }
    // After Re-discover only the manually added rows come back: the third dialog lists the two
    // added addresses, without names, and not the given projector, which was not given again.
    CImageSendDlg third(0);
    third.show();
    EXPECT_EQ(Column(&third, 2), (std::vector<QString>{"10.1.2.3", "10.1.2.9"}));
    EXPECT_EQ(Column(&third, 0), (std::vector<QString>{"", ""}));
}

TEST_F(ImageSendDlgTest, ClosingButtonsGiveTheirResults) {
    struct Case {
        const char* button;  // nullptr: the close box
        int result;
        int rediscover;
    };
    // Re-discover rejects and sets m_nRediscover to 1; Close accepts; the window's close box
    // rejects.
    for (const Case& c : {Case{"reDiscover", QDialog::Rejected, 1}, Case{"close", QDialog::Accepted, 0},
                          Case{nullptr, QDialog::Rejected, 0}}) {
        CImageSendDlg dialog(0);
        // The click is queued, so it runs inside exec's event loop.
        QTimer::singleShot(0, [&] {
            if (c.button != nullptr) {
                Click(&dialog, c.button);
            } else {
                dialog.close();
            }
        });
        EXPECT_EQ(dialog.exec(), c.result) << (c.button ? c.button : "close box");
        EXPECT_EQ(dialog.m_nRediscover, c.rediscover);
    }
}

TEST_F(ImageSendDlgTest, SendShowsEachRowsStateAndRetryFailedResendsOnlyThose) {
    // Three behaviours: one projector stores, one replies with another error, one says it is
    // processing; a fourth row is listed but never ticked.
    SimulatedProjector stored = SimulatedProjector::At(Loopback(144, 1));
    SimulatedProjector refusing = SimulatedProjector::At(Loopback(144, 2));
    refusing.putReply = projsim::PutReply::OtherError;
    SimulatedProjector busy = SimulatedProjector::At(Loopback(144, 3));
    busy.putReply = projsim::PutReply::Processing;
    auto simulator = StartSimulator({{stored, refusing, busy}, {}, {}});
    ASSERT_TRUE(simulator);

    auto dialog = SendDialog(m_picture);
    for (unsigned host = 1; host <= 3; ++host) {
        dialog->DataAdd(QStringLiteral("P%1").arg(host), Loopback(144, host), 0, "", "", -1, -1);
    }
    dialog->DataAdd(QStringLiteral("Not picked"), Loopback(144, 9), 0, "", "", -1, -1);
    dialog->show();
    for (int row : {0, 1, 2}) Tick(dialog.get(), row);
    // Store index 2 goes into every request as Save-ID:3, one above the index.
    Child<QComboBox>(dialog.get(), "storeNumber")->setCurrentIndex(2);
    ASSERT_TRUE(Child<QPushButton>(dialog.get(), "send")->isEnabled());
    // Retry Failed stays disabled until a run has ended with failures.
    EXPECT_FALSE(Child<QPushButton>(dialog.get(), "retryFailed")->isEnabled());

    SendAndWait(dialog.get());
    // Each ticked row ends with its own text, 66, 59 or 57, and the unticked fourth row stays
    // blank; the status reads three of three done, two failed.
    EXPECT_EQ(Column(dialog.get(), 3), (std::vector<QString>{Text(66), Text(59), Text(57), ""}));
    EXPECT_EQ(Child<QLabel>(dialog.get(), "statusLine")->text(), OverallLine(3, 3, 2));
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "close")->isEnabled());
    EXPECT_EQ(TransfersByAddress(*simulator, 3),
              (std::map<std::uint32_t, int>{{Loopback(144, 1), 1}, {Loopback(144, 2), 1}, {Loopback(144, 3), 1}}));
    for (const auto& record : simulator->Transfers().Records()) {
        EXPECT_NE(record.request.find("Save-ID:3"), std::string::npos);
    }

    // The copy lists only the three rows that were sent, with their numeric states 7, 111 and 109
    // beside the shown texts.
    Click(dialog.get(), "copyResults");
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("127.3.144.1\tP1\t7\t%1\n127.3.144.2\tP2\t111\t%2\n127.3.144.3\tP3\t109\t%3\n")
                  .arg(Text(66), Text(59), Text(57)));
    EXPECT_EQ(Child<QLabel>(dialog.get(), "statusLine")->text(), "Results copied to the clipboard.");

    ASSERT_TRUE(Child<QPushButton>(dialog.get(), "retryFailed")->isEnabled());
    // Retry sends only to the two rows that failed: their transfer counts rise to 2, the stored
    // row stays at 1, and the status counts two of two.
    SendAndWait(dialog.get(), "retryFailed");
    EXPECT_EQ(TransfersByAddress(*simulator, 5),
              (std::map<std::uint32_t, int>{{Loopback(144, 1), 1}, {Loopback(144, 2), 2}, {Loopback(144, 3), 2}}));
    EXPECT_EQ(Column(dialog.get(), 3), (std::vector<QString>{Text(66), Text(59), Text(57), ""}));
    EXPECT_EQ(Child<QLabel>(dialog.get(), "statusLine")->text(), OverallLine(2, 2, 2));
    // Row 0, which succeeded, is no longer ticked after the retry.
    EXPECT_EQ(TickOf(dialog.get(), 0), Qt::Unchecked);
}

TEST_F(ImageSendDlgTest, WhileSendingCloseIsRefusedAndCancelEndsTheRun) {
    SimulatedProjector silent = SimulatedProjector::At(Loopback(145, 1));
    // A projector that never replies keeps the run going until it is cancelled.
    silent.putReply = projsim::PutReply::Silent;
    auto dialog = DialogFor(silent);
    ASSERT_TRUE(m_simulator);

    Click(dialog.get(), "send");
    ASSERT_TRUE(lumeshot::test::WaitUntil([&] {
        QCoreApplication::processEvents();
        // Waits until the row shows text 65, which it does while the run is still going.
        return Column(dialog.get(), 3) == std::vector<QString>{Text(65)};
    }));
    EXPECT_FALSE(Child<QPushButton>(dialog.get(), "close")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "sendCancel")->isVisible());
    // Neither the close box nor reject ends a running dialog: it stays visible.
    dialog->close();
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());

    Click(dialog.get(), "sendCancel");
    ASSERT_TRUE(WaitForRunEnd(dialog.get()));
    // The cancelled row ends with text 73, and Retry Failed becomes enabled for it.
    EXPECT_EQ(Column(dialog.get(), 3), std::vector<QString>{Text(73)});
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "close")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog.get(), "sendCancel")->isVisible());
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "retryFailed")->isEnabled());
}

TEST_F(ImageSendDlgTest, TheWindowKeepsWorkingWhileASlowProjectorIsSentTo) {
    // The reply comes in two pieces a second apart, after a second's delay.
    SimulatedProjector slow = SimulatedProjector::At(Loopback(170, 1));
    slow.replyDelay = std::chrono::milliseconds(1000);
    slow.replySplitAt = 3;
    slow.splitPause = std::chrono::milliseconds(1000);
    auto simulator = StartSimulator({{slow, SimulatedProjector::At(Loopback(170, 2))}, {}, {}});
    ASSERT_TRUE(simulator);
    auto dialog = SendDialog(m_picture);
    dialog->DataAdd(QStringLiteral("Slow"), Loopback(170, 1), 0, "", "", -1, -1);
    dialog->DataAdd(QStringLiteral("Quick"), Loopback(170, 2), 0, "", "", -1, -1);
    dialog->show();
    Tick(dialog.get(), 0);
    Tick(dialog.get(), 1);

    // What the window saw while the run went on: timer ticks and row changes.
    int ticks = 0;
    std::vector<std::pair<int, QString>> rowChanges;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A 20 ms timer keeps ticking only if the window's loop runs during the slow reply; 40 ticks
    // means at least 800 ms of running.
    timer.start(20);
    // Records each change to the state column with its row and the text shown at that moment.
    QObject::connect(Rows(dialog.get()), &QAbstractItemModel::dataChanged, [&](const QModelIndex& first) {
        if (first.column() == SendListModel::kColumnState)
            rowChanges.emplace_back(first.row(), first.data().toString());
    });
    Click(dialog.get(), "send");
    EXPECT_TRUE(Child<QPushButton>(dialog.get(), "sendCancel")->isVisible()) << "Send returns at once";
    bool quickDoneWhileSlowSends = false;
    ASSERT_TRUE(lumeshot::test::WaitUntil([&] {
        QCoreApplication::processEvents();
        const auto states = Column(dialog.get(), 3);
        // Set once the quick row shows text 66 while the slow row still shows text 65, and never
        // cleared.
        quickDoneWhileSlowSends = quickDoneWhileSlowSends || (states == std::vector<QString>{Text(65), Text(66)});
        return Child<QPushButton>(dialog.get(), "sendCancel")->isHidden();
    }));
    timer.stop();

    EXPECT_TRUE(quickDoneWhileSlowSends);
    EXPECT_GE(ticks, 40) << "the timer ran all through the two seconds of waiting";
    EXPECT_EQ(Column(dialog.get(), 3), (std::vector<QString>{Text(66), Text(66)}));
    EXPECT_EQ(Child<QLabel>(dialog.get(), "statusLine")->text(), OverallLine(2, 2, 0));
    const auto slowRow =
        std::count_if(rowChanges.begin(), rowChanges.end(), [](const auto& change) { return change.first == 0; });
    EXPECT_GE(slowRow, 3) << "waiting, connecting, sending and completed each reached the row";
}

TEST_F(ImageSendDlgTest, ARefusedPasswordPointsToAuthenticationAndRetryTakesTheNewOne) {
    SimulatedProjector guarded = SimulatedProjector::At(Loopback(171, 1));
    guarded.password = "secret";
    auto dialog = DialogFor(guarded, "wrong");
    ASSERT_TRUE(m_simulator);
    SendAndWait(dialog.get());
    // A refused password shows hint 6123 through RowStateText, in place of the plain state text.
    EXPECT_EQ(Column(dialog.get(), 3), std::vector<QString>{Text(6123)});
    EXPECT_TRUE(Text(6123).contains(Text(6105))) << "names the Authentication... button";

    WhenModalOpens([&](QDialog* authen) {
        Child<QLineEdit>(authen, "password")->setText(QStringLiteral("secret"));
        Click(authen, "ok");
    });
    Click(dialog.get(), "authen");
    // Retry Failed uses the password just set, so the row now reaches text 66.
    SendAndWait(dialog.get(), "retryFailed");
    EXPECT_EQ(Column(dialog.get(), 3), std::vector<QString>{Text(66)});
}

TEST_F(ImageSendDlgTest, AFileChangedAfterOpeningEndsEveryRowWithTheCoresState) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> change;
        unsigned textId;
    };
    // Each case changes the file after the dialog has opened, and both rows must end with the same
    // text: 67 when the file is removed, 58 when it has grown to 300000 bytes.
    const std::vector<Case> cases{
        {"vanished", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, 67},
        {"grew over the limit", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 300000); },
         58},
    };
    unsigned block = 146;
    for (const Case& c : cases) {
        auto simulator = StartSimulator(
            {{SimulatedProjector::At(Loopback(block, 1)), SimulatedProjector::At(Loopback(block, 2))}, {}, {}});
        ASSERT_TRUE(simulator);
        const auto file = m_dir.Write(c.name, std::string(4000, 'g'));
        auto dialog = SendDialog(file);
        // With m_bFileSelect at 0 the file field is disabled, so the file is changed only on disk.
        dialog->m_bFileSelect = 0;
        dialog->DataAdd({}, Loopback(block, 1), 0, "", "", -1, -1);
        dialog->DataAdd({}, Loopback(block, 2), 0, "", "", -1, -1);
        dialog->show();
        EXPECT_FALSE(Child<QLineEdit>(dialog.get(), "sendFile")->isEnabled());
        Tick(dialog.get(), 0);
        Tick(dialog.get(), 1);
        c.change(file);
        SendAndWait(dialog.get());
        EXPECT_EQ(Column(dialog.get(), 3), (std::vector<QString>{Text(c.textId), Text(c.textId)})) << c.name;
        EXPECT_EQ(Child<QLabel>(dialog.get(), "statusLine")->text(), OverallLine(2, 2, 2)) << c.name;
        // Each case moves to a new block, so each case's simulator has its own addresses.
        ++block;
    }
}

TEST_F(ImageSendDlgTest, ListModeZeroHidesTheFileFieldAndSendsTheGivenFile) {
    auto simulator = StartSimulator({{SimulatedProjector::At(Loopback(151, 1))}, {}, {}});
    ASSERT_TRUE(simulator);
    CImageSendDlg dialog(0);
    dialog.m_bFileSelect = 0;
    dialog.m_strFilePath = QString::fromStdString(m_picture.string());
    dialog.m_transferTimings = QuickTransfer();
    dialog.DataAdd({}, Loopback(151, 1), 0, "", "", -1, -1);
    dialog.show();
    EXPECT_FALSE(Child<QLineEdit>(&dialog, "sendFile")->isVisible());
    // In mode 0, Send follows the selection rather than ticks, so it stays disabled until a row is
    // selected.
    EXPECT_FALSE(Child<QPushButton>(&dialog, "send")->isEnabled());
    SelectRows(&dialog, {0});
    ASSERT_TRUE(Child<QPushButton>(&dialog, "send")->isEnabled());
    SendAndWait(&dialog);
    EXPECT_EQ(Column(&dialog, 3), std::vector<QString>{Text(66)});
    ASSERT_EQ(TransfersByAddress(*simulator, 1).size(), 1u);
    const auto records = simulator->Transfers().Records();
    // The request names the file by its base name and gives its length of 4000 bytes.
    EXPECT_NE(records[0].request.find("PUT hall.pj1\r\nFile-Length:4000\r\nSave-ID:1"), std::string::npos);
}

TEST_F(ImageSendDlgTest, TickingAGroupTicksItsProjectors) {
    // Mode 2 ticks the tree's group node and mode 3 ticks the group list's row; in both, n1 and n2
    // of group 1 become ticked and s1 does not.
    for (int mode : {2, 3}) {
        CImageSendDlg dialog(mode);
        // The groups are added before the entries, whose last argument, 1 or 2, places them under
        // North or South.
        dialog.GrpDataAdd("North");
        dialog.GrpDataAdd("South");
        dialog.DataAdd(QStringLiteral("n1"), 0x0A000001, 0, "", "", -1, 1);
        dialog.DataAdd(QStringLiteral("s1"), 0x0A000002, 0, "", "", -1, 2);
        dialog.DataAdd(QStringLiteral("n2"), 0x0A000003, 0, "", "", -1, 1);
        dialog.show();
        if (mode == 2) {
            Child<QTreeWidget>(&dialog, "groupTree")->topLevelItem(0)->setCheckState(0, Qt::Checked);
        } else {
            Child<QListWidget>(&dialog, "groupList")->item(0)->setCheckState(Qt::Checked);
        }
        std::vector<Qt::CheckState> ticks;
        for (int row = 0; row < 3; ++row) ticks.push_back(TickOf(&dialog, row));
        EXPECT_EQ(ticks, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked})) << mode;
    }
}

// Records the state events DirectSend posts.
class StateReceiver : public QObject {
public:
    bool event(QEvent* event) override {
        // Other events go to the base class; state events are collected per entry, together with
        // every store number seen.
        if (event->type() != CImageSendStateEvent::kType) return QObject::event(event);
        const auto* state = static_cast<CImageSendStateEvent*>(event);
        states[state->m_nEntry].push_back(state->m_nState);
        storeNumbers.insert(state->m_nStoreNumber);
        return true;
    }
    std::map<int, std::vector<int>> states;
    std::set<int> storeNumbers;
};

class DirectSendTest : public ImageSendDlgTest {
protected:
    // Entries for simulated projectors 127.3.block.1 to count, every one
    // flagged, odd ones in group 1 and even ones in group 2. The first
    // projector answers slowly, so that its states are posted while it waits.
    std::unique_ptr<CImageSendDlg> DirectDialog(unsigned block, unsigned count) {
        projsim::SimulatorConfig config;
        auto dialog = SendDialog(m_picture);
        for (unsigned host = 1; host <= count; ++host) {
            config.projectors.push_back(SimulatedProjector::At(Loopback(block, host)));
            dialog->DataAdd({}, Loopback(block, host), 0, "", "", -1, host % 2 == 0 ? 2 : 1);
            // m_nSendFlag marks the entries DirectSend may take, indexed by host - 1.
            dialog->m_nSendFlag[host - 1] = 1;
        }
        config.projectors.front().replyDelay = std::chrono::milliseconds(700);
        m_simulator = StartSimulator(config);
        return dialog;
    }

    std::map<int, std::vector<int>> Send(CImageSendDlg& dialog, int count) {
        m_receiver.states.clear();
        dialog.DirectSend(count, &m_receiver);
        // Delivers the events DirectSend posted, so that states holds them when it is returned.
        QCoreApplication::sendPostedEvents(&m_receiver);
        return m_receiver.states;
    }

    StateReceiver m_receiver;
};

TEST_F(DirectSendTest, ModeZeroPostsTheFlaggedItemsStatesWithTheStoreNumber) {
    auto dialog = DirectDialog(148, 3);
    ASSERT_TRUE(m_simulator);
    // With entry 1 unflagged, entries 0 and 2 are sent; each ends on kStateShown, never reports
    // kStateFinished, and every event carries store number 4.
    dialog->m_nSendFlag[1] = 0;
    dialog->m_nStoreNumber = 4;
    const auto states = Send(*dialog, 3);
    ASSERT_EQ(states.size(), 2u);
    for (int entry : {0, 2}) {
        ASSERT_TRUE(states.count(entry)) << entry;
        EXPECT_EQ(states.at(entry).back(), lumepost::kStateShown) << entry;
        for (int state : states.at(entry)) EXPECT_NE(state, lumepost::kStateFinished);
    }
    // The slow projector was reported while it waited, before its end.
    EXPECT_GE(states.at(0).size(), 2u);
    EXPECT_EQ(m_receiver.storeNumbers, std::set<int>{4});
    EXPECT_EQ(TransfersByAddress(*m_simulator, 2).size(), 2u);
}

TEST_F(DirectSendTest, ModesOneAndThreePickByGroupOrIndex) {
    auto dialog = DirectDialog(149, 5);
    ASSERT_TRUE(m_simulator);
    // Mode 3 reads m_nGroupIndex as an entry index, so only entry 2 is sent.
    dialog->m_nDirectMode = 3;
    dialog->m_nGroupIndex = 2;
    auto states = Send(*dialog, 5);
    EXPECT_EQ(states.size(), 1u);
    EXPECT_TRUE(states.count(2));

    // Mode 1 reads m_nGroupIndex as a zero-based group index, one below the m_nGroup value.
    dialog->m_nDirectMode = 1;
    dialog->m_nGroupIndex = 1;  // group 2: entries 1 and 3
    states = Send(*dialog, 5);
    EXPECT_EQ(states.size(), 2u);
    EXPECT_TRUE(states.count(1) && states.count(3));
}

TEST_F(DirectSendTest, FortyFlaggedEntriesSendTheFirst32) {
    auto dialog = DirectDialog(150, 40);
    ASSERT_TRUE(m_simulator);
    // All forty entries are flagged, but only entries 0 to 31 get states and transfers.
    const auto states = Send(*dialog, 40);
    ASSERT_EQ(states.size(), 32u);
    EXPECT_EQ(states.rbegin()->first, 31);
    EXPECT_EQ(TransfersByAddress(*m_simulator, 32).size(), 32u);
}

TEST(ImageSendNoDlg, DataSendRecordsTheRequestAndASecondCallAsksToStop) {
    CImageSendNoDlg container;
    // With no entries, DataSend does not start sending.
    container.DataSend();
    EXPECT_FALSE(container.m_bSending);
    CProjectorItem item;
    item.m_strName = "Hall";
    item.m_dwIPAddress = 0x0A000001;
    item.m_nAuth = 1;
    item.m_nPort = 9715;
    std::snprintf(item.m_szPassword, sizeof item.m_szPassword, "pw");
    // A MAC of one space is stored empty, and the item overload without a group gives -1.
    std::snprintf(item.m_szMACAddress, sizeof item.m_szMACAddress, " ");
    ASSERT_TRUE(container.DataAdd(&item));
    EXPECT_EQ(container.m_entries[0].m_nGroup, -1);
    EXPECT_EQ(container.m_entries[0].m_strMac, "");

    // With one entry, DataSend fills one request and sets m_bSending; a second call while sending
    // sets m_bStop.
    container.DataSend();
    ASSERT_TRUE(container.m_bSending);
    EXPECT_FALSE(container.m_bStop);
    EXPECT_EQ(container.m_nCount, 1);
    EXPECT_EQ(container.m_request[0].m_dwAddress, 0x0A000001u);
    EXPECT_EQ(container.m_request[0].m_strPassword, "pw");
    EXPECT_EQ(container.m_request[0].m_nPort, 9715);
    container.DataSend();
    EXPECT_TRUE(container.m_bStop);
}

}  // namespace
