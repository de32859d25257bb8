#pragma once

#include "platform/Win32Constants.h"

#include <cstdint>
#include <functional>

struct CZentavialAppServices;

// The general commands that pages send to the host by code, and the
// attended command of the EAS cabin panel. GUI thread.
class HostCommands {
public:
    static constexpr int32_t kCommandExit = 0;
    static constexpr int32_t kCommandToggleLanguage = 1;
    static constexpr int32_t kCommandMainLanguage = 2;
    static constexpr int32_t kCommandAltLanguage = 3;
    static constexpr int32_t kCommandToggleLocalTime = 4;
    static constexpr int32_t kCommandLocalTime = 5;
    static constexpr int32_t kCommandGmt = 6;
    static constexpr int32_t kCommandDateTimePanel = 7;
    static constexpr int32_t kCommandSwitchServer = 8;
    static constexpr int32_t kCommandSelectFirstServer = 9;
    static constexpr int32_t kCommandSelectLastServer = 11;
    static constexpr int32_t kToggleServers = -1;

    // What the commands reach that the shell's services do not hold.
    struct Hooks {
        std::function<void()> exit;          // the program's exit, with its password where guarded
        std::function<void()> dateTimePanel; // the system's date-and-time panel
    };

    // started: null before start-up and after exit, when only the exit does
    // anything. Both must outlive this object.
    HostCommands(const CZentavialAppServices* started, const Hooks& hooks)
        : _started(started)
        , _hooks(hooks)
    {}

    HRESULT ExecuteGeneralCommand(int32_t command);
    HRESULT SendEasCommand(int32_t value);

private:
    bool UseAltLanguage() const;
    bool LocalTimeShown() const;
    void ToggleLanguage();
    void ToggleLocalTime();

    const CZentavialAppServices* _started;
    const Hooks& _hooks;
};
