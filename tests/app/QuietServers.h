#pragma once

#include "app/ShellLifecycle.h"
#include "connection/FakeClientTimeZoneSystem.h"
#include "connection/FakePinger.h"
#include "connection/QuickMonitorClock.h"

#include <arpa/inet.h>

#include <cstdint>
#include <memory>
#include <string>

// The connection's services for a started station whose IO servers never
// answer: no ping comes back, every link is refused at once, the monitors'
// waits are short and the time zones are a fake's. Outlives the station.
class QuietServers {
public:
    QuietServers() { pinger.SetReachable(inet_addr("127.0.0.1"), false); }

    ShellEnvironment Into(ShellEnvironment environment)
    {
        environment.pinger = &pinger;
        environment.monitorClock = &clock;
        environment.timeZoneSystem = &timeZones;
        environment.serverFactory = [](int32_t, const std::string&, std::shared_ptr<IIoServer>&) {
            return static_cast<int32_t>(0x800706BAu); // RPC_S_SERVER_UNAVAILABLE
        };
        return environment;
    }

    FakePinger pinger;
    QuickMonitorClock clock;
    FakeClientTimeZoneSystem timeZones;
};
