/*
 * Connects a client to a simulated IO server through the real proxy, transport and dispatcher, all
 * in one process. Links share one simulator, so what a test sets there reaches every connection.
 */
#pragma once

#include "connection/InProcessIoTransport.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoServerFactory.h"
#include "connection/IoServerProxy.h"
#include "ioserver-sim/IoServerSimulator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// The main server in this process; the station is its PC, so start-up
// reads the local Config.db without copying it first.
class InProcessServer {
public:
    // The returned function holds this, so the object must outlive it.
    IoServerFactory Factory()
    {
        return [this](int32_t, const std::string&, std::shared_ptr<IIoServer>& out) {
            auto link = std::make_shared<Link>(_simulator);
            if (!link->transport.Connect())
                return static_cast<int32_t>(0x800706BAu);
            // Points at the proxy but shares ownership of the whole link, so the dispatcher and
            // transport live as long as the client's pointer.
            out = std::shared_ptr<IIoServer>(link, &link->proxy);
            return 0;
        };
    }
    IoServerSimulator& Simulator() { return *_simulator; }

private:
    // Member order matters: each part is built from earlier ones and destroyed before them.
    struct Link {
        explicit Link(std::shared_ptr<IoServerSimulator> server)
            : simulator(std::move(server))
            , dispatcher(*simulator)
            , transport(dispatcher, simulator.get())
            , proxy(transport)
        {}
        std::shared_ptr<IoServerSimulator> simulator;
        IoServerDispatcher dispatcher;
        InProcessIoTransport transport;
        IoServerProxy proxy;
    };
    std::shared_ptr<IoServerSimulator> _simulator = std::make_shared<IoServerSimulator>();
};
