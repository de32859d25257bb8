/*
 * Works out from the machine flags and the connection's slot states which server role this PC
 * holds, and logs a report when it differs from the role stored at the previous check. Check takes
 * the role from CurrentRole, stores it, and only then asks the server in that role for its job
 * message.
 */
#include "app/servers/ServerRoleMessages.h"

#include "SystemUtilities/CQORLog.h"
#include "connection/CServerConnection.h"
#include "connection/ServerSelector.h"
#include "connection/TextRecords.h"

#include <string>

namespace {

constexpr std::string_view kSource = "CZentavialApp::SendServerRoleMessages";

bool ActiveAndAnswering(const CServerConnection& connection, int32_t slot)
{
    return connection.IsSlotActive(slot) && connection.IsServerAnswering(slot);
}

} // namespace

int32_t ServerRoleMessages::CurrentRole(const CServerConnection* connection, const ServerMachineFlags& flags)
{
    if (connection == nullptr)
        return kNoRole;
    if (flags.mainServerPc && ActiveAndAnswering(*connection, CServerConnection::kMainSlot))
        return kMainRole;
    if (flags.backupServerPc && ActiveAndAnswering(*connection, CServerConnection::kBackupSlot))
        return kBackupRole;
    return kNoRole;
}

bool ServerRoleMessages::Check(CServerConnection* connection, const ServerMachineFlags& flags)
{
    const int32_t role = CurrentRole(connection, flags);
    if (role == _lastRole)
        return false;
    // Stored before the job message is read, so a failed read is logged once and not tried again
    // until the role next changes.
    _lastRole = role;
    if (role == kNoRole) {
        CQORLog::AddLog("This station's server has no server role now", CQORLog::kReportInformation, kSource);
        return true;
    }
    const std::string roleName = role == kMainRole ? "main" : "back-up";
    JobMessage message{};
    // A role other than kNoRole means CurrentRole saw a non-null connection, so the pointer needs
    // no test of its own here.
    if (!connection->GetJobMessage(message, role == kMainRole ? kSelectMain : kSelectBackup)) {
        CQORLog::AddLog("The job message of the " + roleName + " server could not be read", CQORLog::kReportError,
                        kSource);
        return true;
    }
    CQORLog::AddLog("This station's server has the " + roleName
                        + " role. Reports: " + std::to_string(message.clientsConnected)
                        + " Client(s) connected and Server(s): " + std::to_string(message.serversSetUp) + " SetUpped "
                        + std::to_string(message.serversConnected) + " connected.",
                    CQORLog::kReportInformation, kSource);
    return true;
}
