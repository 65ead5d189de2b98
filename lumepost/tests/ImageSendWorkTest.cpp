/*
 * Tests ImageSendWork, the transfer to a single projector, against simulated projectors. It checks
 * the exact request bytes sent, how each reply or fault maps to an item state, and which failures
 * happen before any connection. Send fills a CImageSendDataMan, reads the picture with
 * ReadPictureFile, runs one ImageSendWork on the calling thread and returns the state it leaves in
 * the item. RecordsOf waits until the simulator has logged the expected number of connections,
 * because it logs one only after the client has closed it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <optional>
#include <thread>

#include "common/Md5.h"
#include "common/UniqueFd.h"
#include "lumepost/ImageSendWork.h"
#include "lumepost/PictureFile.h"
#include "lumepost/TransferProtocol.h"
#include "testsupport/TempDir.h"
#include "testsupport/TransferSimulator.h"
#include "testsupport/Wait.h"

namespace lumepost {
namespace {

using lumeshot::test::Loopback;
using lumeshot::test::StartSimulator;
using projsim::SimulatedProjector;

TransferTimings Quick() {
    TransferTimings timings;
    // A 100 ms greeting wait and a 300 ms STAT reply wait let ungreeted and silent projectors fail
    // quickly.
    timings.greetingWait = std::chrono::milliseconds(100);
    timings.statReplyWait = std::chrono::milliseconds(300);
    return timings;
}

int Send(std::uint32_t address, const std::string& file, const std::string& password = "", int store = 1) {
    CImageSendDataMan item;
    item.m_address = address;
    item.m_password = password;
    item.m_filePath = file;
    item.m_storeNumber = store;
    // Run returns once the exchange is over, so item.m_state holds the outcome when Send reads it.
    ImageSendWork(item, ReadPictureFile(file), Quick(), -1, {}).Run();
    return item.m_state;
}

std::vector<projsim::TransferRecord> RecordsOf(const projsim::ProjectorSimulator& simulator, std::size_t count) {
    lumeshot::test::WaitUntil([&] { return simulator.Transfers().Records().size() >= count; });
    return simulator.Transfers().Records();
}

TEST(ImageSendWork, UngreetedRequestGoesWithoutDigest) {
    lumeshot::test::TempDir dir;
    const std::string picture(1234, '\x7F');
    const auto file = dir.Write("pics/slide 1.pj1", picture);
    auto simulator = StartSimulator({{SimulatedProjector::At(Loopback(10, 1))}, dir / "store", {}});
    ASSERT_TRUE(simulator);

    // This projector sends no greeting, so the password "unused" adds no digest. The header names
    // only "slide 1.pj1" without its folder, and store 2 becomes Save-ID:2.
    EXPECT_EQ(Send(Loopback(10, 1), file, "unused", 2), kStateFinished);
    const auto records = RecordsOf(*simulator, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].request, "PUT slide 1.pj1\r\nFile-Length:1234\r\nSave-ID:2\r\n\r\n");
    EXPECT_EQ(records[0].fileSize, 1234u);
    EXPECT_EQ(records[0].afterReply, "STAT 2\r\n");  // exactly these 8 bytes, nothing more
    // Slot 2 in the stored name shows the file reached the store number that was asked for.
    EXPECT_EQ(lumeshot::test::ReadFileText(dir / "store" / "127.3.10.1-slot2"), picture);
}

TEST(ImageSendWork, GreetedRequestStartsWithDigest) {
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("a.jpg", "JPEG");
    SimulatedProjector locked = SimulatedProjector::At(Loopback(11, 1));
    locked.password = "pw";
    SimulatedProjector otherPassword = SimulatedProjector::At(Loopback(11, 2));
    otherPassword.password = "other";
    // The greeting comes in two pieces within the greeting wait: the digest covers it whole.
    SimulatedProjector splitGreeting = SimulatedProjector::At(Loopback(11, 3));
    splitGreeting.password = "pw";
    splitGreeting.replySplitAt = 3;
    splitGreeting.splitPause = std::chrono::milliseconds(20);
    auto simulator = StartSimulator({{locked, otherPassword, splitGreeting}, {}, {}});
    ASSERT_TRUE(simulator);

    // When the projector greets, the request starts with the 32-character upper-case MD5 hex of
    // the greeting's first eight characters followed by the password.
    EXPECT_EQ(Send(Loopback(11, 1), file, "pw"), kStateFinished);
    const auto records = RecordsOf(*simulator, 1);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].greeting.size(), 10u);  // eight letters, CR, LF
    const std::string digest = lumeshot::Md5::HexUpper(records[0].greeting.substr(0, 8) + "pw");
    EXPECT_EQ(records[0].request, digest + "PUT a.jpg\r\nFile-Length:4\r\nSave-ID:1\r\n\r\n");

    // The simulated projector refuses a wrong digest as an illegal request.
    EXPECT_EQ(Send(Loopback(11, 2), file, "pw"), kStateIllegalRequest);
    EXPECT_EQ(Send(Loopback(11, 3), file, "pw"), kStateFinished);
}

TEST(ImageSendWork, ReplyFaultsGiveTheirStates) {
    using projsim::PutReply;
    using projsim::StatReply;
    // splitAt: the projector sends each reply in two pieces, the first this
    // many bytes long; the client must judge the whole reply, not its first piece.
    const struct {
        PutReply put;
        StatReply stat;
        std::optional<std::size_t> splitAt;
        // The state Send must return for this pairing of PUT reply, STAT reply and split point.
        int state;
    } cases[] = {
        {PutReply::IllegalRequest, StatReply::Accepted, {}, kStateIllegalRequest},
        {PutReply::Processing, StatReply::Accepted, {}, kStateProcessing},
        {PutReply::SizeOver, StatReply::Accepted, {}, kStateFileSizeOver},
        {PutReply::OtherError, StatReply::Accepted, {}, kStateOtherError},
        {PutReply::Garbage, StatReply::Accepted, {}, kStateIllegalData},
        {PutReply::Close, StatReply::Accepted, {}, kStateDisconnected},
        {PutReply::Stored, StatReply::IllegalRequest, {}, kStateIllegalRequest},
        {PutReply::Stored, StatReply::OtherError, {}, kStateOtherError},
        {PutReply::Stored, StatReply::TransmissionFailed, {}, kStateSendFailed},
        {PutReply::Stored, StatReply::Close, {}, kStateDisconnected},
        {PutReply::Stored, StatReply::Silent, {}, kStateNoStateReply},
        {PutReply::Stored, StatReply::Accepted, 4, kStateFinished},               // "PUT ", "0\r\n"
        {PutReply::Processing, StatReply::Accepted, 6, kStateProcessing},         // "PUT 2\r", "\n"
        {PutReply::Garbage, StatReply::Accepted, 3, kStateIllegalData},           // the stray byte comes with the CR LF
        {PutReply::Stored, StatReply::TransmissionFailed, 10, kStateSendFailed},  // byte 26 in the second piece
        {PutReply::Stored, StatReply::OtherError, 5, kStateOtherError},           // "STAT ", "9\r\n"
    };
    lumeshot::test::TempDir dir;
    const auto file = dir.Write("p.pj1", "GIF89a");
    projsim::SimulatorConfig config;
    // Case i gets its own projector, host i + 1 in block 12. One simulator therefore serves all
    // sixteen cases, and a failing check streams its index.
    for (unsigned i = 0; i < std::size(cases); ++i) {
        config.projectors.push_back(SimulatedProjector::At(Loopback(12, i + 1)));
        config.projectors.back().putReply = cases[i].put;
        config.projectors.back().statReply = cases[i].stat;
        config.projectors.back().replySplitAt = cases[i].splitAt;
    }
    auto simulator = StartSimulator(config);
    ASSERT_TRUE(simulator);
    for (unsigned i = 0; i < std::size(cases); ++i) EXPECT_EQ(Send(Loopback(12, i + 1), file), cases[i].state) << i;
}

TEST(ImageSendWork, FailuresBeforeTheExchange) {
    lumeshot::test::TempDir dir;
    const auto empty = dir.Write("empty.pj1", "");
    const auto picture = dir.Write("big.pj1", std::string(2000, 'x'));
    SimulatedProjector small = SimulatedProjector::At(Loopback(13, 1));
    small.maxFileSize = 1000;
    auto simulator = StartSimulator({{small}, {}, {}});
    ASSERT_TRUE(simulator);

    // A missing path and a folder both fail to open, and an empty file fails as empty.
    EXPECT_EQ(Send(Loopback(13, 1), (dir / "missing.pj1").string()), kStateFileOpenFailed);
    EXPECT_EQ(Send(Loopback(13, 1), dir.Path().string()), kStateFileOpenFailed);
    EXPECT_EQ(Send(Loopback(13, 1), empty.string()), kStateFileEmpty);
    // None of these three attempts connected, since the simulator recorded nothing.
    EXPECT_TRUE(simulator->Transfers().Records().empty());                    // no connection for those
    EXPECT_EQ(Send(Loopback(13, 9), picture.string()), kStateConnectFailed);  // nobody listens there
    // The 2000-byte file exceeds this projector's 1000-byte limit, and the refusal comes back as
    // kStateFileSizeOver.
    EXPECT_EQ(Send(Loopback(13, 1), picture.string()), kStateFileSizeOver);
}

TEST(ImageSendWork, AFifoIsNotAPicture) {
    // Opening a FIFO for reading waits for a writer; the worker must not wait
    // there, where no stop request reaches it.
    lumeshot::test::TempDir dir;
    const auto fifo = dir / "pipe.pj1";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<int> state{-1};
    // Send runs on its own thread so that a worker stuck in open cannot hang the test. The
    // 2-second wait is how long it has to return.
    std::thread worker([&] { state = Send(Loopback(100, 1), fifo.string()); });
    const bool prompt = lumeshot::test::WaitUntil([&] { return state != -1; }, std::chrono::seconds(2));
    // Frees a worker that is stuck in open, so that the test can end.
    if (!prompt) lumeshot::UniqueFd writer(::open(fifo.c_str(), O_WRONLY));
    worker.join();
    EXPECT_TRUE(prompt);
    // The FIFO is refused as a file that cannot be opened, without waiting for a writer.
    EXPECT_EQ(state, kStateFileOpenFailed);
}

}  // namespace
}  // namespace lumepost
