/*
 * Turns the command line into a screen choice, a name suffix and an instance limit, and later
 * looks up the rectangle stored for that screen. Parse once: the flags are never cleared and the
 * suffix is appended to the name.
 */
#include "app/station/ScreenInstance.h"

#include <utility>

ScreenInstance::ScreenInstance(std::string programName)
    : _applicationName(std::move(programName))
{}

bool ScreenInstance::ParseCommandLineSwitches(std::string_view commandLine)
{
    std::string upper(commandLine);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    bool noSwitch = true;
    // The tests run in number order, not in command-line order: "/SCREEN2 /SCREEN1" gives screen
    // 1.
    if (upper.find("/SCREEN1") != std::string::npos) {
        _screen1 = true;
        _screenNumber = 1;
        noSwitch = false;
    } else if (upper.find("/SCREEN2") != std::string::npos) {
        _screen2 = true;
        _screenNumber = 2;
        noSwitch = false;
    } else if (upper.find("/SCREEN3") != std::string::npos) {
        _screen3 = true;
        _screenNumber = 3;
        noSwitch = false;
    } else {
        _screen1 = true;
    }
    // Must come before the /AUTOREPLAY test, which also clears noSwitch: that switch alone raises
    // the limit to 3 but names no screen.
    if (!noSwitch)
        _switchedScreen = _screenNumber;
    if (upper.find("/AUTOREPLAY") != std::string::npos) {
        _autoReplay = true;
        noSwitch = false;
    }
    if (_screen2)
        _applicationName += "2";
    else if (_screen3)
        _applicationName += "3";
    _instanceLimit = noSwitch ? 1 : 3;
    return noSwitch;
}

void ScreenInstance::SetWindowTitle(std::string_view applicationTitle)
{
    if (!applicationTitle.empty())
        _applicationName = std::string(kApplicationName) + " - " + std::string(applicationTitle);
}

void ScreenInstance::SetMonitorRect(int screen, const ScreenRect& rect)
{
    if (screen >= 1 && screen <= 3)
        _monitors[screen - 1] = rect;
}

int ScreenInstance::ScreenIndex() const
{
    if (_screen1)
        return 0;
    if (_screen2)
        return 1;
    if (_screen3)
        return 2;
    return -1;
}

// Before parsing no flag is set, so this fails and leaves rect untouched.
bool ScreenInstance::GetScreenRect(ScreenRect& rect) const
{
    const int index = ScreenIndex();
    if (index < 0)
        return false;
    rect = _monitors[index];
    return true;
}
