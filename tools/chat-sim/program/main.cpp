// chat-sim: serves a few operator chat messages on the messaging server's
// port, for the demo station.
//
//   chat-sim [--address HOST:PORT]     default 127.0.0.1:5001

#include "chat-sim/ChatSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <time.h>

namespace {

// The handler only sets this flag. Stop takes a mutex and waits for threads, which a signal
// handler must not do, so the main loop calls it.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

} // namespace

int main(int argc, char** argv)
{
    std::string address = "127.0.0.1:5001";
    for (int i = 1; i < argc; ++i) {
        // An --address without a value after it fails this test too and ends in the usage text.
        if (std::strcmp(argv[i], "--address") == 0 && i + 1 < argc) {
            address = argv[++i];
        } else {
            std::fprintf(stderr, "usage: chat-sim [--address HOST:PORT]\n");
            return 2;
        }
    }

    chatsim::ChatSimulator server;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The messages are stored before Start, so even the first client gets all three in its opening
    // snapshot.
    server.PutMessage(chatsim::ChatSimulator::MakeMessage(1, "Shift change", "Handover at the bridge at 18:00.",
                                                          "Captain", 1, now - 3600));
    server.PutMessage(chatsim::ChatSimulator::MakeMessage(2, "Bilge pump", "Check pump 2 in the engine room.",
                                                          "Chief engineer", 2, now - 1800));
    server.PutMessage(chatsim::ChatSimulator::MakeMessage(3, "Drill", "Fire drill tomorrow at 10:00.", "Safety officer",
                                                          3, now - 600));
    if (!server.Start(address)) {
        std::fprintf(stderr, "chat-sim: cannot listen on %s\n", address.c_str());
        return 1;
    }
    std::printf("chat-sim: listening on %s (port %d)\n", address.c_str(), server.GetPort());
    // Output to a pipe or file is buffered in full, and a program waiting for this line would not
    // see it while the server runs.
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The flag is looked at again after 200 ms at the latest, even when the signal did not
    // interrupt the sleep.
    while (stopRequested == 0) {
        struct timespec pause = {0, 200 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    server.Stop();
    return 0;
}
