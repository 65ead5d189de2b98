#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "projsim/CommandItemTable.h"
#include "projsim/PjLinkTable.h"

namespace projsim {

// How a simulated projector answers a PUT request.
enum class PutReply {
    Stored,          // "PUT 0", then a STAT request is answered
    IllegalRequest,  // "PUT 1"
    Processing,      // "PUT 2"
    SizeOver,        // "PUT 3"
    OtherError,      // "PUT 9"
    Garbage,         // "PUT 0" with a stray byte behind it
    Silent,          // no reply at all; the connection stays open
    Close,           // the connection is closed instead of a reply
    Unread,          // the file is never read and no reply comes; the connection stays open
};

// How it answers the STAT request after a stored picture.
enum class StatReply {
    Accepted,            // "STAT 0", slot state 0
    IllegalRequest,      // "STAT 1"
    OtherError,          // "STAT 9"
    TransmissionFailed,  // "STAT 0", slot state 4
    Silent,
    Close,
};

// How it answers a discovery search.
enum class AnswerForm {
    Whole,     // one 88-byte record in one datagram
    Split,     // the record split over two datagrams, 50 bytes then 38
    Dropped,   // the record followed by "WL", which tells searchers to drop it
    Extended,  // a 186-byte record carrying extendedCode at bytes 88 and 89
    Silent,    // no answer
};

// One simulated projector: who it is and which faults it shows.
struct SimulatedProjector {
    std::uint32_t address = 0;  // first octet most significant
    std::string name;
    std::array<std::uint8_t, 6> mac{};
    // With a password the projector greets with an 8-letter challenge and
    // takes a request only behind the right digest.
    std::optional<std::string> password;
    PutReply putReply = PutReply::Stored;
    StatReply statReply = StatReply::Accepted;
    std::chrono::milliseconds replyDelay{0};  // before each reply
    // With a split point every transfer reply and the greeting go in two
    // pieces: the first replySplitAt bytes, then after splitPause the rest.
    std::optional<std::size_t> replySplitAt;
    std::chrono::milliseconds splitPause{200};
    std::size_t maxFileSize = 256000;  // larger files get "PUT 3"
    AnswerForm answerForm = AnswerForm::Whole;
    std::string extendedCode = "RN";
    // Discovery answers carry this address instead of the projector's own, as
    // a device that poses as another projector would send them.
    std::optional<std::uint32_t> claimedAddress;
    // With a port the projector also answers the command frame there, on its
    // own address (0: any free port); the password above is then also the
    // command side's challenge password.
    std::optional<std::uint16_t> commandPort;
    CommandItemTable::FaultMode commandFault = CommandItemTable::FaultMode::Normal;
    // With a port the projector also speaks PJLink class 2 there (4352 is
    // PJLink's own; 0: any free port), with the password above if any, and
    // answers PJLink searches on the discovery interfaces.
    std::optional<std::uint16_t> pjlinkPort;
    PjLinkTable::Fault pjlinkFault = PjLinkTable::Fault::Normal;

    // A projector at address with a name and a MAC made from the address.
    static SimulatedProjector At(std::uint32_t address);
};

}  // namespace projsim
