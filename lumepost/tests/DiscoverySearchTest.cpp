/*
 * End-to-end tests of DiscoverySearch against simulated projectors in a fresh network namespace,
 * plus a unit test of DiscoveredProjectors. Each search test adds one or two adapters, starts the
 * simulator on them, runs SearchAll and checks the event kinds or the answered addresses. If no
 * namespace can be created, the test is skipped, not failed. The cases cover per-adapter event
 * order, a burst of 256 answers, extended-mode code filtering, a silent network, a projector
 * claiming another's address, and junk traffic that never stops.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "lumepost/DiscoveredProjectors.h"
#include "lumepost/DiscoverySearch.h"
#include "testsupport/NetworkNamespace.h"
#include "testsupport/TransferSimulator.h"

namespace lumepost {
namespace {

using Kind = DiscoveryEvent::Kind;
using lumeshot::test::Loopback;
using lumeshot::test::StartSimulator;
using projsim::SimulatedProjector;

// The skip message used when RunInNewNetworkNamespace reports that it could not run.
constexpr const char* kNoNamespace = "cannot create a network namespace (needs root)";

// Short receive waits keep the silent-network cases quick. The wait count bounds how long one
// adapter may keep collecting.
DiscoveryTimings Quick() {
    DiscoveryTimings timings;
    timings.receiveWait = std::chrono::milliseconds(200);
    // Hundreds of answers take longer than five short waits under the sanitizers.
    timings.waitsUntilDeadline = 25;
    return timings;
}

// Runs a whole search through the adapters of the namespace.
std::vector<DiscoveryEvent> SearchAll(bool extended = false) {
    // Reading the adapters inside the namespace means only the adapters added there are searched,
    // since loopback is excluded.
    DiscoverySearch search(ReadLocalAdapters(), extended, Quick());
    search.Start();
    std::vector<DiscoveryEvent> events;
    DiscoveryEvent event;
    // Waiting at most 10 seconds per event keeps a hung search from blocking the test. The loop
    // stops at SearchOver.
    while (search.NextEvent(event, std::chrono::seconds(10))) {
        events.push_back(event);
        if (event.kind == Kind::SearchOver) break;
    }
    return events;
}

std::vector<Kind> Kinds(const std::vector<DiscoveryEvent>& events) {
    std::vector<Kind> kinds;
    for (const auto& event : events) kinds.push_back(event.kind);
    return kinds;
}

TEST(DiscoverySearch, SearchesEachAdapterAndListsAProjectorOnce) {
    std::vector<LocalAdapter> adapters;
    std::vector<DiscoveryEvent> events;
    std::size_t searchesHeard = 0;
    // Results leave the lambda through captured variables. A failing ASSERT inside it only returns
    // from the lambda.
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.1.1/24"));
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsb", "192.168.3.1/24"));
        SimulatedProjector whole = SimulatedProjector::At(Loopback(60, 1));
        whole.name = "Hall";
        SimulatedProjector split = SimulatedProjector::At(Loopback(60, 2));
        split.answerForm = projsim::AnswerForm::Split;
        SimulatedProjector dropped = SimulatedProjector::At(Loopback(60, 3));
        dropped.answerForm = projsim::AnswerForm::Dropped;
        // The three projectors answer whole, split or dropped. The simulator serves both adapters.
        auto simulator = StartSimulator({{whole, split, dropped}, {}, {"lsa", "lsb"}});
        ASSERT_TRUE(simulator);
        adapters = ReadLocalAdapters();
        events = SearchAll();
        searchesHeard = simulator->Discovery()->SearchesHeard();
    });
    if (!ran) GTEST_SKIP() << kNoNamespace;

    ASSERT_EQ(adapters.size(), 2u);
    // Exactly one search request per adapter reaches the simulator.
    EXPECT_EQ(searchesHeard, 2u);  // one request from each adapter
    // Each adapter hears the same two projectors, and the dropped one never answers.
    // DiscoveredProjectors later folds the repeats into one entry per address.
    EXPECT_EQ(Kinds(events),
              (std::vector<Kind>{Kind::AdapterBound, Kind::Answer, Kind::Answer, Kind::AdapterDone, Kind::AdapterBound,
                                 Kind::Answer, Kind::Answer, Kind::AdapterDone, Kind::SearchOver}));
    DiscoveredProjectors found;
    for (const auto& event : events) {
        if (event.kind == Kind::Answer) found.Accept(event.answer);
    }
    ASSERT_EQ(found.Entries().size(), 2u);
    EXPECT_EQ(found.Entries()[0].address, Loopback(60, 1));
    EXPECT_EQ(found.Entries()[0].name, "Hall");
    EXPECT_EQ(found.Entries()[0].MacText(), "02-00-7F-03-3C-01");
    EXPECT_EQ(found.Entries()[1].address, Loopback(60, 2));
}

TEST(DiscoverySearch, EveryAnswerOfABurstArrivesInOrder) {
    std::vector<DiscoveryEvent> events;
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.2.1/24"));
        projsim::SimulatorConfig config{{}, {}, {"lsa"}};
        // The 256 projectors sit at consecutive addresses starting at Loopback(61, 0) + 1.
        for (unsigned i = 1; i <= 256; ++i) config.projectors.push_back(SimulatedProjector::At(Loopback(61, 0) + i));
        auto simulator = StartSimulator(config);
        ASSERT_TRUE(simulator);
        events = SearchAll();
    });
    if (!ran) GTEST_SKIP() << kNoNamespace;

    std::vector<std::uint32_t> answered;
    for (const auto& event : events) {
        if (event.kind == Kind::Answer) answered.push_back(event.answer.address);
    }
    ASSERT_EQ(answered.size(), 256u);
    // Every answer must arrive, in the order the projectors were added, with none lost across
    // datagrams.
    for (unsigned i = 0; i < 256; ++i) EXPECT_EQ(answered[i], Loopback(61, 0) + i + 1);
}

TEST(DiscoverySearch, ExtendedModeTakesRecordsWithAValidCode) {
    std::vector<DiscoveryEvent> events;
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.4.1/24"));
        projsim::SimulatorConfig config{{}, {}, {"lsa"}};
        for (const char* code : {"MW", "XN", "RN"}) {
            // MW, XN and RN go to consecutive addresses from Loopback(62, 1). XN is no valid code,
            // so the middle projector must be missing.
            config.projectors.push_back(SimulatedProjector::At(Loopback(62, 1) + unsigned(config.projectors.size())));
            config.projectors.back().answerForm = projsim::AnswerForm::Extended;
            config.projectors.back().extendedCode = code;
        }
        auto simulator = StartSimulator(config);
        ASSERT_TRUE(simulator);
        events = SearchAll(true);
    });
    if (!ran) GTEST_SKIP() << kNoNamespace;
    std::vector<std::uint32_t> answered;
    for (const auto& event : events) {
        if (event.kind == Kind::Answer) answered.push_back(event.answer.address);
    }
    EXPECT_EQ(answered, (std::vector<std::uint32_t>{Loopback(62, 1), Loopback(62, 3)}));
}

TEST(DiscoverySearch, SilentNetworkGivesUpEachAdapter) {
    std::vector<DiscoveryEvent> events;
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.3.1/24"));
        // With no simulator running, each adapter gives only its bound and done events.
        events = SearchAll(true);
    });
    if (!ran) GTEST_SKIP() << kNoNamespace;
    EXPECT_EQ(Kinds(events), (std::vector<Kind>{Kind::AdapterBound, Kind::AdapterDone, Kind::SearchOver}));
}

TEST(DiscoverySearch, AnAnswerIsListedAtTheAddressItCameFrom) {
    // A device that answers first, posing as the hall projector, must not
    // take the hall projector's place.
    std::vector<DiscoveryEvent> events;
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.64.1/24"));
        SimulatedProjector poser = SimulatedProjector::At(Loopback(64, 2));
        poser.name = "Poser";
        // The poser's record names the hall projector's address. The search must list the poser at
        // the address its datagram came from.
        poser.claimedAddress = Loopback(64, 1);
        SimulatedProjector hall = SimulatedProjector::At(Loopback(64, 1));
        hall.name = "Hall";
        auto simulator = StartSimulator({{poser, hall}, {}, {"lsa"}});
        ASSERT_TRUE(simulator);
        events = SearchAll();
    });
    if (!ran) GTEST_SKIP() << kNoNamespace;
    DiscoveredProjectors found;
    for (const auto& event : events) {
        if (event.kind == Kind::Answer) found.Accept(event.answer);
    }
    ASSERT_EQ(found.Entries().size(), 2u);
    // The poser answers first, so it is listed first, under its own address.
    EXPECT_EQ(found.Entries()[0].address, Loopback(64, 2));
    EXPECT_EQ(found.Entries()[0].name, "Poser");
    EXPECT_EQ(found.Entries()[1].address, Loopback(64, 1));
    EXPECT_EQ(found.Entries()[1].name, "Hall");
}

TEST(DiscoverySearch, TrafficThatNeverPausesCannotHoldAnAdapter) {
    std::vector<DiscoveryEvent> events;
    const bool ran = lumeshot::test::RunInNewNetworkNamespace([&] {
        ASSERT_TRUE(lumeshot::test::AddAdapter("lsa", "10.3.65.1/24"));
        // One junk byte every half receive wait, so no wait ever passes empty.
        std::atomic<bool> done{false};
        // The junk thread sends single bytes to the discovery answer port on the adapter's
        // address.
        std::thread junk([&done] {
            lumeshot::UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
            sockaddr_in target{};
            target.sin_family = AF_INET;
            target.sin_port = htons(kDiscoveryAnswerPort);
            ::inet_pton(AF_INET, "10.3.65.1", &target.sin_addr);
            while (!done) {
                ::sendto(socket.Get(), "x", 1, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
                std::this_thread::sleep_for(Quick().receiveWait / 2);
            }
        });
        events = SearchAll();
        // The junk thread stops only after the search returns, and it is joined before the
        // namespace lambda ends.
        done = true;
        junk.join();
    });
    if (!ran) GTEST_SKIP() << kNoNamespace;
    // The search still ends even though the junk never lets a wait pass empty: the adapter is
    // given up and no answer is reported.
    EXPECT_EQ(Kinds(events), (std::vector<Kind>{Kind::AdapterBound, Kind::AdapterDone, Kind::SearchOver}));
}

TEST(DiscoveredProjectors, KeepsFirstOfEachAddressUpTo256) {
    using Acceptance = DiscoveredProjectors::Acceptance;
    DiscoveredProjectors found;
    DiscoveryAnswer answer;
    answer.address = 1;
    answer.name = "first";
    EXPECT_EQ(found.Accept(answer), Acceptance::Added);
    answer.name = "second";
    EXPECT_EQ(found.Accept(answer), Acceptance::Known);
    answer.address = 2;  // same name and MAC, another address: kept
    EXPECT_EQ(found.Accept(answer), Acceptance::Added);
    // Together with addresses 1 and 2, this fills the list to exactly kMaxEntries.
    for (std::uint32_t address = 3; address <= DiscoveredProjectors::kMaxEntries; ++address) {
        answer.address = address;
        EXPECT_EQ(found.Accept(answer), Acceptance::Added);
    }
    answer.address = 1000;
    // Once the list is full, a new address is turned away as Full.
    EXPECT_EQ(found.Accept(answer), Acceptance::Full);
    answer.address = 1;
    // A known address still reports Known when the list is full, so the duplicate check comes
    // before the size check.
    EXPECT_EQ(found.Accept(answer), Acceptance::Known);
    EXPECT_EQ(found.Entries().size(), DiscoveredProjectors::kMaxEntries);
    // The first name seen for address 1 is the one kept.
    EXPECT_EQ(found.Entries()[0].name, "first");
}

}  // namespace
}  // namespace lumepost
