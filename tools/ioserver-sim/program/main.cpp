// ioserver-sim: the simulated IO server as a program, serving the IO-server
// interface over gRPC for the client, its tests and the demo.

#include "connection/GrpcIoTransport.h"
#include "connection/IoLinkTls.h"
#include "connection/IoMethodTable.h"
#include "connection/IoServerDispatcher.h"
#include "ioserver-sim/IoServerGrpcService.h"
#include "ioserver-sim/IoServerSimulator.h"
#include "ioserver-sim/PeerWatch.h"
#include "ioserver-sim/SimulatorControlService.h"
#include "ioserver-sim/SimulatorText.h"

#include <grpcpp/grpcpp.h>

#include <arpa/inet.h>
#include <csignal>
#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr uint16_t kDefaultPort = 50051;
constexpr const char* kDefaultAddress = "127.0.0.1";
// The longest pause between two clock updates. It does not delay stopping, since the ticker's
// destructor wakes the thread.
constexpr auto kClockStep = std::chrono::milliseconds(250);
// How long calls still running at shutdown may take to finish before gRPC cancels them.
constexpr int64_t kShutdownGraceMs = 2000;
// 16 MiB for each direction; gRPC's own default for received messages is 4 MiB.
constexpr int kMaxMessageBytes = 16 * 1024 * 1024;
// The least time a back-up allows for connecting to its main. The larger of this and the watch
// interval is used: an interval of 1000 ms gives 2000, one of 5000 ms gives 5000.
constexpr int64_t kPeerConnectTimeoutMs = 2000;

// What the command line asks for, filled in by ParseOptions. An empty string means the feature is
// off. ParseOptions checks most numbers and the main's address; the listening address and the
// combinations of TLS options are checked in main.
struct Options {
    std::string address = kDefaultAddress;
    int port = kDefaultPort;
    std::string channelFile = ZV_DEMO_CHANNEL_FILE;
    std::string configurationFile = ZV_DEMO_CONFIGURATION_FILE;
    bool testControls = false;
    bool manualClock = false;
    std::string mainAddress; // set: this server is the back-up of that main
    int mainPort = 0;
    int watchIntervalMs = 1000;
    std::string groupLogFolder; // set: the trend logger writes there
    std::string setupFolder;    // set: the answer to path 7, the SETUP share
    int groupLogDays = 0;
    int groupLogIntervalS = 10;
    std::string tlsCertificateFile; // set: the link runs over TLS
    std::string tlsKeyFile;
    std::string tlsCaFile; // set: clients must show a certificate of this CA
};

// Flushes after each line because stdout to a pipe is buffered: a test waiting for the "listening
// on" line would otherwise not see it while the server runs.
void Print(std::FILE* stream, const std::string& line)
{
    std::fputs(("ioserver-sim: " + line + "\n").c_str(), stream);
    std::fflush(stream);
}

// The defaults in this text are written out by hand, so a change to the constants or to Options
// has to be repeated here.
void PrintUsage()
{
    std::fputs("Usage: ioserver-sim [options]\n"
               "  --address <IPv4>    address to listen on (default 127.0.0.1)\n"
               "  --port <number>     port to listen on (default 50051; 0 picks a free port)\n"
               "  --channels <file>   channel file (default the demo channels)\n"
               "  --configuration <file>  pages, table configuration, group names and folders\n"
               "                      (default the demo configuration)\n"
               "  --test-controls     serve the test controls (delays, forced statuses, scripted\n"
               "                      answers, answers cut short, refused and dropped\n"
               "                      connections, call log)\n"
               "  --manual-clock      the simulated clock moves only when a test sets it\n"
               "  --standby-of <IPv4>:<port>  run as the back-up of that main server: start\n"
               "                      standby, take the active role when the main stops answering\n"
               "  --watch-interval-ms <ms>  how often the back-up checks its main (default 1000)\n"
               "  --group-log-folder <dir>  log each group's channels as trend CSV files there,\n"
               "                      a file per group and day (also the answer to path 0)\n"
               "  --setup-folder <dir>  the SETUP share (path 7), where the configuration\n"
               "                      database lies; the clients' station INI files go to\n"
               "                      SysConfig and SysConfigOther beside it (paths 9, 10)\n"
               "  --group-log-days <n>  days before now to fill in at start (default 0)\n"
               "  --group-log-interval <s>  seconds between the rows (default 10)\n"
               "  --tls-cert <file> --tls-key <file>  serve over TLS with this certificate and\n"
               "                      key (PEM); without them the link is plaintext\n"
               "  --tls-ca <file>     with TLS: ask every client for a certificate of this CA\n"
               "                      (PEM); a back-up also checks its main's against it\n"
               "  --version           print the version and exit\n"
               "  --help              print this help and exit\n",
               stdout);
}

