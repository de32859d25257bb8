#pragma once

#include <string>
#include <string_view>

// Which screen instance this process is, from its command line, and the
// application name and screen rectangle that follow from it. GUI thread.
class ScreenInstance {
public:
    struct ScreenRect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    static constexpr std::string_view kApplicationName = "Zentavial";

    explicit ScreenInstance(std::string programName = std::string(kApplicationName));

    // Reads /SCREEN1../SCREEN3 and /AUTOREPLAY anywhere in the whole command
    // line, without regard to case. True when no switch was given, which
    // limits the PC to one running instance (three otherwise).
    bool ParseCommandLineSwitches(std::string_view commandLine);
    // With a title, the name becomes "Zentavial - <title>".
    void SetWindowTitle(std::string_view applicationTitle);
    static std::string GetApplicationName() { return std::string(kApplicationName); }

    // The main frame stores the first three monitors here (screen 1..3).
    void SetMonitorRect(int screen, const ScreenRect& rect);
    bool GetScreenRect(ScreenRect& rect) const;

    bool IsScreen1() const { return _screen1; }
    bool IsScreen2() const { return _screen2; }
    bool IsScreen3() const { return _screen3; }
    int ScreenNumber() const { return _screenNumber; }
    // The screen a switch named, 0 for a plain start (which still counts as
    // screen 1 above).
    int SwitchedScreen() const { return _switchedScreen; }
    bool AutoReplay() const { return _autoReplay; }
    // 1 for a plain start, 3 with any switch.
    int InstanceLimit() const { return _instanceLimit; }
    const std::string& ApplicationName() const { return _applicationName; }

private:
    int ScreenIndex() const;

    bool _screen1 = false;
    bool _screen2 = false;
    bool _screen3 = false;
    int _screenNumber = 1;
    int _switchedScreen = 0;
    bool _autoReplay = false;
    int _instanceLimit = 1;
    std::string _applicationName;
    ScreenRect _monitors[3];
};
