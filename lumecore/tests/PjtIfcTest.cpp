/*
 * Tests CPjtIfc through its byte converters, serial parameter tables, ARP-based MAC lookup,
 * reachability probe and command logging. Network cases run against simulated projectors or plain
 * listeners on loopback addresses from the shared plan. Serial cases run against a simulated
 * serial line. The LoggedPjtIfc fixture points the interface's log writer into a temporary folder,
 * so a test can read back the exact lines written. Several tests reuse one interface or item
 * across cases, so the order of the cases matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "common/SocketIo.h"
#include "common/UniqueFd.h"
#include "lumecore/LumecoreCatalog.h"
#include "lumecore/PjtIfc.h"
#include "testsupport/LoopbackPlan.h"
#include "testsupport/SimulatedNetworkProjector.h"
#include "testsupport/SimulatedSerialLine.h"
#include "testsupport/TempDir.h"

namespace {

// Addresses of this program's groups in the service block of the loopback plan.
constexpr std::uint32_t Service(unsigned group, unsigned host) {
    return lumeshot::test::LoopbackAddress(lumeshot::test::LoopbackBlock::Service, group, host);
}
std::string ServiceText(unsigned group, unsigned host) {
    return lumeshot::test::LoopbackText(lumeshot::test::LoopbackBlock::Service, group, host);
}

using Bytes = std::vector<std::uint8_t>;
using lumeshot::test::ReadFileText;
using lumeshot::test::TempDir;
using testing::HasSubstr;

// Hexadecimal texts are read in digit pairs. "A1B" gives 0xA1, then the lone B becomes the high
// nibble, 0xB0. In "1Zg7ff", the pair 1Z keeps only its digit 1 and gives 0x01, g7 has no valid
// leading digit and gives 0x00, and ff gives 0xFF. Control-code texts replace bracketed names such
// as [STX] with their byte, while [NUL] stays as literal characters.
TEST(PjtIfc, CustomCommandTextsBecomeBytes) {
    const struct {
        const char* text;
        bool hexadecimal;
        Bytes bytes;
    } cases[] = {
        {"[STX]PON[CR]", false, {0x02, 'P', 'O', 'N', 0x0D}},
        {"A1B", true, {0xA1, 0xB0}},
        {"[NUL][US][ESC]x", false, {'[', 'N', 'U', 'L', ']', 0x1F, 0x1B, 'x'}},
        {"[SOH][SO][SI][DC4]", false, {0x01, 0x0E, 0x0F, 0x14}},
        {"1Zg7ff", true, {0x01, 0x00, 0xFF}},  // a pair counts for its valid leading digits
        {"", true, {}},
        {"", false, {}},
        {"0123456789abcdef0123456789ABCDEF99",
         true,  // only the first 32 digits count
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
    };
    for (const auto& c : cases) {
        std::uint8_t out[128] = {};
        // Each converter returns the count of bytes written, and only that many are compared, so
        // an empty text must return zero.
        const int count = c.hexadecimal ? CPjtIfc::ConvertToBin(c.text, out) : CPjtIfc::ConvertCtrlCode(c.text, out);
        EXPECT_EQ(Bytes(out, out + count), c.bytes) << c.text;
    }
}

// All cases share one interface and item. The last case's indexes fall outside the tables, so it
// passes only because the third case left 384000, 7, 1 and 2 in place. In every case the
// binary-frame flag must stay off.
TEST(PjtIfc, SerialIndexesChooseTheRawLineSettings) {
    CPjtIfc ifc;
    CProjectorItem item;
    const struct {
        std::int32_t indexes[4];
        int baud, dataBits, parity, stopBits;
    } cases[] = {
        {{0, 0, 0, 0}, 75, 4, 2, 0},
        {{13, 4, 2, 0}, 19200, 8, 0, 0},
        {{19, 3, 1, 2}, 384000, 7, 1, 2},
        {{20, 9, -1, 3}, 384000, 7, 1, 2},  // out of the tables: unchanged
    };
    for (const auto& c : cases) {
        std::copy(std::begin(c.indexes), std::end(c.indexes), item.m_nSerialParam);
        ifc.SetSerialParam(&item);
        EXPECT_EQ(ifc.m_ComCtrl.m_nBaudRate, c.baud);
        EXPECT_EQ(ifc.m_ComCtrl.m_nByteSize, c.dataBits);
        EXPECT_EQ(ifc.m_ComCtrl.m_nParity, c.parity);
        EXPECT_EQ(ifc.m_ComCtrl.m_nStopBits, c.stopBits);
        EXPECT_FALSE(ifc.m_ComCtrl.m_bBinaryFrame);
    }
}

// Only the entry whose flags are 0x2 yields an address; the 0x0 entry does not. Colons come back
// as dashes, and a failed lookup leaves an empty string instead of the earlier "stale" text.
TEST(PjtIfc, FindsTheMacAddressInTheArpTable) {
    TempDir dir;
    const auto table = dir.Write("arp",
                                 "IP address       HW type     Flags       HW address            Mask     Device\n"
                                 "127.5.110.7      0x1         0x2         00:1b:4c:12:34:56     *        eth0\n"
                                 "127.5.110.8      0x1         0x0         00:00:00:00:00:00     *        eth0\n");
    CPjtIfc ifc;
    ifc.m_ArpTable = lumecore::ArpTable(table);
    char mac[18] = "stale";
    EXPECT_EQ(ifc.PjtGetMac(mac, Service(110, 7)), 1);
    EXPECT_STREQ(mac, "00-1b-4c-12-34-56");
    EXPECT_EQ(ifc.PjtGetMac(mac, Service(110, 8)), 0);  // an incomplete entry
    EXPECT_EQ(ifc.PjtGetMac(mac, Service(110, 9)), 0);
    EXPECT_STREQ(mac, "");

    // SerchMacAddr returns the offset where a full dash-separated address starts, which is 3 after
    // "ab ", and -1 for empty text or an address one digit short.
    EXPECT_EQ(CPjtIfc::SerchMacAddr("ab 00-1b-4c-12-34-56"), 3);
    EXPECT_EQ(CPjtIfc::SerchMacAddr("00-1b-4c-12-34-5"), -1);
    EXPECT_EQ(CPjtIfc::SerchMacAddr(""), -1);
}

// Both probe modes must count the second address as reachable. Nothing listens there, but the
// refused connection still shows that the loopback host answers.
TEST(PjtIfc, LoopbackAnswersAnEchoRequestOrATcpConnection) {
    lumeshot::test::SimulatedNetworkProjector projector(ServiceText(111, 1), 9715);
    for (const bool icmp : {true, false}) {
        CPjtIfc ifc;
        ifc.m_bTryIcmp = icmp;
        EXPECT_EQ(ifc.PjtGetConnection(Service(111, 1)), 1) << icmp;  // the command port takes it
        EXPECT_EQ(ifc.PjtGetConnection(Service(111, 2)), 1) << icmp;  // refused, but the host is up
    }
}

// An ordinary user may open no ICMP socket under the kernel's default
// ping_group_range: the test runs as "nobody" when it can.
TEST(PjtIfc, AnOrdinaryUserTestsReachabilityByTcpAndSaysSoOnce) {
    lumecore::LumecoreCatalog();  // loaded while the files are still readable
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // When run as root, the child switches to the "nobody" group and user ids, and exits with 3 if
    // it cannot, so a failed drop shows as a failure. The child's stderr goes into the pipe so the
    // parent can count the notes printed.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        CPjtIfc ifc;
        const bool reached = ifc.PjtGetConnection(Service(111, 3)) == 1 && ifc.PjtGetConnection(Service(111, 4)) == 1;
        ::_exit(reached ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string err;
    char buffer[512];
    // The parent's write end is closed before reading, or read would never see end of file.
    // Draining the pipe before waitpid keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) err.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    const bool icmpRefused = ReadFileText("/proc/sys/net/ipv4/ping_group_range") == "1\t0\n";
    std::size_t notes = 0;
    for (std::size_t at = err.find("ping_group_range"); at != std::string::npos;
         at = err.find("ping_group_range", at + 1))
        ++notes;
    // As root, with ICMP refused to every group, the note must appear exactly once. Otherwise the
    // test only checks that it appears at most once.
    EXPECT_EQ(notes, ::getuid() == 0 && icmpRefused ? 1u : std::min<std::size_t>(notes, 1)) << err;
}

// A sandbox whose log folder the interface writes its command lines into.
class LoggedPjtIfc : public ::testing::Test {
protected:
    // The log folder must exist before the writer is aimed at a file inside it.
    LoggedPjtIfc() {
        std::filesystem::create_directory(dir / "log");
        ifc.m_LogWriter = lumecore::LogWriter(dir / "log/Fleetdesklog.log");
    }
    std::string Log() const { return ReadFileText(dir / "log/Fleetdesklog.log"); }

    // A projector on the network command port 9715 of address.
    static CProjectorItem NetworkItem(const char* name, std::uint32_t address) {
        CProjectorItem item;
        item.m_strName = name;
        item.m_nConnectKind = 1;
        item.m_nPort = 9715;
        item.m_dwIPAddress = address;
        return item;
    }

    TempDir dir;
    CPjtIfc ifc;
};

// The first Get reply starts with 0x1D, the data reply, and the regex checks that whole line field
// by field. Increment logs -1 as its value. Once the address points at a host with no listener,
// Set logs Failed with -1.
TEST_F(LoggedPjtIfc, CommandsAreLoggedWithTheProjectorsName) {
    lumeshot::test::SimulatedNetworkProjector projector(ServiceText(112, 1), 9715);
    CProjectorItem item = NetworkItem("Hall", Service(112, 1));

    std::uint8_t reply[128] = {};
    EXPECT_EQ(ifc.ExecCommand(2, 0x1090, 0, reply, &item), 1);
    EXPECT_EQ(reply[0], 0x1D);
    EXPECT_EQ(ifc.CommandInc(0x2003, 0, &item), 1);
    item.m_dwIPAddress = Service(112, 2);  // nobody there
    EXPECT_EQ(ifc.ExecCommand(1, 0x6000, 1, reply, &item), 0);
    EXPECT_EQ(ifc.CommandDec(0x2003, 0, &item), 0);

    const std::string log = Log();
    EXPECT_THAT(log, testing::MatchesRegex(
                         "\\[Cmd \\],20[0-9][0-9]/[0-9][0-9]/[0-9][0-9] [0-9:]{8},Hall,127\\.5\\.112\\.1,Get,[^,]+"
                         "\\(0x1090\\),0,OK,1234\r\n.*"));
    EXPECT_THAT(log, HasSubstr(",Hall,127.5.112.1,Increment,"));
    EXPECT_THAT(log, HasSubstr("(0x2003),0,OK,-1\r\n"));
    EXPECT_THAT(log, HasSubstr(",Hall,127.5.112.2,Set,"));
    EXPECT_THAT(log, HasSubstr("(0x6000),1,Failed,-1\r\n"));
    EXPECT_THAT(log, HasSubstr(",Hall,127.5.112.2,Decrement,"));
}

// CR, LF, comma and percent in the name are escaped as %0D, %0A, %2C and %25. Each call therefore
// writes exactly one line, and the fields keep their positions.
TEST_F(LoggedPjtIfc, NamesCannotForgeLinesOrFields) {
    CProjectorItem item = NetworkItem("Hall\r\n[Stat],x,Forged, 100%", Service(113, 1));
    ifc.StatusLogging(&item, 0, "", CPjtIfc::kPowerStatus);
    ifc.CommandLogging(1, 0x6000, 1, false, &item, -1);
    const std::string log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
    EXPECT_THAT(log, HasSubstr(",Hall%0D%0A[Stat]%2Cx%2CForged%2C 100%25,127.5.113.1,,Power,Off,\r\n"));
    EXPECT_THAT(log, HasSubstr(",Hall%0D%0A[Stat]%2Cx%2CForged%2C 100%25,127.5.113.1,Set,"));
}

// ExecCommandOM logs only failures. The acknowledged first call writes nothing. Port index 250 is
// logged as COM251. The network item is turned away without any line, so the log ends up with one
// line.
TEST_F(LoggedPjtIfc, ExecCommandOMLogsOnlyFailures) {
    lumeshot::test::SimulatedSerialLine line;
    CProjectorItem item;
    item.m_strName = "Lectern";
    std::uint8_t reply[128] = {};
    EXPECT_EQ(ifc.ExecCommandOM(1, 0x2003, 30, reply, &item), 0);
    EXPECT_EQ(reply[0], 0x06);
    EXPECT_EQ(line.table.Value(0x2003), 30);
    item.m_nComPort = 250;  // no such port
    EXPECT_EQ(ifc.ExecCommandOM(1, 0x2003, 31, reply, &item), 0);
    item.m_nConnectKind = 1;  // network items are not served
    EXPECT_EQ(ifc.ExecCommandOM(1, 0x2003, 32, reply, &item), 0);

    const std::string log = Log();
    EXPECT_THAT(log, testing::EndsWith(",Lectern,COM251,Set,Brightness(0x2003),31,Failed,-1\r\n"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

// The listener exists before the send, so the connection waits in the backlog until accept4 takes
// it. With both flags cleared, the power-on text is converted as control codes into five unframed
// bytes. The call succeeds even though nothing answers, and the log's result field is left empty.
TEST_F(LoggedPjtIfc, CustomCommandsGoOutRawOverTcp) {
    // A projector of another make: it takes the bytes and answers nothing.
    const lumeshot::TcpListener listener = lumeshot::ListenTcp(ServiceText(113, 1), 9715);
    ASSERT_TRUE(listener.socket);

    CProjectorItem item = NetworkItem("Other make", Service(113, 1));
    item.m_byFlags[CProjectorItem::kStandardProtocol] = 0;
    item.m_byFlags[CProjectorItem::kHexadecimal] = 0;
    item.m_strPowerOnCmd = "[STX]PON[CR]";
    std::uint8_t reply[128] = {};
    EXPECT_EQ(ifc.ExecCommand(1, 0x6000, 1, reply, &item), 1);

    lumeshot::UniqueFd connection(::accept4(listener.socket.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    ASSERT_TRUE(connection);
    std::uint8_t received[16] = {};
    ASSERT_EQ(lumeshot::WaitReadable(connection.Get(), std::chrono::seconds(5)), lumeshot::WaitResult::Ready);
    EXPECT_EQ(::recv(connection.Get(), received, sizeof received, 0), 5);
    EXPECT_EQ(Bytes(received, received + 5), (Bytes{0x02, 'P', 'O', 'N', 0x0D}));
    EXPECT_THAT(Log(), testing::EndsWith(",Other make,127.5.113.1,Set,Custom command(0x6000),1,,0\r\n"));
}

}  // namespace
