/*
 * Forwards time-sync options to the server connection and a font request to the main frame. Both
 * targets are reached through the lifecycle at the time of the call, so nothing is cached between
 * calls.
 */
#include "main/wiring/AppMiscellaneousServices.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/desktop/IMainFrame.h"
#include "connection/CServerConnection.h"

AppMiscellaneousServices::AppMiscellaneousServices(CZentavialApp& app)
    : _app(app)
{}

void AppMiscellaneousServices::GetTimeSyncOptions(int32_t& dateTimeSync, int32_t& timeZoneSync,
                                                  int32_t& notifyTimeChanges)
{
    // Zeroed before the lookup, so the caller reads defined values when there is no connection to
    // fill them.
    dateTimeSync = 0;
    timeZoneSync = 0;
    notifyTimeChanges = 0;
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (CServerConnection* connection = lifecycle != nullptr ? lifecycle->Connection() : nullptr)
        connection->GetTimeSyncOptions(dateTimeSync, timeZoneSync, notifyTimeChanges);
}

void AppMiscellaneousServices::SetTimeSyncOptions(bool dateTimeSync, bool timeZoneSync, bool notifyTimeChanges)
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // Without a connection the new options are dropped; nothing keeps them for a later one.
    if (CServerConnection* connection = lifecycle != nullptr ? lifecycle->Connection() : nullptr)
        connection->SetTimeSyncOptions(dateTimeSync, timeZoneSync, notifyTimeChanges);
}

void AppMiscellaneousServices::ApplyMenuFont()
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (IMainFrame* frame = lifecycle != nullptr ? lifecycle->MainFrame() : nullptr)
        frame->ApplyMenuFont();
}
