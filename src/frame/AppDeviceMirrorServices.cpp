#include "frame/AppDeviceMirrorServices.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "connection/LocalDevices/CLocalTCP.h"
#include "connection/LocalDevices/Joystick.h"
#include "connection/LocalDevices/SdlJoystickDevices.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgramName = "zentavial";

// The command line as the controller reader reads it: program name first.
std::vector<std::string> Arguments(const std::string& commandLine)
{
    std::vector<std::string> arguments{kProgramName};
    std::istringstream words(commandLine);
    for (std::string word; words >> word;)
        arguments.push_back(word);
    return arguments;
}

} // namespace

void AddAppDeviceMirrorServices(CZentavialApp& app, DeviceMirrors::Services& services)
{
    services.settings = [&app]() -> const StationSettings* {
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        return lifecycle != nullptr ? &lifecycle->Settings() : app.GetServices().settings;
    };
    services.connection = [&app]() -> CServerConnection* {
        if (app.GetLifecycle() != nullptr)
            return app.GetLifecycle()->Connection();
        return app.GetServices().connection;
    };
    services.createJoystick = [&app]() -> std::unique_ptr<Joystick> {
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        return std::make_unique<Joystick>(std::make_unique<SdlJoystickDevices>(),
                                          Arguments(lifecycle != nullptr ? lifecycle->CommandLine() : std::string()));
    };
    services.deskKeyboard = [&app]() -> DpKeyboardPlugin* {
        return app.GetLifecycle() != nullptr ? app.GetLifecycle()->DpKeyboard() : nullptr;
    };
    services.panelPc = [&app]() -> IPanelPcDevice* {
        return app.GetLifecycle() != nullptr ? app.GetLifecycle()->PanelPc() : nullptr;
    };
    services.serverAddresses = [&app]() -> std::array<std::string, 2> {
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        if (lifecycle == nullptr)
            return {};
        const ServerList::Slots& slots = lifecycle->ServerSlots();
        const auto address = [](const ServerList::Slot& slot) { return slot.set ? slot.address : std::string(); };
        return {address(slots[0]), address(slots[1])};
    };
}
