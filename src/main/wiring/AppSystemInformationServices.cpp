/*
 * Serves the system information dialog with the connection, computers, colours and server
 * selection, all reached through the lifecycle at each call. Services() returns one bundle made at
 * construction, which refers to this object, _station and _texts. A copied bundle would still
 * point into the first object, and copying is deleted.
 */
#include "main/wiring/AppSystemInformationServices.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/desktop/IMainFrame.h"
#include "app/station/ColorDimming.h"

// Members are built in the order the class declares them, so _services must stay declared after
// _station and _texts, which it refers to.
AppSystemInformationServices::AppSystemInformationServices(CZentavialApp& app, platform::IMessageBox& messageBox)
    : _app(app)
    , _station(app, messageBox)
    , _texts(app)
    , _services{.servers = *this, .station = _station, .texts = &_texts}
{}

CServerConnection* AppSystemInformationServices::Connection()
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->Connection() : nullptr;
}

CComputer* AppSystemInformationServices::Computer(int32_t slot)
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->Computer(slot) : nullptr;
}

bool AppSystemInformationServices::IndependentServers() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr && lifecycle->Settings().independentServersLogin != 0;
}

uint32_t AppSystemInformationServices::DimColor(uint32_t color) const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const ColorDimming* dimming = lifecycle != nullptr ? lifecycle->Dimming() : nullptr;
    // Without dimming the colour goes back unchanged, so callers need no test of their own.
    return dimming != nullptr ? dimming->DimColorRef(color) : color;
}

void AppSystemInformationServices::SelectServer(int32_t server)
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (lifecycle != nullptr && lifecycle->MainFrame() != nullptr)
        lifecycle->MainFrame()->SelectServer(server);
}
