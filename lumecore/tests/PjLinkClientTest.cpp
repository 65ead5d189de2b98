/*
 * Tests the PJLink client against a simulated PJLink projector on a loopback address. Each test
 * uses its own group of the control block, so tests never share a listener. A case builds a client
 * from OptionsFor and connects, which reads the projector's greeting. It then sends requests by
 * class, command and parameter, and checks the result and text of each reply. Other cases cover
 * the outcomes of the greeting and run PjLinkReply::Parse on raw lines without a socket. The
 * helpers that turn ERST, LAMP, POWR and numeric answers into this program's status values are
 * checked too.
 */
#include <gtest/gtest.h>

#include "common/SocketIo.h"
#include "lumecore/PjLinkClient.h"
#include "lumecore/PjLinkValues.h"
#include "lumecore/ProjectorItem.h"
#include "testsupport/LoopbackPlan.h"
#include "testsupport/SimulatedPjLinkProjector.h"

namespace lumecore {
namespace {

using Fault = projsim::PjLinkTable::Fault;
using lumeshot::test::SimulatedPjLinkProjector;

// This program's PJLink groups in the control block of the loopback plan.
std::string ControlText(unsigned group, unsigned host) {
    // The same text serves as the simulated projector's listen address and as the client's host,
    // so both sides meet on one loopback address.
    return lumeshot::test::LoopbackText(lumeshot::test::LoopbackBlock::Control, group, host);
}

PjLinkClient::Options OptionsFor(const std::string& address, std::uint16_t port,
                                 std::optional<std::string> password = std::nullopt) {
    PjLinkClient::Options options;
    options.host = address;
    options.port = port;
    options.password = std::move(password);
    // Half a second bounds each wait for a greeting or reply, so the silent and ungreeted cases
    // end quickly.
    options.replyLimit = std::chrono::milliseconds(500);
    return options;
}

TEST(PjLinkClient, OnlyTheFirstRequestCarriesTheDigestOfRandomAndPassword) {
    SimulatedPjLinkProjector projector(ControlText(60, 1), "secret");
    PjLinkClient client(OptionsFor(ControlText(60, 1), projector.Port(), "secret"));
    ASSERT_TRUE(client.Connect().Ok());
    // The random value comes from the greeting, which the simulated projector sends with a random
    // only because it was given a password.
    EXPECT_EQ(client.Random(), "4a7c19e2");
    // With no parameter given, the request is sent as a query, as the recorded "%1POWR ?" shows.
    EXPECT_EQ(client.Request('1', "POWR").Text(), "0");
    EXPECT_EQ(client.Request('1', "LAMP").Text(), "1234 1");
    // MD5("4a7c19e2secret") in lower-case hexadecimal.
    EXPECT_EQ(projector.server.Requests(),
              (std::vector<std::string>{"4357941bbd0d727a189e5e29c3bb5e00%1POWR ?", "%1LAMP ?"}));
}

TEST(PjLinkClient, EachCommandFamilyIsReadAsTheProjectorAnswers) {
    SimulatedPjLinkProjector projector(ControlText(61, 1));
    const struct {
        Fault fault;
        char pjClass;
        const char* command;
        const char* parameter;
        PjLinkResult result;
        const char* text;
    } cases[] = {
        {Fault::Normal, '1', "POWR", "?", PjLinkResult::Ok, "0"},
        {Fault::Normal, '1', "INPT", "?", PjLinkResult::Ok, "31"},
        {Fault::Normal, '1', "AVMT", "?", PjLinkResult::Ok, "30"},
        {Fault::Normal, '1', "ERST", "?", PjLinkResult::Ok, "000000"},
        {Fault::Normal, '1', "LAMP", "?", PjLinkResult::Ok, "1234 1"},
        {Fault::Normal, '1', "INST", "?", PjLinkResult::Ok, "11 12 21 31 32 51"},
        {Fault::Normal, '1', "NAME", "?", PjLinkResult::Ok, "Hall"},
        {Fault::Normal, '1', "INF1", "?", PjLinkResult::Ok, "LUMESHOT"},
        {Fault::Normal, '1', "INF2", "?", PjLinkResult::Ok, "PROJSIM"},
        {Fault::Normal, '1', "INFO", "?", PjLinkResult::Ok, "Simulated projector"},
        {Fault::Normal, '1', "CLSS", "?", PjLinkResult::Ok, "2"},
        {Fault::Normal, '2', "SNUM", "?", PjLinkResult::Ok, "SIM0001"},
        {Fault::Normal, '2', "SVER", "?", PjLinkResult::Ok, "1.0.0"},
        {Fault::Normal, '2', "INNM", "?32", PjLinkResult::Ok, "Input 32"},
        {Fault::Normal, '2', "IRES", "?", PjLinkResult::Ok, "1920x1080"},
        {Fault::Normal, '2', "RRES", "?", PjLinkResult::Ok, "1920x1080"},
        {Fault::Normal, '2', "FILT", "?", PjLinkResult::Ok, "321"},
        {Fault::Normal, '2', "RLMP", "?", PjLinkResult::Ok, "LMP-1"},
        {Fault::Normal, '2', "RFIL", "?", PjLinkResult::Ok, "FLT-1"},
        {Fault::Normal, '2', "FREZ", "?", PjLinkResult::Ok, "0"},
        // Settings: an input needs the projector on.
        {Fault::Normal, '1', "INPT", "32", PjLinkResult::UnavailableNow, "ERR3"},
        {Fault::Normal, '1', "POWR", "1", PjLinkResult::Ok, "OK"},
        {Fault::Normal, '1', "INPT", "32", PjLinkResult::Ok, "OK"},
        {Fault::Normal, '1', "INPT", "99", PjLinkResult::BadParameter, "ERR2"},
        {Fault::Normal, '1', "AVMT", "31", PjLinkResult::Ok, "OK"},
        {Fault::Normal, '2', "SVOL", "1", PjLinkResult::Ok, "OK"},
        {Fault::Normal, '2', "MVOL", "0", PjLinkResult::Ok, "OK"},
        {Fault::Normal, '1', "SNUM", "?", PjLinkResult::UnknownCommand, "ERR1"},
        {Fault::Normal, '1', "XYZW", "?", PjLinkResult::UnknownCommand, "ERR1"},
        // Every family answers the projector's errors alike.
        {Fault::Err1, '1', "LAMP", "?", PjLinkResult::UnknownCommand, "ERR1"},
        {Fault::Err2, '1', "INPT", "11", PjLinkResult::BadParameter, "ERR2"},
        {Fault::Err3, '2', "FILT", "?", PjLinkResult::UnavailableNow, "ERR3"},
        {Fault::Err4, '1', "ERST", "?", PjLinkResult::ProjectorFailure, "ERR4"},
        {Fault::Err4, '2', "INNM", "?11", PjLinkResult::ProjectorFailure, "ERR4"},
        {Fault::Erra, '1', "POWR", "?", PjLinkResult::WrongPassword, "wrong password (PJLINK ERRA)"},
    };
    // The cases run in order on one projector whose state persists, so the setting rows depend on
    // each other. For example, INPT 32 is refused with ERR3 before POWR 1 and accepted after it.
    for (const auto& c : cases) {
        // Labels any failure with class, command and parameter, for example "1POWR ?".
        SCOPED_TRACE(std::string(1, c.pjClass) + c.command + " " + c.parameter);
        projector.table.SetFault(c.fault);
        // A fresh client per case means each request follows a new greeting, so a fault from an
        // earlier case cannot leave the connection in a bad state.
        PjLinkClient client(OptionsFor(ControlText(61, 1), projector.Port()));
        ASSERT_TRUE(client.Connect().Ok());
        const PjLinkReply reply = client.Request(c.pjClass, c.command, c.parameter);
        EXPECT_EQ(reply.Result(), c.result);
        EXPECT_EQ(reply.Text(), c.text);
    }
}

TEST(PjLinkClient, BrokenRepliesAreFailuresNeverValues) {
    SimulatedPjLinkProjector projector(ControlText(62, 1));
    const struct {
        Fault fault;
        PjLinkResult result;
        const char* text;
    } cases[] = {
        {Fault::Echo, PjLinkResult::BadReply, "a reply to %1INPT instead of %1POWR"},
        {Fault::Long, PjLinkResult::BadReply, "a reply without CR in its first 136 bytes"},
        {Fault::NoCr, PjLinkResult::BadReply, "a reply without CR before the connection closed"},
        {Fault::Control, PjLinkResult::BadReply, "a reply with a control byte"},
        {Fault::Silent, PjLinkResult::NoAnswer, "no reply within the time limit"},
    };
    // Each broken reply must drop the connection, so every case connects its own client.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        projector.table.SetFault(c.fault);
        PjLinkClient client(OptionsFor(ControlText(62, 1), projector.Port()));
        ASSERT_TRUE(client.Connect().Ok());
        const PjLinkReply reply = client.Request('1', "POWR");
        EXPECT_EQ(reply.Result(), c.result);
        EXPECT_EQ(reply.Text(), c.text);
        // What is left on the line cannot be matched to a later request.
        EXPECT_FALSE(client.Connected());
        // After the drop, a request fails at once with NoConnection instead of reading leftover
        // bytes.
        EXPECT_EQ(client.Request('1', "POWR").Result(), PjLinkResult::NoConnection);
    }
}

TEST(PjLinkClient, ARepliesInPiecesIsReadWhole) {
    SimulatedPjLinkProjector projector(ControlText(63, 1));
    // Replies arrive split, with 100 ms gaps under the 500 ms reply limit, so the client must join
    // the pieces up to the CR.
    projector.table.SplitReplies(3, std::chrono::milliseconds(100));
    PjLinkClient client(OptionsFor(ControlText(63, 1), projector.Port()));
    ASSERT_TRUE(client.Connect().Ok());
    EXPECT_EQ(client.Request('1', "LAMP").Text(), "1234 1");
    // A second request on the same connection shows that the split read left nothing behind to be
    // mistaken for the next reply.
    EXPECT_EQ(client.Request('2', "FILT").Text(), "321");
}

TEST(PjLinkClient, GreetingsThatEndTheConnection) {
    SimulatedPjLinkProjector locked(ControlText(64, 1), "secret");
    PjLinkClient noPassword(OptionsFor(ControlText(64, 1), locked.Port()));
    // A greeting that asks for a password ends Connect with WrongPassword when none is configured,
    // and the text names the address and port.
    const PjLinkReply asked = noPassword.Connect();
    EXPECT_EQ(asked.Result(), PjLinkResult::WrongPassword);
    EXPECT_EQ(asked.Text(), "the projector at 127.4.64.1:" + std::to_string(locked.Port()) + " asks for a password");

    PjLinkClient wrongPassword(OptionsFor(ControlText(64, 1), locked.Port(), "guess"));
    // With a wrong password Connect still succeeds. The refusal only arrives as the answer to the
    // first request, which carries the digest.
    ASSERT_TRUE(wrongPassword.Connect().Ok());
    EXPECT_EQ(wrongPassword.Request('1', "POWR").Result(), PjLinkResult::WrongPassword);

    // Accepted by the kernel, never greeted.
    lumeshot::TcpListener mute = lumeshot::ListenTcp(ControlText(64, 2), 0);
    PjLinkClient ungreeted(OptionsFor(ControlText(64, 2), mute.port));
    // The TCP handshake completes, so the failure is NoAnswer after the reply limit rather than
    // NoConnection.
    EXPECT_EQ(ungreeted.Connect().Result(), PjLinkResult::NoAnswer);

    // Port 4352, the PJLink default, has no listener on host 3 of group 64, so the connection is
    // refused and the result is NoConnection.
    PjLinkClient nobody(OptionsFor(ControlText(64, 3), 4352));
    EXPECT_EQ(nobody.Connect().Result(), PjLinkResult::NoConnection);
}

TEST(PjLinkReply, LinesAreJudgedAgainstTheirRequest) {
    // With the seven-byte "%1NAME=" prefix and the CR, 128 value bytes reach exactly 136 bytes, so
    // one more byte makes a class 1 reply BadReply.
    const std::string longest(128, 'x');
    const struct {
        std::string line;
        char pjClass;
        const char* command;
        PjLinkResult result;
    } cases[] = {
        {"%1POWR=1", '1', "POWR", PjLinkResult::Ok},
        {"%1NAME=", '1', "NAME", PjLinkResult::Ok},
        {"%2FILT=ERR3", '2', "FILT", PjLinkResult::UnavailableNow},
        {"%1POWR=ERR5", '1', "POWR", PjLinkResult::Ok},  // not an error code: a value the caller judges
        {"PJLINK ERRA", '1', "POWR", PjLinkResult::WrongPassword},
        {"%1INPT=1", '1', "POWR", PjLinkResult::BadReply},
        {"%2POWR=1", '1', "POWR", PjLinkResult::BadReply},
        {"%1POWR 1", '1', "POWR", PjLinkResult::BadReply},
        {"%1POW", '1', "POWR", PjLinkResult::BadReply},
        {"", '1', "POWR", PjLinkResult::BadReply},
        {"%1NAME=" + longest, '1', "NAME", PjLinkResult::Ok},  // 136 bytes with its CR
        {"%1NAME=" + longest + "x", '1', "NAME", PjLinkResult::BadReply},
        {"%2INNM=" + longest + longest, '2', "INNM", PjLinkResult::Ok},
        {"%1NAME=Saal S\xC3\xBC"
         "d",
         '1', "NAME", PjLinkResult::Ok},
        {"%1NAME=Saal S\xC3", '1', "NAME", PjLinkResult::BadReply},
        {"%1INF1=S\xC3\xBC"
         "d",
         '1', "INF1", PjLinkResult::BadReply},
        {"%1POWR=1\x7F", '1', "POWR", PjLinkResult::BadReply},
        {std::string("%1POWR=1\0", 9), '1', "POWR", PjLinkResult::BadReply},
    };
    // Parse takes the line without its CR, together with the class and command sent. A reply to
    // another command or class is BadReply. So are a missing "=", a cut or empty line, an overlong
    // class 1 line, a broken UTF-8 sequence, non-ASCII in INF1, or a control byte. A class 2 INNM
    // line of 263 bytes is still Ok.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(PjLinkReply::Parse(c.line, c.pjClass, c.command).Result(), c.result);
    }
}

