#include "frame/bars/AlarmPopup.h"

#include "frame/bars/IAlarmPopupBox.h"
#include "frame/bars/IAlarmPopupHost.h"
#include "frame/bars/IAlarmPopupWindow.h"

AlarmPopup::AlarmPopup(IAlarmPopupHost& host, IAlarmPopupWindow& window)
    : _host(host)
    , _window(window)
{}

AlarmPopup::~AlarmPopup() { *_alive = false; }

std::u16string AlarmPopup::FormatText(std::u16string_view tagName, std::u16string_view description)
{
    std::u16string text(u"ALARM MSG : '");
    text += tagName;
    text += u" - ";
    text += description;
    text += u"' ";
    return text;
}

void AlarmPopup::Tick(bool hasAlarm, bool otherProgramInForeground, const std::u16string& text)
{
    if (!hasAlarm) {
        _text.clear();
        _open = false;
        return;
    }
    if (!otherProgramInForeground || _open || text == _text)
        return;
    _text = text;
    if (_showing) {
        // The line emptied while the box was open: the box takes the new
        // alarm instead of a second box opening over it.
        _open = true;
        if (_shownBox != nullptr)
            _shownBox->SetText(text);
        return;
    }
    IAlarmPopupBox* box = _host.AlarmPopupBox();
    if (box == nullptr)
        return;
    _open = true;
    _showing = true;
    _shownBox = box;
    _window.ShowMainWindow(false);
    const std::shared_ptr<bool> alive = _alive;
    const int32_t result = box->ShowModal(std::u16string(kCaption), text);
    if (!*alive)
        return;
    _shownBox = nullptr;
    _showing = false;
    _open = false;
    _window.ShowMainWindow(true);
    // After the window came back, so that the other program stays in front.
    if (result == 1)
        _window.OtherProgramToFront();
}
