/*
 * Helpers the PJLink subcommands share: spotting --pjlink in raw words, building a ControlTarget
 * from --ip, --port and --password-file, putting an --auth password into a projector item, wording
 * failures, and waiting for projector notices between status polls.
 */
#include <algorithm>
#include <cstdio>
#include <thread>

#include "PasswordInput.h"
#include "PjLinkTool.h"
#include "common/FixedText.h"

bool WantsPjLink(const std::vector<std::string>& arguments) {
    // Works on the raw words, so it can choose the PJLink form before any CommandLine is built
    // with that form's options.
    return std::find(arguments.begin(), arguments.end(), "--pjlink") != arguments.end();
}

lumecore::ControlTarget PjLinkTargetFromArguments(const CommandLine& args) {
    if (args.Has("--com")) throw UsageError("PJLink projectors are reached over the network: use --ip ADDR");
    const auto host = args.Value("--ip");
    if (!host || host->empty()) throw UsageError("give --ip ADDR");
    lumecore::ControlTarget target;
    target.name = *host;
    target.protocol = lumecore::ControlProtocol::PjLink;
    target.host = *host;
    // The port must lie in 1 to 65535, and the default is 4352.
    target.port = int(ParseNumber(args.Value("--port").value_or("4352"), 1, 0xFFFF, "--port"));
    target.passwordFile = args.Value("--password-file").value_or("");
    // Records that the user gave a way to supply a password. The ctl form uses it to decide
    // whether a wrong-password failure gets a hint.
    target.asksPassword = args.Has("--auth") || !target.passwordFile.empty();
    return target;
}

void TakePjLinkPassword(const CommandLine& args, CProjectorItem& item) {
    // A password file takes precedence over --auth: it stays in the target's passwordFile and
    // nothing is asked.
    if (!args.Has("--auth") || args.Has("--password-file")) return;
    const auto password = ReadPassword(args);
    if (!password) throw UsageError("no password: use --password-file or LUMESHOT_PASSWORD");
    item.m_nAuth = 1;
    lumeshot::CopyToField(item.m_szPassword, sizeof item.m_szPassword, *password);
}

std::string PjLinkFailureText(const lumecore::PjLinkReply& reply) {
    return reply.Refused() ? "the projector answered " + reply.Describe() : reply.Describe();
}

std::unique_ptr<lumecore::PjLinkNoticeListener> ListenForPjLinkNotices() {
    auto listener = std::make_unique<lumecore::PjLinkNoticeListener>();
    std::string error;
    if (listener->Start("0.0.0.0", lumecore::PjLinkNoticeListener::kPort, error)) return listener;
    std::fprintf(stderr, "lumeshot status: %s; polling without notices\n", error.c_str());
    return nullptr;
}

bool WaitForPjLinkNotice(lumecore::PjLinkNoticeListener* listener, std::uint32_t address,
                         std::chrono::milliseconds wait) {
    if (listener == nullptr) {
        // Without a listener it still waits the full time, so polling keeps its pace.
        std::this_thread::sleep_for(wait);
        return false;
    }
    const auto notice = listener->Next(wait);
    // A notice from another projector ends the wait early but returns false.
    return notice && notice->address == address;
}
