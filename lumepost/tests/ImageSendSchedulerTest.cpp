/*
 * Drives ImageSendScheduler against simulated projectors on loopback addresses and checks each
 * item's final state and the text ids reported along the way. Targets builds one SendTarget per
 * host 127.3.block.1 upward, so item i addresses host i + 1. CountRunning counts the items that
 * have left the created state but are not yet final. Each test writes its picture into a temporary
 * folder, starts the simulator with one simulated projector per target, then calls Run. Run's
 * first callback receives each shown text and its second is called repeatedly while the run lasts.
 * The checks after Run read the states the run left behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <utility>

#include "QuickTransfer.h"
#include "lumepost/ImageSendScheduler.h"
#include "testsupport/TempDir.h"
#include "testsupport/TransferSimulator.h"
#include "testsupport/Wait.h"

namespace lumepost {
namespace {

using lumeshot::test::Loopback;
using lumeshot::test::StartSimulator;
using projsim::SimulatedProjector;

std::vector<SendTarget> Targets(unsigned block, unsigned count) {
    std::vector<SendTarget> targets;
    // Each target has auth 0, an empty password and its own index as list row, so callback index
    // i, Item(i) and host i + 1 all name the same projector.
    for (unsigned i = 0; i < count; ++i) targets.push_back({Loopback(block, i + 1), 0, "", int(i)});
    return targets;
}

std::size_t CountRunning(const ImageSendScheduler& scheduler) {
    std::size_t running = 0;
    for (std::size_t i = 0; i < scheduler.Count(); ++i) {
        const int state = scheduler.Item(i).m_state;
        // The bool is added as 0 or 1. Created items have not started and final ones have ended,
        // so only the items in between count as running.
        running += state != kStateCreated && !IsFinalState(state);
    }
    return running;
}

TEST(ImageSendScheduler, SeventyProjectorsRunSixtyFourAtATime) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("p.pj1", std::string(5000, 'p'));
    projsim::SimulatorConfig config;
    for (unsigned i = 1; i <= 70; ++i) {
        config.projectors.push_back(SimulatedProjector::At(Loopback(20, i)));
        // Long enough that all 64 workers are under way before the first one
        // ends, even on two slow cores under ThreadSanitizer.
        config.projectors.back().replyDelay = std::chrono::milliseconds(5000);
    }
    auto simulator = StartSimulator(config);
    ASSERT_TRUE(simulator);

    // With 70 targets, six more than the 64 workers can take at once, the later items have to wait
    // for a slot.
    ImageSendScheduler scheduler(Targets(20, 70), file, 3, QuickTransfer());
    std::size_t mostRunning = 0;
    std::map<std::size_t, std::vector<unsigned>> shown;
    // Sampling CountRunning on every shown text records the highest number of items in progress at
    // any moment. The test expects it to reach kMaxWorkers exactly.
    scheduler.Run({[&](std::size_t index, unsigned textId) {
                       shown[index].push_back(textId);
                       mostRunning = std::max(mostRunning, CountRunning(scheduler));
                   },
                   {}});

    EXPECT_EQ(mostRunning, ImageSendScheduler::kMaxWorkers);
    for (std::size_t i = 0; i < scheduler.Count(); ++i) {
        EXPECT_EQ(scheduler.Item(i).m_state, kStateShown) << i;
        // Items that waited for a slot start and end on the same ids as the first 64. The next
        // test shows that an item with no worker yet has already shown 64.
        EXPECT_EQ(shown[i].front(), 64u);
        EXPECT_EQ(shown[i].back(), 66u);
    }
    // The simulator records a connection once the client has closed it, which
    // may come after the run has ended.
    EXPECT_TRUE(lumeshot::test::WaitUntil([&] { return simulator->Transfers().Records().size() == 70; }));
}

TEST(ImageSendScheduler, StopCancelsOnlyUnfinishedItems) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("p.pj1", "picture");
    // One that stores, one that is busy, then 65 that never answer the PUT:
    // 64 slots hold the first 64, so the last one never gets a worker.
    projsim::SimulatorConfig config;
    for (unsigned i = 1; i <= 67; ++i) {
        config.projectors.push_back(SimulatedProjector::At(Loopback(21, i)));
        if (i == 2) config.projectors.back().putReply = projsim::PutReply::Processing;
        if (i >= 3) config.projectors.back().putReply = projsim::PutReply::Silent;
    }
    auto simulator = StartSimulator(config);
    ASSERT_TRUE(simulator);

    // Store number 1. Items 0 and 1 settle quickly, items 2 to 65 fill all 64 slots, and item 66
    // is left queued.
    ImageSendScheduler scheduler(Targets(21, 67), file, 1, QuickTransfer());
    std::map<std::size_t, std::vector<unsigned>> shown;
    // True only when all 64 silent items wait in the sending state and the first two have settled.
    // The stop therefore lands while every slot is busy and one item is still queued.
    const auto allSilentOnesWait = [&] {
        for (std::size_t i = 2; i < 66; ++i) {
            if (scheduler.Item(i).m_state != kStateSending) return false;
        }
        return IsFinalState(scheduler.Item(0).m_state) && IsFinalState(scheduler.Item(1).m_state);
    };
    scheduler.Run({[&](std::size_t index, unsigned textId) { shown[index].push_back(textId); },
                   [&] {
                       // Calls RequestStop from the periodic callback, inside the run, once that
                       // condition holds.
                       if (allSilentOnesWait()) scheduler.RequestStop();
                   }});

    // A stop leaves settled items alone: the stored one stays shown with text 66, and the busy one
    // keeps its processing state and text 57.
    EXPECT_EQ(scheduler.Item(0).m_state, kStateShown);
    EXPECT_EQ(scheduler.ShownTextId(0), 66u);
    EXPECT_EQ(scheduler.Item(1).m_state, kStateProcessing);
    EXPECT_EQ(scheduler.ShownTextId(1), 57u);
    // Interrupted items keep kStateSending, and the stop shows only as their last texts: 65, then
    // kTextCancelling, then kTextCancelled.
    for (std::size_t i = 2; i < 66; ++i) {
        EXPECT_EQ(scheduler.Item(i).m_state, kStateSending) << i;
        ASSERT_GE(shown[i].size(), 3u);
        EXPECT_EQ(shown[i][shown[i].size() - 3], 65u);
        EXPECT_EQ(shown[i][shown[i].size() - 2], kTextCancelling);
        EXPECT_EQ(shown[i].back(), kTextCancelled);
    }
    // The queued item never left the created state, and it goes straight from its first text 64 to
    // cancelled, with no cancelling step.
    EXPECT_EQ(scheduler.Item(66).m_state, kStateCreated);
    EXPECT_EQ(shown[66], (std::vector<unsigned>{64, kTextCancelled}));
}

TEST(ImageSendScheduler, AProjectorThatHoldsTheExchangeFailsAtTheTimeLimit) {
    // Larger than the socket buffers between client and simulator, so that a
    // projector that never reads holds the client's send.
    lumeshot::test::TempDir dir;
    // 12 << 20 is 12 MiB.
    const auto file = dir.Write("p.pj1", std::string(12 << 20, 'p'));
    projsim::SimulatorConfig config;
    // Projector 0 never answers, projector 1 never reads the upload, and projector 2 stores
    // normally. maxFileSize is raised to 1 << 30 bytes so that the size limit plays no part.
    for (const auto reply : {projsim::PutReply::Silent, projsim::PutReply::Unread, projsim::PutReply::Stored}) {
        config.projectors.push_back(SimulatedProjector::At(Loopback(23, unsigned(config.projectors.size()) + 1)));
        config.projectors.back().putReply = reply;
        config.projectors.back().maxFileSize = std::size_t(1) << 30;
    }
    auto simulator = StartSimulator(config);
    ASSERT_TRUE(simulator);

    TransferTimings timings = QuickTransfer();
    // The whole exchange may take five seconds. Both stuck projectors must end in
    // kStateNoStateReply long before the 30-second guard below would stop the run.
    timings.exchangeLimit = std::chrono::seconds(5);
    ImageSendScheduler scheduler(Targets(23, 3), file, 1, timings);
    // Without a limit the run would never end; a stop here shows that as cancelled items.
    const auto started = std::chrono::steady_clock::now();
    // The first Run argument is left empty because this test only needs the periodic callback.
    scheduler.Run({{}, [&] {
                       if (std::chrono::steady_clock::now() - started > std::chrono::seconds(30))
                           scheduler.RequestStop();
                   }});
    EXPECT_EQ(scheduler.Item(0).m_state, kStateNoStateReply);
    EXPECT_EQ(scheduler.Item(1).m_state, kStateNoStateReply);
    EXPECT_EQ(scheduler.ShownTextId(1), 54u);
    EXPECT_EQ(scheduler.Item(2).m_state, kStateShown);
    // The send dialog and direct sending get the same limit without asking for it.
    EXPECT_EQ(TransferTimings{}.exchangeLimit, kDefaultExchangeLimit);
    EXPECT_EQ(kDefaultExchangeLimit, std::chrono::seconds(120));
}

TEST(ImageSendScheduler, EmptyFileFailsEveryItemWithoutConnecting) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("empty.pj1", "");
    auto simulator = StartSimulator({{SimulatedProjector::At(Loopback(22, 1)), SimulatedProjector::At(Loopback(22, 2)),
                                      SimulatedProjector::At(Loopback(22, 3))},
                                     {},
                                     {}});
    ASSERT_TRUE(simulator);
    // An empty file ends every item in kStateFileEmpty with text 68.
    ImageSendScheduler scheduler(Targets(22, 3), file, 1, QuickTransfer());
    scheduler.Run({});
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scheduler.Item(i).m_state, kStateFileEmpty);
        EXPECT_EQ(scheduler.ShownTextId(i), 68u);
    }
    // No transfer is recorded, so the emptiness check comes before any connection.
    EXPECT_TRUE(simulator->Transfers().Records().empty());
}

TEST(ImageSendScheduler, EveryProjectorGetsTheFileAsItWasWhenTheRunWasMade) {
    // The run reads the file once for all its workers, so a file rewritten in
    // place while projectors are still being served reaches none of them.
    lumeshot::test::TempDir dir;
    const std::string picture(100, 'a');
    const auto file = dir.Write("p.pj1", picture);
    auto simulator = StartSimulator(
        {{SimulatedProjector::At(Loopback(24, 1)), SimulatedProjector::At(Loopback(24, 2))}, dir / "store", {}});
    ASSERT_TRUE(simulator);
    ImageSendScheduler scheduler(Targets(24, 2), file, 1, QuickTransfer());
    bool rewritten = false;
    scheduler.Run({[&](std::size_t, unsigned textId) {
                       // Rewrites at most once: std::exchange returns the old flag and sets it, so
                       // after the first started text every later call returns early.
                       if (textId != StateTextId(kStateStarted) || std::exchange(rewritten, true)) return;
                       // Opening with std::ios::in as well as out keeps the file's contents
                       // instead of truncating. The 100 'b' bytes overwrite the picture in place
                       // while the run goes on.
                       std::ofstream(file, std::ios::binary | std::ios::in) << std::string(100, 'b');
                   },
                   {}});
    ASSERT_TRUE(rewritten);
    // The simulator stores each upload as the projector address followed by -slot and the store
    // number. Both files must still hold the 'a' bytes read before the rewrite.
    for (const char* stored : {"127.3.24.1-slot1", "127.3.24.2-slot1"}) {
        EXPECT_EQ(lumeshot::test::ReadFileText(dir / "store" / stored), picture) << stored;
    }
}

}  // namespace
}  // namespace lumepost