TEST(PjLinkValues, ErstDigitsBecomeNativeErrorKinds) {
    const struct {
        const char* digits;
        // An empty optional marks an answer that is not exactly six digits from 0 to 2.
        std::optional<std::uint16_t> error;
    } cases[] = {
        {"000000", 0},
        {"200000", 2},  // fan
        {"020000", 3},  // lamp
        {"002000", 4},  // temperature
        {"000200", 1},  // cover
        {"000020", 8},  // filter
        {"000002", 9},  // other
        {"010000", 3},  // a warning counts as its kind
        {"000010", 8},
        {"100200", 1},  // an error before a warning
        {"222222", 3},  // lamp first among errors
        {"101011", 4},  // temperature first among warnings when the lamp has none
        {"100011", 2},  // then the fan
        {"00000", std::nullopt},
        {"0000000", std::nullopt},
        {"000300", std::nullopt},
        {"ERR3", std::nullopt},
    };
    // The six digits stand for fan, lamp, temperature, cover, filter and other. Any error (2)
    // beats any warning (1). Within one level the lamp comes first, then temperature, then the
    // fan, as the rows "222222", "101011" and "100011" show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(ErrorFromErst(c.digits), c.error);
    }
}

TEST(PjLinkValues, LampPowerAndNumbers) {
    // FirstLampHours takes the hours of the first "hours flag" pair. A flag other than 0 or 1, a
    // lone number or non-digit hours give no value.
    EXPECT_EQ(FirstLampHours("1234 1"), 1234);
    EXPECT_EQ(FirstLampHours("1234 0 567 1"), 1234);
    // 99999 hours come out as kUnreachable - 1, one below the marker value.
    EXPECT_EQ(FirstLampHours("99999 1"), CProjectorItem::kUnreachable - 1);  // never taken for a marker
    EXPECT_EQ(FirstLampHours("1234"), std::nullopt);
    EXPECT_EQ(FirstLampHours("1234 2"), std::nullopt);
    EXPECT_EQ(FirstLampHours("1234 10"), std::nullopt);
    EXPECT_EQ(FirstLampHours("x 1"), std::nullopt);
    EXPECT_EQ(PowerFromPjLink("0"), 0);
    EXPECT_EQ(PowerFromPjLink("2"), 2);
    // POWR answers 0 and 2 pass through unchanged, 3 becomes 1, and 4 gives no value.
    EXPECT_EQ(PowerFromPjLink("3"), 1);  // warming up counts as on
    EXPECT_EQ(PowerFromPjLink("4"), std::nullopt);
    EXPECT_EQ(NumberFromPjLink("31"), 31);
    EXPECT_EQ(NumberFromPjLink("3A"), std::nullopt);
    // Neither a value with a letter nor "123456" becomes a number.
    EXPECT_EQ(NumberFromPjLink("123456"), std::nullopt);
}

}  // namespace
}  // namespace lumecore
