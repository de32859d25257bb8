/*
 * Converts between moments and the station's displayed clock readings, through the host when there
 * is one and the PC's zone otherwise.
 */
#include "Mimics/DrawingLib/Host/DisplayTime.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "platform/ProgramClock.h"
#include "platform/TimeBases.h"

namespace Drawing {

std::chrono::local_seconds DisplayReading(IEditorZentavialApplication* host, std::chrono::sys_seconds moment)
{
    if (host == nullptr)
        return platform::LocalReading(moment);
    return host->ToDisplayTime(moment);
}

std::chrono::sys_seconds DisplayMoment(IEditorZentavialApplication* host, std::chrono::local_seconds reading)
{
    if (host == nullptr)
        return platform::LocalMoment(reading);
    // The reverse direction is worked out from the host's own forward conversion, so both follow
    // the same zone.
    return platform::MomentOf(reading, [host](std::chrono::sys_seconds moment) { return host->ToDisplayTime(moment); });
}

std::chrono::local_seconds DisplayNow(IEditorZentavialApplication* host)
{
    if (host == nullptr)
        return platform::LocalReading(std::chrono::floor<std::chrono::seconds>(platform::WallNow()));
    return host->ToDisplayTime(host->GetCurrentTime());
}

// Null when Application is null or does not implement the editor interface; the functions above
// accept that.
IEditorZentavialApplication* DisplayHost() { return dynamic_cast<IEditorZentavialApplication*>(Application); }

} // namespace Drawing
