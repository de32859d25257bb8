#pragma once

#include <cstdint>
#include <filesystem>

// What the status bar shows of this station: its logo and the date and time
// settings of a server machine. GUI thread.
class IStationInformation {
public:
    virtual ~IStationInformation() = default;
    // Empty when not known.
    virtual std::filesystem::path LogoFolder() const = 0;
    virtual std::filesystem::path ProgramFolder() const = 0;
    // This screen (1..3).
    virtual int32_t ScreenNumber() const = 0;
    virtual void OpenDateTimeSettings() = 0;
};
