/*
 * Asks the kernel for the machine name and compares it with two names; others, such as aarch64,
 * and a failed call give false.
 */
#include "app/system/NativeSystem.h"

#include "SystemUtilities/CQORLog.h"

#include <sys/utsname.h>

#include <cstring>

bool IsNative64BitSystem()
{
    utsname name{};
    if (::uname(&name) != 0) {
        CQORLog::AddLog("The machine's architecture cannot be read", CQORLog::kReportError, "IsNative64BitSystem");
        return false;
    }
    return std::strcmp(name.machine, "x86_64") == 0 || std::strcmp(name.machine, "ia64") == 0;
}
