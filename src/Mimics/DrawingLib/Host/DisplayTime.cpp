#include "Mimics/DrawingLib/Host/DisplayTime.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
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
    // The zone's offset at the reading taken as a moment, then once more at
    // the answer, which meets a change of daylight saving between the two.
    const auto offsetAt = [host](std::chrono::sys_seconds moment) {
        return host->ToDisplayTime(moment).time_since_epoch() - moment.time_since_epoch();
    };
    const std::chrono::sys_seconds first{reading.time_since_epoch()};
    const std::chrono::sys_seconds guess = first - offsetAt(first);
    return first - offsetAt(guess);
}

std::chrono::local_seconds DisplayNow(IEditorZentavialApplication* host)
{
    if (host == nullptr)
        return platform::LocalReading(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    return host->ToDisplayTime(host->GetCurrentTime());
}

IEditorZentavialApplication* DisplayHost() { return dynamic_cast<IEditorZentavialApplication*>(Application); }

} // namespace Drawing
