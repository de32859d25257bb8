#pragma once

#include <cstdint>
#include <memory>
#include <string>

class IAlarmPopupBox;
class IAlarmPopupHost;
class IAlarmPopupWindow;

// The bottom bar's alarm pop-up: while the alarm line holds an alarm and
// another program has the foreground, the alarm's text is shown once in a
// modal box with the main window hidden. The bar's ticks go on while the
// box is open (its event loop runs them) and change nothing then. GUI thread.
class AlarmPopup {
public:
    static constexpr std::u16string_view kCaption = u"Zentavial";

    // host gives the box, window is the main window; both outlive the pop-up.
    AlarmPopup(IAlarmPopupHost& host, IAlarmPopupWindow& window);
    // An open box is ended by its owner (the box may go first).
    ~AlarmPopup();
    AlarmPopup(const AlarmPopup&) = delete;
    AlarmPopup& operator=(const AlarmPopup&) = delete;

    // "ALARM MSG : '<tag> - <description>' ".
    static std::u16string FormatText(std::u16string_view tagName, std::u16string_view description);

    // One bar tick. hasAlarm: the alarm line's first line holds an alarm;
    // text: that alarm's pop-up text.
    void Tick(bool hasAlarm, bool otherProgramInForeground, const std::u16string& text);

    bool IsOpen() const { return _open; }
    bool IsShowing() const { return _showing; }
    const std::u16string& RememberedText() const { return _text; }

private:
    IAlarmPopupHost& _host;
    IAlarmPopupWindow& _window;
    // The box on screen.
    IAlarmPopupBox* _shownBox = nullptr;
    std::u16string _text;
    bool _open = false;
    // A box is on screen (the open flag may have been cleared meanwhile).
    bool _showing = false;
    // Tells a returning box whether this object still exists.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
