#pragma once

#include "frame/devices/IMirrorServer.h"

class CZentavialApp;

// The IO-server client and the configured server addresses over the
// application object and its lifecycle. app must outlive it.
class AppMirrorServer : public IMirrorServer {
public:
    explicit AppMirrorServer(CZentavialApp& app);

    CServerConnection* Connection() const override;
    std::array<std::string, 2> ServerAddresses() const override;

private:
    CZentavialApp& _app;
};
