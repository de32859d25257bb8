/*
 * Gates power-off twice: the station's flag is tested before the session manager is called at all,
 * both when asking for permission and when powering off. The bus work is left to the
 * ILoginManager; here its answers become a bool and a log line.
 */
#include "app/system/LogindMachinePower.h"

#include "SystemUtilities/CQORLog.h"
#include "app/system/ILoginManager.h"

LogindMachinePower::LogindMachinePower(bool allowMachineChanges, ILoginManager& manager)
    : _allowMachineChanges(allowMachineChanges)
    , _manager(manager)
{}

void LogindMachinePower::LogOnce(const std::string& text, int32_t reportType)
{
    // Only the line logged just before is compared, so the texts A, A, B, A are logged as A, B, A.
    if (text == _lastLogged)
        return;
    _lastLogged = text;
    CQORLog::AddLog(text, reportType, kLogSource);
}

bool LogindMachinePower::EnableShutdownPrivilege()
{
    if (!_allowMachineChanges) {
        LogOnce("The machine is not powered off: this station does not allow machine changes", CQORLog::kReportError);
        return false;
    }
    const std::string answer = _manager.CanPowerOff();
    // "challenge" means that a password would be asked for, so it counts as a refusal like "no",
    // "na" and an empty answer.
    if (answer == "yes")
        return true;
    LogOnce("The session manager does not let this program power the machine off ("
                + (answer.empty() ? std::string("no answer") : answer) + ")",
            CQORLog::kReportError);
    return false;
}

bool LogindMachinePower::ShutdownForced()
{
    if (!_allowMachineChanges)
        return false;
    std::string error;
    if (!_manager.PowerOff(error)) {
        LogOnce("The session manager refused to power the machine off: " + error, CQORLog::kReportError);
        return false;
    }
    LogOnce("The machine is powering off", CQORLog::kReportInformation);
    return true;
}