// Takes dotted IPv4 only, so a name such as "localhost" is refused. The parsed address is in
// network byte order.
bool IsIpv4(const std::string& address, in_addr& parsed) { return inet_pton(AF_INET, address.c_str(), &parsed) == 1; }

// 0 to run, 1 for an error, 2 to exit successfully at once.
int ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value tests this too. When it stands last without one, no branch
        // matches and it ends in the error at the bottom, which therefore names both causes.
        const bool hasValue = i + 1 < argc;
        if (arg == "--version") {
            std::printf("ioserver-sim %s\n", ZV_VERSION_STRING);
            return 2;
        } else if (arg == "--help") {
            PrintUsage();
            return 2;
        } else if (arg == "--test-controls") {
            options.testControls = true;
        } else if (arg == "--manual-clock") {
            options.manualClock = true;
        } else if (arg == "--address" && hasValue) {
            options.address = argv[++i];
        } else if (arg == "--port" && hasValue) {
            const std::string_view text = argv[++i];
            int port = -1;
            // from_chars stops at the first character that is no digit and still reports success,
            // so end must be compared as well: "80x" parses as 80 but is refused. "70000" parses
            // fully and fails the range check. 0 is allowed and lets the system choose the port.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
            if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
                Print(stderr, "not a port: " + std::string(text));
                return 1;
            }
            options.port = port;
        } else if (arg == "--standby-of" && hasValue) {
            const std::string_view text = argv[++i];
            const size_t colon = text.rfind(':');
            int port = -1;
            const std::string_view portText = colon == std::string_view::npos ? "" : text.substr(colon + 1);
            const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
            in_addr parsed{};
            options.mainAddress = std::string(text.substr(0, colon == std::string_view::npos ? 0 : colon));
            // Port 0 is refused here, unlike for --port, because the back-up has to connect to it.
            // The address is already stored by now, but returning 1 ends the program before it is
            // used.
            if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() || port <= 0
                || port > 65535 || inet_pton(AF_INET, options.mainAddress.c_str(), &parsed) != 1) {
                Print(stderr, "not an IPv4 address and port: " + std::string(text));
                return 1;
            }
            options.mainPort = port;
        } else if (arg == "--watch-interval-ms" && hasValue) {
            const std::string_view text = argv[++i];
            int ms = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
            // Text that is not a number leaves ms at 0 or sets error, and a trailing unit such as
            // "500ms" fails the end comparison.
            if (error != std::errc() || end != text.data() + text.size() || ms < 10 || ms > 600000) {
                Print(stderr, "not an interval of 10 to 600000 ms: " + std::string(text));
                return 1;
            }
            options.watchIntervalMs = ms;
        } else if (arg == "--setup-folder" && hasValue) {
            options.setupFolder = argv[++i];
        } else if (arg == "--group-log-folder" && hasValue) {
            options.groupLogFolder = argv[++i];
        } else if ((arg == "--group-log-days" || arg == "--group-log-interval") && hasValue) {
            const std::string_view text = argv[++i];
            // The two options share one branch; this flag picks the limits, the message and the
            // field written. Days may be 0, for no filling in, while the interval starts at 1
            // second.
            const bool days = arg == "--group-log-days";
            int value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || value < (days ? 0 : 1)
                || value > (days ? 366 : 86400)) {
                Print(stderr,
                      std::string(days ? "not 0 to 366 days: " : "not 1 to 86400 seconds: ") + std::string(text));
                return 1;
            }
            (days ? options.groupLogDays : options.groupLogIntervalS) = value;
        } else if (arg == "--tls-cert" && hasValue) {
            options.tlsCertificateFile = argv[++i];
        } else if (arg == "--tls-key" && hasValue) {
            options.tlsKeyFile = argv[++i];
        } else if (arg == "--tls-ca" && hasValue) {
            options.tlsCaFile = argv[++i];
        } else if (arg == "--channels" && hasValue) {
            options.channelFile = argv[++i];
        } else if (arg == "--configuration" && hasValue) {
            options.configurationFile = argv[++i];
        } else {
            Print(stderr, "unknown option or missing value: " + std::string(arg) + " (see --help)");
            return 1;
        }
    }
    return 0;
}

