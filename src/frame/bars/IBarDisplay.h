#pragma once

#include <cstdint>
#include <string>

// How the bars draw what they show: the configurable buttons' captions,
// local time or GMT, and the colour scheme's dimming. GUI thread.
class IBarDisplay {
public:
    virtual ~IBarDisplay() = default;
    // The caption of configurable button 1..14.
    virtual std::u16string ButtonCaption(int32_t button) const = 0;
    // Reads the configurable buttons' captions and function lists again;
    // false when either could not be read, the last whole tables kept.
    virtual bool LoadTopButtonConfig() = 0;
    virtual bool DisplayLocalTime() const = 0;
    // The application's date and time text for the status bar: the time
    // base's label and the date and time, "(R) " and the replay clock during
    // a replay; empty before start-up.
    virtual std::u16string TimeStampText() = 0;
    virtual uint32_t DimColor(uint32_t color) const = 0;
    // The colour a channel that is not available is told in: the job name's,
    // dimmed for the scheme.
    virtual uint32_t NotAvailableColor() const = 0;
    // The scheme in use is beyond the default one (its icons are dimmed).
    virtual bool DimmingBeyondDefault() const = 0;
};
