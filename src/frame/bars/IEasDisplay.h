#pragma once

#include <cstdint>
#include <string>

// What the status bar shows of the EAS function: buttons 7 and 14 and the
// remaining time in the job-message line. GUI thread.
class IEasDisplay {
public:
    virtual ~IEasDisplay() = default;
    // The server offers the EAS function.
    virtual bool EasFunctionAvailable() const = 0;
    // Fetches the EAS global record and keeps it; false when the fetch failed.
    virtual bool FetchEasGlobalData() = 0;
    // The remaining-time text; false unless the server asks for it shown.
    virtual bool EasRemainingTime(std::u16string& text) = 0;
    // The dead-man alarm that may be reset now: 1 the first, 2 the second, 0 none.
    virtual int32_t EasDeadManReset() const = 0;
    // The EAS caption of button 7 or 14 (index 6, 13) with its state byte.
    virtual bool EasButtonCaption(int32_t index, std::u16string& caption, int32_t& stateByte) const = 0;
};
