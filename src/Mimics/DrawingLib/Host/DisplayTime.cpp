#include "Mimics/DrawingLib/Host/DisplayTime.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "platform/TimeBases.h"

namespace Drawing {

std::chrono::local_seconds DisplayReading(IEditorZentavialApplication* host, std::chrono::sys_seconds moment)
{
    if (host == nullptr)
        return platform::LocalReading(moment);
    return std::chrono::local_seconds{std::chrono::seconds{host->ToDisplayTime(moment.time_since_epoch().count())}};
}

std::chrono::local_seconds DisplayNow(IEditorZentavialApplication* host)
{
    if (host == nullptr)
        return platform::LocalReading(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    return platform::LocalReading(std::chrono::sys_seconds{std::chrono::seconds{host->GetCurrentTime()}});
}

} // namespace Drawing
