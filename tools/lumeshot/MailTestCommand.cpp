#include <cstdio>
#include <filesystem>

#include "CommandLine.h"
#include "Subcommands.h"
#include "lumealert/MailSettings.h"

namespace {

constexpr const char* kUsage =
    "usage: lumeshot mail-test [--ini FILE] [--json]\n"
    "Sends the test mail (\"This is test mail.\") to every destination of the mail\n"
    "settings, through their SMTP server, with their sender, subject and attachment,\n"
    "whether or not error mails are switched on.\n"
    "  --ini FILE  the mail settings file (default: MAILSET.INI beside the lumeshot program)\n"
    "  --json      print {\"sent\": true, \"server\": \"...\", \"destinations\": N}\n"
    "A password in the server setting (smtp://user:password@host) is shown as ***,\n"
    "and the mail then goes only over TLS (STARTTLS or smtps://). A mail that takes\n"
    "longer than 60 s fails. An attachment that cannot be read is left out, and a\n"
    "note on stderr (\"note\" in JSON) says so.\n"
    "Exit codes: 0 sent, 1 not sent (the reason on stderr), 2 usage error.\n";

}  // namespace

int RunMailTest(const std::vector<std::string>& arguments) {
    const CommandLine args(arguments, {{"--ini", true}, {"--json"}});
    if (args.WantsHelp()) {
        std::printf("%s", kUsage);
        return 0;
    }
    args.ExpectAtMost(0);
    const std::filesystem::path ini = args.Value("--ini").value_or(CMailSettings::DefaultMailIniPath().string());
    // Without the file every setting would be empty; say so instead of
    // reporting the missing destinations.
    if (!std::filesystem::is_regular_file(ini)) throw UsageError("no mail settings file " + ini.string());

    CMailSettings settings(ini);
    settings.ReadMailIni();
    const int result = settings.SendTestMail(settings.m_strSmtpServer, settings.m_strFromAddress, settings.m_strSubject,
                                             settings.m_strAttachFile);
    if (result == 0) return 1;  // the library has said that there is no destination
    if (result < 0) {
        std::fprintf(stderr, "lumeshot mail-test: %s\n", settings.LastSendError().c_str());
        return 1;
    }
    const std::string server = ServerForDisplay(settings.m_strSmtpServer);
    const std::string& note = settings.LastSendNote();
    if (args.Has("--json")) {
        std::printf("{\"sent\": true, \"server\": %s, \"destinations\": %d%s}\n", JsonString(server).c_str(),
                    settings.DestinationCount(), note.empty() ? "" : (", \"note\": " + JsonString(note)).c_str());
    } else {
        std::printf("Test mail sent through %s to %d destination(s).\n", server.c_str(), settings.DestinationCount());
        if (!note.empty()) std::fprintf(stderr, "lumeshot mail-test: note: %s\n", note.c_str());
    }
    return 0;
}
