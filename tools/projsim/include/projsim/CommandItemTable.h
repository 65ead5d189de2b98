#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace projsim {

// The state of a simulated projector's command side: the item values
// (power, input, error status, lamp and filter hours, keystone, volume per
// source, ...) and the network unit's settings, and the answers to the
// 13-byte command frame and the network unit's extended frame. Safe to use
// from the serving thread and a test at once.
class CommandItemTable {
public:
    // How the projector answers: as it should, or with one fixed fault.
    enum class FaultMode { Normal, AlwaysAck, Refuse, Error, Silent, Garbage };
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::uint16_t kPower = 0x6000, kInputSource = 0x2000, kErrorStatus = 0x6020, kLampTime = 0x1090,
                                   kFilterTime = 0x10A0;
    static constexpr std::uint16_t kSettingMode = 0x6300, kSettingModeOn = 0x2C48;

    CommandItemTable();

    void SetFaultMode(FaultMode mode);
    // The next count frames go unanswered, as if lost on the line.
    void DropNextFrames(int count);
    // Parses "normal", "ack", "refuse", "error", "silent", "garbage".
    static bool ParseFaultMode(const std::string& text, FaultMode& mode);
    // Every reply goes out in two pieces, the first at bytes and after the
    // pause the rest (at 0: whole), as a line or network may deliver it.
    void SplitReplies(std::size_t at, std::chrono::milliseconds pause);
    // Every command frame is answered with exactly these bytes (empty: as
    // the projector should), e.g. a lone 00 or FF.
    void ReplyWith(Bytes reply);
    // Every reply comes only after the delay (0: at once), as from a
    // projector that answers after its client stopped waiting.
    void DelayReplies(std::chrono::milliseconds delay);
    // After each reply and the pause, the reply comes once more (a doubled
    // reply); pause 0 ends the fault.
    void DoubleReplies(std::chrono::milliseconds pause);
    // After each reply and the pause, junk follows (empty: nothing).
    void FollowReplies(Bytes junk, std::chrono::milliseconds pause);
    // Data replies to the command frame keep only their first count bytes
    // (0: whole), e.g. 1 for "1D" alone.
    void CutValueReplies(std::size_t count);
    // Writes reply through write in the pieces, with the delay and what
    // follows, asked for above; false when a write failed.
    bool Deliver(const Bytes& reply, const std::function<bool(std::span<const std::uint8_t>)>& write) const;

    std::uint16_t Value(std::uint16_t type) const;
    void SetValue(std::uint16_t type, std::uint16_t value);
    Bytes Setting(std::uint16_t item) const;
    void SetSetting(std::uint16_t item, Bytes value);
    std::string SourceName(int source) const;
    void SetMacAddress(const std::uint8_t (&mac)[6]);

    // The reply to a 13-byte frame; empty when the projector stays silent
    // (also for a frame whose header or CRC is wrong).
    Bytes Answer(std::span<const std::uint8_t> frame);
    // The reply to a complete extended frame (length from its header).
    Bytes AnswerExtended(std::span<const std::uint8_t> frame);

private:
    static bool IsKnownItem(std::uint16_t type);
    static bool IsExecuteItem(std::uint16_t type);
    Bytes FaultReply() const;
    Bytes AnswerCommand(int action, std::uint16_t type, std::uint16_t setting);
    Bytes AnswerSetting(int command, std::uint16_t item, std::span<const std::uint8_t> data);
    static Bytes ExtendedReply(std::uint16_t item, std::uint8_t code, std::span<const std::uint8_t> data);

    mutable std::mutex m_mutex;
    FaultMode m_fault = FaultMode::Normal;
    int m_framesToDrop = 0;
    std::size_t m_splitAt = 0;
    std::chrono::milliseconds m_splitPause{0};
    Bytes m_fixedReply;
    std::chrono::milliseconds m_replyDelay{0};
    bool m_doubled = false;
    Bytes m_junk;
    std::chrono::milliseconds m_followPause{0};
    std::size_t m_valueReplyBytes = 0;
    std::map<std::uint16_t, std::uint16_t> m_values;
    std::map<std::uint16_t, Bytes> m_settings;
    std::map<int, std::string> m_sourceNames;
    int m_sourceSelection = 0;
    std::uint8_t m_mac[6] = {0x00, 0x1B, 0x4C, 0x12, 0x34, 0x56};
};

}  // namespace projsim
