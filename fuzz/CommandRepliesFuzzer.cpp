// Command replies as a projector sends them (0x06, 0x15, 0x1C and 0x1D after
// the 13-byte frame; the network unit's extended replies; the challenge and
// reply on the network command port), and command frames as the simulator
// receives them (the 13-byte frame, the extended frame). Input: a mode byte,
// then the bytes the other side sends. The transports talk to a socket pair
// whose other end holds the input.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "lumecore/NwkSetComCtrl.h"
#include "lumecore/SocketCtrl.h"
#include "lumeframe/LumeFrame.h"
#include "projsim/CommandItemTable.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

// A connected pair: the transport's end and the projector's end, which
// already holds what the projector says.
struct Line {
    explicit Line(Bytes said) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
        Say(said);
    }
    ~Line() {
        ::close(fds[1]);
        if (fds[0] >= 0) ::close(fds[0]);
    }
    void Say(Bytes said) const {
        if (!said.empty() && ::write(fds[1], said.data(), said.size()) != ssize_t(said.size())) std::abort();
    }
    // The transport closes its end itself.
    int Hand() {
        const int fd = fds[0];
        fds[0] = -1;
        return fd;
    }
    int fds[2] = {-1, -1};
};

// The result codes that CNwkSetComCtrl documents for its exchanges.
void CheckResult(int result) {
    const bool known = result == 0 || result == 1 || result == -3 || result == -4 || result == -5 ||
                       (result >= 240 - 128 && result <= 240 + 127);
    if (!known) std::abort();
}

CNwkSetComCtrl OpenNetworkUnit(Line& line) {
    CNwkSetComCtrl unit;
    unit.m_hPort = line.Hand();
    unit.m_bOpen = true;
    unit.m_nReopenRounds = 0;
    unit.m_PollPause = std::chrono::milliseconds(0);
    return unit;
}

void ShortReply(Bytes said) {
    Line line(said);
    CNwkSetComCtrl unit = OpenNetworkUnit(line);
    LUMEFRAME_GetCommand(lumeframe::kActionGet, 0x6000, 0, unit.m_FrameBuffer, lumeframe::kFrameSize);
    unit.m_nFrameLength = lumeframe::kFrameSize;
    std::uint16_t value = 0;
    CheckResult(unit.CommunicatePJT13(&value));
}

void ExtendedReply(Bytes said) {
    Line line(said);
    CNwkSetComCtrl unit = OpenNetworkUnit(line);
    unit.MakeCmdString(2, 0x0006, nullptr, 0);
    std::vector<std::uint8_t> out;
    const int result = unit.CommunicatePJT(&out);
    CheckResult(result);
    if (out.size() > said.size()) std::abort();
}

// Members that make several exchanges and turn the data into text.
void SettingTexts(Bytes said, std::uint8_t which) {
    Line line(said);
    CNwkSetComCtrl unit = OpenNetworkUnit(line);
    std::string text;
    int address[4] = {};
    switch (which % 4) {
        case 0:
            CheckResult(unit.GetMACAddress(text));
            if (!text.empty() && text.size() != 17) std::abort();
            break;
        case 1:
            CheckResult(unit.GetSourceName(1, text));
            break;
        case 2:
            CheckResult(unit.GetProjectorName(text));
            if (text.size() > said.size()) std::abort();
            break;
        default:
            CheckResult(unit.GetIPAddress(address));
            break;
    }
}

// The network command port: a challenge, then the reply to a wrapped frame.
void NetworkReply(Bytes said) {
    const std::size_t greetingSize = said.empty() ? 0 : std::min<std::size_t>(said[0], said.size() - 1);
    Line line(said.subspan(said.empty() ? 0 : 1, greetingSize));
    CSocketCtrl socket;
    socket.m_Socket = line.Hand();
    socket.m_WaitLimit = std::chrono::milliseconds(0);
    if (!socket.CreateDigest("secret")) return;
    if (std::string(socket.m_szDigest).size() != 32) std::abort();
    line.Say(said.subspan(std::min(said.size(), 1 + greetingSize)));
    std::uint8_t reply[128] = {};
    socket.CommunicatePJT(lumeframe::kActionGet, 0x6000, 0, reply, CSocketCtrl::kWrappedFramePort, 1);
}

projsim::CommandItemTable& Simulator() {
    static projsim::CommandItemTable table;
    return table;
}

void CheckShortAnswer(const projsim::CommandItemTable::Bytes& reply) {
    if (!reply.empty() && reply.size() != 1 && reply.size() != 3) std::abort();
}

// The frame as received, and a well-made frame with the input's action,
// item and setting, so that the input reaches the items behind the CRC.
void SimulatorFrame(Bytes said) {
    projsim::CommandItemTable& table = Simulator();
    table.SetFaultMode(projsim::CommandItemTable::FaultMode::Normal);
    CheckShortAnswer(table.Answer(said));
    if (said.size() < 6) return;
    const auto word = [said](std::size_t at) { return int(said[at] | said[at + 1] << 8); };
    const lumeframe::Frame frame = lumeframe::BuildFrame(word(0), word(2), word(4));
    CheckShortAnswer(table.Answer(frame));
}

// An extended frame whose length, complement and checksum are made right,
// so that the input reaches the settings; a set item reads back as set.
void SimulatorExtendedFrame(Bytes said) {
    std::vector<std::uint8_t> frame(said.begin(), said.end());
    if (frame.size() < 12 || frame.size() > 0xFFFF + 7) return;
    const std::uint16_t length = std::uint16_t(frame.size() - 7);
    frame[3] = std::uint8_t(length >> 8);
    frame[4] = std::uint8_t(length);
    frame[5] = std::uint8_t(~length >> 8);
    frame[6] = std::uint8_t(~length);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) sum = std::uint8_t(sum + frame[i]);
    frame.back() = std::uint8_t(-sum);

    projsim::CommandItemTable& table = Simulator();
    table.SetFaultMode(projsim::CommandItemTable::FaultMode::Normal);
    table.SetValue(projsim::CommandItemTable::kSettingMode, projsim::CommandItemTable::kSettingModeOn);
    const projsim::CommandItemTable::Bytes reply = table.AnswerExtended(frame);
    if (reply.size() < 7) std::abort();
    const std::uint16_t item = std::uint16_t(frame[9] | frame[10] << 8);
    if (frame[7] == lumeframe::kActionSet && reply[5] == 0x06) {
        const std::vector<std::uint8_t> data(frame.begin() + 11, frame.end() - 1);
        if (table.Setting(item) != data) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Bytes said(data + 1, size - 1);
    switch (data[0] % 7) {
        case 0:
            ShortReply(said);
            break;
        case 1:
            ExtendedReply(said);
            break;
        case 2:
            SettingTexts(said.empty() ? said : said.subspan(1), said.empty() ? 0 : said[0]);
            break;
        case 3:
            NetworkReply(said);
            break;
        case 4:
            SimulatorFrame(said);
            break;
        default:
            SimulatorExtendedFrame(said);
            break;
    }
    return 0;
}
