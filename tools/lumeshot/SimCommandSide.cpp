/*
 * Runs a command side alone, without the picture-transfer simulator. One CommandItemTable, with
 * any --fault mode already set, is shared by an optional TCP CommandServer and an optional
 * pseudo-terminal SerialProjector, each started only when its option is given. After the listening
 * lines and "ready" it blocks in sigwait until SIGINT or SIGTERM.
 */
#include "SimCommandSide.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "projsim/CommandItemTable.h"
#include "projsim/CommandServer.h"
#include "PasswordInput.h"
#include "projsim/SerialProjector.h"

const char* const kSimCommandSideUsage =
    "Command side:\n"
    "  --command-port N  answer projector commands on TCP port N (0: any free port);\n"
    "                    port 9715 takes the wrapped frame, other ports the plain one\n"
    "  --at ADDR         the address to listen on (default 127.0.0.1)\n"
    "  --auth            greet each connection with a challenge and check the digest;\n"
    "                    the password comes from --password-file, LUMESHOT_PASSWORD\n"
    "                    or a prompt (--password-file implies --auth)\n"
    "  --pty             answer on a pseudo-terminal as on a serial line (prints its path)\n"
    "  --fault MODE      answer every command wrongly: ack, refuse, error, silent, garbage\n";

std::vector<CommandLine::Option> SimCommandSideOptions() {
    // Each of these options is given once; --password-file takes a value and also turns on
    // authentication.
    return {{"--command-port", true},  {"--at", true}, {"--auth"},
            {"--password-file", true}, {"--pty"},      {"--fault", true}};
}

int RunSimCommandSide(const CommandLine& args) {
    projsim::CommandItemTable table;
    if (const auto fault = args.Value("--fault")) {
        projsim::CommandItemTable::FaultMode mode;
        // The fault mode is set on the table before either server is built, so both answer with
        // it.
        if (!projsim::CommandItemTable::ParseFaultMode(*fault, mode)) throw UsageError("unknown --fault " + *fault);
        table.SetFaultMode(mode);
    }
    projsim::CommandServer::Options options;
    options.address = args.Value("--at").value_or("127.0.0.1");
    if (const auto port = args.Value("--command-port"))
        options.port = std::uint16_t(ParseNumber(*port, 0, 0xFFFF, "--command-port"));
    // --password-file alone also enables the challenge, as the usage text says.
    if (args.Has("--auth") || args.Has("--password-file")) {
        options.password = ReadPassword(args);
        if (!options.password) throw UsageError("no password: use --password-file or LUMESHOT_PASSWORD");
    }

    // Signals are taken by sigwait below; the serving threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This mask is set before the server and serial threads start, so those threads inherit it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<projsim::CommandServer> server;
    std::unique_ptr<projsim::SerialProjector> serial;
    std::string error;
    // Without --command-port no TCP server is made; with neither option the command still prints
    // "ready" and waits for a signal.
    if (args.Has("--command-port")) {
        server = std::make_unique<projsim::CommandServer>(table, options);
        if (!server->Start(&error)) {
            std::fprintf(stderr, "lumeshot sim: %s\n", error.c_str());
            return 1;
        }
        // server->Port() is printed rather than the requested value, so port 0 shows the port that
        // was chosen.
        std::printf("command port %s:%u (%s frame%s)\n", options.address.c_str(), unsigned(server->Port()),
                    server->Port() == 9715 ? "wrapped" : "plain", options.password ? ", challenge" : "");
    }
    if (args.Has("--pty")) {
        serial = std::make_unique<projsim::SerialProjector>(table);
        if (!serial->Start(&error)) {
            std::fprintf(stderr, "lumeshot sim: %s\n", error.c_str());
            return 1;
        }
        std::printf("pty %s\n", serial->Path().c_str());
    }
    std::printf("ready\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Returns 0 on the signal; the unique_ptrs then destroy the server and serial projector.
    return 0;
}
