// PJLink reply lines as a projector sends them, judged against a request
// (the first input byte picks the command), the values read from them, search
// answers, and request lines as the simulator receives them. Beside not
// crashing: a value never carries a byte a reply may not hold, and the
// readings stay clear of the status markers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lumecore/PjLinkReply.h"
#include "lumecore/PjLinkSearch.h"
#include "lumecore/PjLinkValues.h"
#include "lumecore/ProjectorItem.h"
#include "projsim/PjLinkTable.h"

namespace {

struct Request {
    char pjClass;
    const char* command;
};
constexpr Request kRequests[] = {{'1', "POWR"}, {'1', "INPT"}, {'1', "ERST"}, {'1', "LAMP"}, {'1', "NAME"},
                                 {'1', "CLSS"}, {'2', "FILT"}, {'2', "INNM"}, {'2', "INST"}, {'2', "SNUM"}};

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckReading(std::optional<std::uint16_t> reading) {
    Require(!reading || *reading < CProjectorItem::kUnreachable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Request& request = kRequests[data[0] % std::size(kRequests)];
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

    const lumecore::PjLinkReply reply = lumecore::PjLinkReply::Parse(line, request.pjClass, request.command);
    if (reply.Result() != lumecore::PjLinkResult::BadReply) {
        Require(line.size() < lumecore::PjLinkReply::LongestLine(request.pjClass, request.command));
        for (const char c : reply.Text()) Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
    if (reply.Ok()) {
        CheckReading(lumecore::PowerFromPjLink(reply.Text()));
        CheckReading(lumecore::NumberFromPjLink(reply.Text()));
        CheckReading(lumecore::FirstLampHours(reply.Text()));
        const auto error = lumecore::ErrorFromErst(reply.Text());
        Require(!error || *error <= lumecore::kOtherPjLinkError);
    }
    const std::string mac = lumecore::PjLinkSearch::MacOfAnswer(line);
    Require(mac.empty() || (mac.size() == 17 && mac[2] == '-' && mac[14] == '-'));

    projsim::PjLinkTable table;
    table.Answer(line);
    return 0;
}