// Moves the simulated clock with the real one until stopped.
class ClockTicker {
public:
    // The thread starts at once and uses the simulator by reference, so the simulator must outlive
    // the ticker.
    explicit ClockTicker(IoServerSimulator& simulator)
        : _thread([this, &simulator] { Run(simulator); })
    {}
    // The flag is set under the mutex so that Run cannot miss the wake-up between testing it and
    // going to sleep. The join then makes sure the thread no longer touches the simulator or these
    // members.
    ~ClockTicker()
    {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
    }

private:
    void Run(IoServerSimulator& simulator)
    {
        std::unique_lock lock(_mutex);
        while (!_stop) {
            // Reads the real time anew on each pass instead of adding 250 ms, so late wake-ups do
            // not add up to a lag.
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            simulator.FollowPcClockMs(now.count());
            // Releases the mutex while waiting, which is what lets the destructor set _stop. The
            // predicate sends a spurious wake-up back to waiting.
            _wake.wait_for(lock, kClockStep, [this] { return _stop; });
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    // Has to stay the last member: members are built in this order, and Run uses the mutex, the
    // condition and the flag as soon as the thread starts.
    std::thread _thread;
};

// Without TLS settings the link is plaintext. With them, the CA decides about the clients: when it
// is empty no certificate is asked for, otherwise a client without a certificate that verifies
// against it fails the handshake.
std::shared_ptr<grpc::ServerCredentials> ServerCredentials(const std::optional<IoLinkTls>& tls)
{
    if (!tls)
        return grpc::InsecureServerCredentials();
    grpc::SslServerCredentialsOptions credentials(tls->caPem.empty()
                                                      ? GRPC_SSL_DONT_REQUEST_CLIENT_CERTIFICATE
                                                      : GRPC_SSL_REQUEST_AND_REQUIRE_CLIENT_CERTIFICATE_AND_VERIFY);
    credentials.pem_root_certs = tls->caPem;
    // The private key comes first in gRPC's pair, then the certificate.
    credentials.pem_key_cert_pairs.push_back({tls->keyPem, tls->certificatePem});
    return grpc::SslServerCredentials(credentials);
}

} // namespace

// Runs in a fixed order: options and TLS files, signal mask, simulator data, gRPC server, clock
// and watch, then the wait for a signal and the stop in steps. Objects are declared so that what
// others refer to comes first; on an early return they are destroyed in reverse, users before the
// simulator.
int main(int argc, char** argv)
{
    Options options;
    if (const int parsed = ParseOptions(argc, argv, options); parsed != 0)
        return parsed == 2 ? 0 : 1;

    in_addr address{};
    if (!IsIpv4(options.address, address)) {
        Print(stderr, "not an IPv4 address: " + options.address);
        return 1;
    }
    if ((ntohl(address.s_addr) >> 24) != 127)
        Print(stderr,
              "warning: listening on " + options.address + ", not on loopback: other machines can reach this server"
                  + (options.testControls ? " and its test controls" : ""));

    std::optional<IoLinkTls> tls;
    // Any one of the three options asks for TLS, so an incomplete set ends in an error instead of
    // a plaintext server.
    if (!options.tlsCertificateFile.empty() || !options.tlsKeyFile.empty() || !options.tlsCaFile.empty()) {
        std::string error;
        tls = IoLinkTls::Read(options.tlsCaFile, options.tlsCertificateFile, options.tlsKeyFile, error);
        if (!tls || tls->certificatePem.empty()) {
            Print(stderr, tls ? "TLS needs --tls-cert and --tls-key" : error);
            return 1;
        }
        // The same settings serve the back-up's own connection to its main further down, where the
        // CA is needed to check the main's certificate.
        if (!options.mainAddress.empty() && tls->caPem.empty()) {
            Print(stderr, "a back-up on TLS needs --tls-ca to check its main");
            return 1;
        }
    }

    // Every thread started from here on leaves the stop signals to sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked signals stay pending, so a SIGTERM during loading is not lost: start-up goes on and
    // sigwait then returns at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    IoServerSimulator simulator;
    // Channels already in alarm at start-up carry the start time.
    if (!options.manualClock)
        simulator.SetClockMs(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    std::string error;
    if (!simulator.LoadChannelFile(options.channelFile, error)) {
        Print(stderr, "cannot load the channel file " + options.channelFile + ": " + error);
        return 1;
    }
    Print(stderr, "channels from " + options.channelFile);
    if (!simulator.LoadConfigurationFile(options.configurationFile, error)) {
        Print(stderr, "cannot load the configuration file " + options.configurationFile + ": " + error);
        return 1;
    }
    Print(stderr, "configuration from " + options.configurationFile);

    if (!options.setupFolder.empty()) {
        constexpr int32_t kSetupPath = 7;
        // Made absolute so that the answer does not depend on this program's working directory.
        const std::string folder = std::filesystem::absolute(options.setupFolder).string();
        simulator.SetServerPath(kSetupPath, SimulatorText::FromUtf8(folder));
        Print(stderr, "SETUP share in " + folder);
        // The clients copy their station INI into these; the answer ends in its
        // separator, the file name follows it directly.
        const std::pair<int32_t, const char*> stationIniPaths[] = {{9, "SysConfig"}, {10, "SysConfigOther"}};
        for (const auto& [pathNumber, name] : stationIniPaths) {
            // With the share in /srv/setup the two answers are /srv/SysConfig/ and
            // /srv/SysConfigOther/.
            const std::filesystem::path stationIniFolder = std::filesystem::path(folder).parent_path() / name;
            std::error_code made;
            // This overload puts a failure into made instead of throwing, so the start goes on and
            // the path is set either way. A folder that already exists is no failure.
            std::filesystem::create_directories(stationIniFolder, made);
            simulator.SetServerPath(pathNumber, SimulatorText::FromUtf8(stationIniFolder.string() + "/"));
        }
    }

    if (!options.groupLogFolder.empty()) {
        // Sets the clock again because loading took time, and the ticker that keeps it moving
        // starts only later. With a manual clock the simulator's time is left alone.
        if (!options.manualClock)
            simulator.SetClockMs(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
        const std::filesystem::path folder = std::filesystem::absolute(options.groupLogFolder);
        if (!simulator.StartGroupLog({folder, options.groupLogDays, options.groupLogIntervalS}, error)) {
            Print(stderr, "cannot start the group log: " + error);
            return 1;
        }
        Print(stderr, "group log in " + folder.string());
    }

    // Only the test controls read the call log; a long-running server keeps none.
    if (!options.testControls)
        simulator.SetCallLogLimit(0);

    // The builder keeps plain pointers to the services, so they are declared before the server and
    // outlive it.
    IoServerDispatcher dispatcher(simulator);
    IoServerGrpcService service(dispatcher, simulator, simulator, [](const std::string& line) { Print(stderr, line); });
    SimulatorControlService controls(simulator);

    // Filled in when the server starts. It tells the real port after --port 0 and stays 0 when
    // binding fails, hence the second test after BuildAndStart.
    int boundPort = 0;
    grpc::ServerBuilder builder;
    builder.AddListeningPort(options.address + ":" + std::to_string(options.port), ServerCredentials(tls), &boundPort);
    // The port is this server's alone: beside another simulator on it, the
    // stations' calls would be shared out between the two.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    builder.SetMaxReceiveMessageSize(kMaxMessageBytes);
    builder.SetMaxSendMessageSize(kMaxMessageBytes);
    builder.RegisterService(&service);
    // The object exists in any case, but unless it is registered gRPC answers its methods with
    // UNIMPLEMENTED.
    if (options.testControls)
        builder.RegisterService(&controls);
    std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
    if (!server || boundPort == 0) {
        Print(stderr, "cannot listen on " + options.address + ":" + std::to_string(options.port));
        return 1;
    }

    // Stays empty with a manual clock, and the reset at the end then does nothing.
    std::optional<ClockTicker> ticker;
    if (!options.manualClock)
        ticker.emplace(simulator);

    std::optional<PeerWatch> watch;
    if (!options.mainAddress.empty()) {
        // Set before the watch is created, so that the watch starts from standby and this line
        // cannot overwrite a role it has taken.
        simulator.SetServerState(PeerWatch::kStandbyState);
        const auto interval = std::chrono::milliseconds(options.watchIntervalMs);
        GrpcIoTransport::Settings peer;
        peer.address = options.mainAddress;
        // The cast loses nothing: ParseOptions let through 1 to 65535 only.
        peer.port = static_cast<uint16_t>(options.mainPort);
        // A slow answer of a live main is no miss.
        peer.connectTimeoutMs = std::max<int64_t>(options.watchIntervalMs, kPeerConnectTimeoutMs);
        if (tls)
            peer.tls = *tls;
        // The settings are captured by value because peer ends with this block, while the watch
        // lives on and may call the function later.
        watch.emplace(
            simulator, [peer] { return GrpcIoTransport(peer).Connect(); }, interval);
        Print(stderr, "back-up of " + options.mainAddress + ":" + std::to_string(options.mainPort));
    }

    // Tests wait for this line to know the port.
    Print(stdout,
          "listening on " + options.address + ":" + std::to_string(boundPort)
              + (options.testControls ? " with test controls" : "") + (tls ? " over TLS" : ""));

    int signal = 0;
    // Blocks the main thread until one of the two signals arrives; the work goes on in other
    // threads. The set holds only these two, so the message below needs no third case.
    sigwait(&stopSignals, &signal);
    Print(stderr, std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));

    // Delayed calls would hold the shutdown up.
    for (int32_t position = kIoFirstPosition; position <= kIoLastPosition; ++position)
        simulator.SetMethodDelayMs(position, 0);
    // Comes after the delays are set to 0; the other way round, a call arriving in between could
    // be held again.
    simulator.ReleaseDelays();
    watch.reset();
    // On the monotonic clock: a step of the PC's clock does not cut it short.
    server->Shutdown(gpr_time_add(gpr_now(GPR_CLOCK_MONOTONIC), gpr_time_from_millis(kShutdownGraceMs, GPR_TIMESPAN)));
    // Returns once the server has shut down and its running handlers are done, so nothing serves
    // from the simulator any more.
    server->Wait();
    // Stopped after the server, so the clock keeps moving for the last calls.
    ticker.reset();
    Print(stderr, "stopped");
    return 0;
}
