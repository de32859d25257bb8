/*
 * Passes operator-log entries to the server connection and supplies the application's client id.
 */
#include "main/wiring/AppOperatorLogSender.h"

#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "connection/CServerConnection.h"
#include "connection/VariableRecords.h"

AppOperatorLogSender::AppOperatorLogSender(CZentavialApp& app)
    : _app(app)
{}

int32_t AppOperatorLogSender::ClientId() { return _app.GetClientId(); }

void AppOperatorLogSender::Send(const OperatorLogEntry& entry)
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    CServerConnection* connection = lifecycle != nullptr ? lifecycle->Connection() : nullptr;
    // A missing connection and a refused entry end alike: the failure goes to the program's log,
    // and the caller, getting no result, is not told.
    if (connection == nullptr || !connection->AddToOperatorLog(entry))
        CQORLog::AddLog("no server took the operator-log entry", CQORLog::kReportError, "AppOperatorLogSender");
}
