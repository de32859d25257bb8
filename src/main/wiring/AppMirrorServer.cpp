/*
 * Finds the server connection and two server addresses through the application's lifecycle.
 */
#include "main/wiring/AppMirrorServer.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"

AppMirrorServer::AppMirrorServer(CZentavialApp& app)
    : _app(app)
{}

CServerConnection* AppMirrorServer::Connection() const
{
    // An existing lifecycle decides alone: its null connection is returned as it is, and the
    // started services are asked only when there is no lifecycle.
    if (const ShellLifecycle* lifecycle = _app.GetLifecycle())
        return lifecycle->Connection();
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? &started->connection : nullptr;
}

std::array<std::string, 2> AppMirrorServer::ServerAddresses() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (lifecycle == nullptr)
        return {};
    const ServerList::Slots& slots = lifecycle->ServerSlots();
    // An unset slot gives an empty string, so each address keeps its slot's index.
    const auto address = [](const ServerList::Slot& slot) { return slot.set ? slot.address : std::string(); };
    return {address(slots[0]), address(slots[1])};
}
