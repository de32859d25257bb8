#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What the status bar shows of this station: its logo, the date and time
// settings of a server machine and the system information. GUI thread.
class IStationInformation {
public:
    // What the system information dialog shows.
    struct SystemInformation {
        std::u16string version;
        std::u16string station;
        struct Server {
            std::u16string name;
            std::u16string address;
            std::u16string state;
        };
        std::vector<Server> servers;
    };

    virtual ~IStationInformation() = default;
    // Empty when not known.
    virtual std::filesystem::path LogoFolder() const = 0;
    virtual std::filesystem::path ProgramFolder() const = 0;
    // This screen (1..3).
    virtual int32_t ScreenNumber() const = 0;
    virtual void OpenDateTimeSettings() = 0;
    virtual SystemInformation ReadSystemInformation() const = 0;
};
