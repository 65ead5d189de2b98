/*
 * Tests SendRun, which sends a picture to a list of targets off the owner's thread and reports
 * per-item results and the end of each run through callbacks. ReportLog collects those reports
 * under a mutex and lets a test block until a given number of runs have ended. Entries and Targets
 * build list entries and the matching targets. The tests go through Start, Wait, Results, Summary,
 * RequestStop and RetryFailed, including the refusal of a second Start while a run is busy.
 * DirectTargets is tested apart, as a choice of rows from the list.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "QuickTransfer.h"
#include "lumepost/SendRun.h"
#include "testsupport/TempDir.h"
#include "testsupport/TransferSimulator.h"
#include "testsupport/Wait.h"

namespace lumepost {
namespace {

using lumeshot::test::Loopback;
using lumeshot::test::StartSimulator;
using projsim::SimulatedProjector;

// Collects what a run reports, as an owner on another thread would.
struct ReportLog {
    std::mutex mutex;
    std::condition_variable ended;
    std::map<std::size_t, std::vector<unsigned>> texts;
    std::vector<std::thread::id> threads;
    int ends = 0;

    SendRun::Reports Reports() {
        // Reports holds a per-item result callback, an unused slot left empty, and an end-of-run
        // callback. Both callbacks lock the mutex because, as the test below checks, they arrive
        // on other threads.
        return {[this](std::size_t index, const SendResult& result) {
                    std::lock_guard lock(mutex);
                    texts[index].push_back(result.textId);
                    threads.push_back(std::this_thread::get_id());
                },
                {},
                [this] {
                    std::lock_guard lock(mutex);
                    ++ends;
                    ended.notify_all();
                }};
    }
    bool WaitForEnds(int count) {
        std::unique_lock lock(mutex);
        // Waits at most 20 seconds. A false return means fewer than count runs ended, and the
        // ASSERTs turn that into a failure instead of a hang.
        return ended.wait_for(lock, std::chrono::seconds(20), [&] { return ends >= count; });
    }
};

// Entries for 127.3.block.1 to count, and targets for them whose list row
// is the entry's index.
std::vector<CPrjInfoSendFile> Entries(unsigned block, unsigned count) {
    std::vector<CPrjInfoSendFile> entries(count);
    for (unsigned host = 1; host <= count; ++host) entries[host - 1].m_dwAddress = Loopback(block, host);
    return entries;
}

std::vector<SendTarget> Targets(const std::vector<CPrjInfoSendFile>& entries) {
    std::vector<SendTarget> targets;
    for (std::size_t row = 0; row < entries.size(); ++row) {
        targets.push_back({entries[row].m_dwAddress, entries[row].m_nAuth, entries[row].m_strPassword, int(row)});
    }
    return targets;
}

// Summaries compared as one value, so a failure shows all three numbers.
std::tuple<std::size_t, std::size_t, std::size_t> Numbers(const SendSummary& summary) {
    return {summary.done, summary.count, summary.failed};
}

class SendRunTest : public ::testing::Test {
protected:
    lumeshot::test::TempDir m_dir;
    // m_dir is declared first and so built first, which means the folder exists when this
    // 3000-byte file is written.
    std::string m_file = m_dir.Write("hall.pj1", std::string(3000, 'h')).string();
};

TEST_F(SendRunTest, RunsOffTheOwnersThreadAndRetriesOnlyTheFailedProjectors) {
    projsim::SimulatorConfig config;
    for (unsigned host = 1; host <= 4; ++host) config.projectors.push_back(SimulatedProjector::At(Loopback(160, host)));
    config.projectors[1].putReply = projsim::PutReply::Processing;
    config.projectors[3].putReply = projsim::PutReply::OtherError;
    // The first answers slowly: Start has long returned before the run ends.
    config.projectors[0].replyDelay = std::chrono::milliseconds(500);
    auto simulator = StartSimulator(config);
    ASSERT_TRUE(simulator);

    ReportLog log;
    SendRun run(log.Reports());
    // Start returns at once: the run is still busy, a second Start is refused, and fewer than four
    // items are done.
    ASSERT_TRUE(run.Start(Targets(Entries(160, 4)), m_file, 2, QuickTransfer()));
    EXPECT_TRUE(run.IsRunning());
    EXPECT_FALSE(run.Start(Targets(Entries(160, 4)), m_file, 2, QuickTransfer())) << "one run at a time";
    EXPECT_LT(run.Summary().done, 4u);
    ASSERT_TRUE(log.WaitForEnds(1));
    run.Wait();

    EXPECT_FALSE(run.IsRunning());
    // All four are done and two failed: the processing projector and the one that replied with an
    // other error.
    EXPECT_EQ(Numbers(run.Summary()), std::make_tuple(4u, 4u, 2u));
    const auto results = run.Results();
    ASSERT_EQ(results.size(), 4u);
    const std::vector<std::pair<int, unsigned>> expected{
        {kStateShown, 66}, {kStateProcessing, 57}, {kStateShown, 66}, {kStateOtherError, 59}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::make_pair(results[i].state, results[i].textId), expected[i]) << i;
        EXPECT_EQ(results[i].target.listRow, int(i));
        // Each item's first reported text is 64, as in the scheduler tests.
        EXPECT_EQ(log.texts[i].front(), 64u) << i;
    }
    for (const auto id : log.threads) EXPECT_NE(id, std::this_thread::get_id());

    // RetryFailed takes the full entry list but resends only to the failed targets, in their list
    // order: hosts 2 and 4.
    ASSERT_TRUE(run.RetryFailed(Entries(160, 4), m_file, 2, QuickTransfer()));
    ASSERT_TRUE(log.WaitForEnds(2));
    run.Wait();
    const auto retried = run.Results();
    ASSERT_EQ(retried.size(), 2u);
    EXPECT_EQ(retried[0].target.address, Loopback(160, 2));
    EXPECT_EQ(retried[1].target.address, Loopback(160, 4));
    // The summary now covers only the two retried items, and both failed again.
    EXPECT_EQ(Numbers(run.Summary()), std::make_tuple(2u, 2u, 2u));
    ASSERT_TRUE(lumeshot::test::WaitUntil([&] { return simulator->Transfers().Records().size() == 6; }));
    std::map<std::uint32_t, int> transfers;
    for (const auto& record : simulator->Transfers().Records()) ++transfers[record.address];
    // Hosts 2 and 4 received the file twice and the others once, so the retry resent nothing that
    // had succeeded.
    EXPECT_EQ(transfers,
              (std::map<std::uint32_t, int>{
                  {Loopback(160, 1), 1}, {Loopback(160, 2), 2}, {Loopback(160, 3), 1}, {Loopback(160, 4), 2}}));
}

TEST_F(SendRunTest, NothingToRetryStartsNothing) {
    auto simulator = StartSimulator({{SimulatedProjector::At(Loopback(161, 1))}, {}, {}});
    ASSERT_TRUE(simulator);
    ReportLog log;
    SendRun run(log.Reports());
    // RetryFailed before any run returns false, and so does Start with no targets.
    EXPECT_FALSE(run.RetryFailed({}, m_file, 1)) << "before any run";
    EXPECT_FALSE(run.Start({}, m_file, 1));
    ASSERT_TRUE(run.Start(Targets(Entries(161, 1)), m_file, 1, QuickTransfer()));
    ASSERT_TRUE(log.WaitForEnds(1));
    // After a run with no failures there is nothing to retry.
    EXPECT_FALSE(run.RetryFailed({}, m_file, 1));
    EXPECT_EQ(Numbers(run.Summary()), std::make_tuple(1u, 1u, 0u));
}

TEST_F(SendRunTest, AStoppedRunCountsItsCancelledProjectorsAsFailed) {
    SimulatedProjector silent = SimulatedProjector::At(Loopback(162, 2));
    silent.putReply = projsim::PutReply::Silent;
    auto simulator = StartSimulator({{SimulatedProjector::At(Loopback(162, 1)), silent}, {}, {}});
    ASSERT_TRUE(simulator);
    ReportLog log;
    SendRun run(log.Reports());
    ASSERT_TRUE(run.Start(Targets(Entries(162, 2)), m_file, 1, QuickTransfer()));
    ASSERT_TRUE(lumeshot::test::WaitUntil([&] {
        const auto results = run.Results();
        // Waits for the moment when the first item is stored and the silent one is still sending.
        return IsStored(results[0].state) && results[1].state == kStateSending;
    }));
    // Mid-run, done counts only settled items: one of two, with none failed yet.
    EXPECT_EQ(Numbers(run.Summary()), std::make_tuple(1u, 2u, 0u));
    run.RequestStop();
    ASSERT_TRUE(log.WaitForEnds(1));
    // After the stop, the cancelled item counts as both done and failed, shows kTextCancelled and
    // is the only failed target.
    EXPECT_EQ(Numbers(run.Summary()), std::make_tuple(2u, 2u, 1u));
    EXPECT_EQ(run.Results()[1].textId, kTextCancelled);
    EXPECT_EQ(run.FailedTargets().size(), 1u);
}

TEST_F(SendRunTest, ARefusedPasswordIsToldApartAndARetryTakesTheNewPassword) {
    struct Case {
        const char* name;
        std::optional<std::string> projectorPassword;
        std::string entryPassword;
        int state;
        unsigned textId;
    };
    const std::vector<Case> cases{
        {"wrong password", "secret", "guess", kStateIllegalRequest, kTextPasswordRefused},
        {"missing password", "secret", "", kStateIllegalRequest, kTextPasswordRefused},
        {"right password", "secret", "secret", kStateShown, 66},
        {"no password asked", std::nullopt, "", kStateIllegalRequest, 56},
    };
    projsim::SimulatorConfig config;
    std::vector<CPrjInfoSendFile> entries = Entries(163, unsigned(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        config.projectors.push_back(SimulatedProjector::At(entries[i].m_dwAddress));
        config.projectors.back().password = cases[i].projectorPassword;
        // A projector with no password is set to refuse the PUT outright, which gives the same
        // illegal-request state as a refused password.
        if (!cases[i].projectorPassword) config.projectors.back().putReply = projsim::PutReply::IllegalRequest;
        entries[i].m_nAuth = 1;
        entries[i].m_strPassword = cases[i].entryPassword;
    }
    auto simulator = StartSimulator(config);
    ASSERT_TRUE(simulator);
    ReportLog log;
    SendRun run(log.Reports());
    ASSERT_TRUE(run.Start(Targets(entries), m_file, 1, QuickTransfer()));
    ASSERT_TRUE(log.WaitForEnds(1));
    const auto results = run.Results();
    // A refusal from a password-protected projector shows kTextPasswordRefused, whether the
    // password was wrong or empty. The same state from a projector without a password keeps text
    // 56.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(results[i].state, cases[i].state) << cases[i].name;
        EXPECT_EQ(results[i].textId, cases[i].textId) << cases[i].name;
    }

    // The user sets the password after the refusal: the retry sends with it.
    entries[0].m_strPassword = entries[1].m_strPassword = "secret";
    // RetryFailed reads passwords from the entries it is given now, so cases 0 and 1 go out with
    // "secret". The third retried item, the no-password case, fails as before.
    ASSERT_TRUE(run.RetryFailed(entries, m_file, 1, QuickTransfer()));
    ASSERT_TRUE(log.WaitForEnds(2));
    const auto retried = run.Results();
    ASSERT_EQ(retried.size(), 3u);
    EXPECT_EQ(retried[0].state, kStateShown);
    EXPECT_EQ(retried[1].state, kStateShown);
    EXPECT_EQ(retried[2].textId, 56u);
}

TEST(SendRunDirectTargets, ChoosesByFlagGroupOrIndexAndTakesAtMost32) {
    std::vector<CPrjInfoSendFile> entries(40);
    std::vector<int> flags(255, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].m_dwAddress = 0x0A000001 + std::uint32_t(i);
        entries[i].m_nGroup = i % 2 == 0 ? 1 : 2;
        entries[i].m_strPassword = "pw" + std::to_string(i);
    }
    // Calls DirectTargets with mode, group index and the flags, and returns the list rows it
    // chose.
    const auto rows = [&](int count, int mode, int groupIndex) {
        std::vector<int> chosen;
        for (const SendTarget& target : SendRun::DirectTargets(entries, count, {mode, groupIndex, flags}))
            chosen.push_back(target.listRow);
        return chosen;
    };
    flags[0] = flags[2] = flags[3] = 1;
    // Mode 0 takes the flagged entries among the first count entries.
    EXPECT_EQ(rows(40, 0, 0), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(rows(3, 0, 0), (std::vector<int>{0, 2})) << "only the first count entries";
    // Odd rows are in group 2, and row 3 is the only flagged odd row.
    EXPECT_EQ(rows(40, 1, 1), (std::vector<int>{3})) << "flagged and in group 2";
    EXPECT_EQ(rows(40, 3, 5), (std::vector<int>{5})) << "the one entry, flagged or not";
    EXPECT_EQ(rows(40, 2, 0), (std::vector<int>{})) << "no such mode";
    std::fill(flags.begin(), flags.end(), 1);
    const auto all = rows(40, 0, 0);
    // With all 40 rows flagged, only the first kMaxDirectTargets rows are taken, ending at row 31.
    ASSERT_EQ(all.size(), SendRun::kMaxDirectTargets);
    EXPECT_EQ(all.back(), 31);
    const auto target = SendRun::DirectTargets(entries, 40, {3, 7, flags}).at(0);
    // Row 7 gets address 0x0A000001 + 7 = 0x0A000008 and its own password "pw7".
    EXPECT_EQ(target.address, 0x0A000008u);
    EXPECT_EQ(target.password, "pw7");
}

}  // namespace
}  // namespace lumepost
