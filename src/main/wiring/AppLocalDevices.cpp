/*
 * Gives the main frame its local input devices. The game controller reader is built anew at each
 * call and owned by the caller, while the desk keyboard and the Panel-PC device are plain pointers
 * obtained from the lifecycle, null when there is no lifecycle.
 */
#include "main/wiring/AppLocalDevices.h"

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
    // Words are split at white space only and quotes have no meaning: -a "b c" becomes -a, "b and
    // c", after the program name.
    std::istringstream words(commandLine);
    for (std::string word; words >> word;)
        arguments.push_back(word);
    return arguments;
}

} // namespace

AppLocalDevices::AppLocalDevices(CZentavialApp& app)
    : _app(app)
{}

std::unique_ptr<Joystick> AppLocalDevices::CreateJoystick()
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // Without a lifecycle the command line is empty, and the reader gets the program name as its
    // single argument.
    return std::make_unique<Joystick>(std::make_unique<SdlJoystickDevices>(),
                                      Arguments(lifecycle != nullptr ? lifecycle->CommandLine() : std::string()));
}

DpKeyboardPlugin* AppLocalDevices::DeskKeyboard() const
{
    return _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->DpKeyboard() : nullptr;
}

IPanelPcDevice* AppLocalDevices::PanelPc() const
{
    return _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->PanelPc() : nullptr;
}
