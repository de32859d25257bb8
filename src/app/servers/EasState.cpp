/*
 * Turns the raw state in _eas, together with the settings, into yes/no answers, button texts and
 * the patrol timer line. Flag and MaskBit read single values, and TestGroupFlagBits combines them
 * by kind. Button texts come from the alarm flags, then the server, then the stored descriptions.
 * The service pointers may be null, and each use then falls back to a setting, an empty text or a
 * plain no.
 */
#include "app/servers/EasState.h"

#include "app/desktop/IMainFrame.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"
#include "connection/TextRecords.h"

#include "platform/ProgramClock.h"
#include "platform/Utf.h"

#include <chrono>
#include <cstddef>
#include <utility>

namespace {

// Flags are named by offset: Flag(167) reads flags[0] and Flag(174) reads flags[7].
constexpr int32_t kFirstFlagOffset = 167;
constexpr int32_t kMaskBits = 24; // bits 8..31 of the masks that carry a number below
constexpr int32_t kCallingStations = 8;
constexpr int32_t kDeadManButton = 6;
constexpr int32_t kCabinButton = 13;

// Pads but never cuts: 5 gives "05", 12 gives "12" and 123 gives "123".
std::u16string TwoDigits(int64_t value)
{
    std::u16string text;
    if (value < 10)
        text += u'0';
    for (const char c : std::to_string(value))
        text += static_cast<char16_t>(c);
    return text;
}

} // namespace

EasState::EasState(const StationSettings& settings, Services services)
    : _settings(settings)
    , _services(std::move(services))
{}

void EasState::SetLastAlarmFlags(uint8_t first, uint8_t second)
{
    _lastAlarmFlagsA = first;
    _lastAlarmFlagsB = second;
}

// Callers count from 0, the stored texts from 1. An index out of range is ignored.
void EasState::SetTopButtonDescription(int32_t index, std::u16string text)
{
    if (index >= 0 && index < kTopButtonCount)
        _topButtons.Set(index + 1, text);
}

void EasState::GetAlarmCountEntry(int32_t index, AlarmGroupCounts& entry) const
{
    if (index >= 0 && index < kAlarmCountEntries)
        entry = _alarmCounts.entries[index];
    else
        entry = AlarmGroupCounts{};
}

// The range test has to precede the shift, since shifting a 32-bit value by 32 or more is
// undefined.
bool EasState::MaskBit(uint32_t mask, int32_t bit) const { return bit >= 0 && bit < 32 && (mask >> bit & 1u) != 0; }

uint8_t EasState::Flag(int32_t offset) const { return _eas.flags[offset - kFirstFlagOffset]; }

// Only the value 1 means attended. A value of 2 therefore answers yes to both kind 7 and kind 8
// below.
bool EasState::IsUnattended() const { return Flag(169) != 1; }

bool EasState::TestGroupFlagBits(int32_t kind, int32_t n) const
{
    // Limiting n to 0..23 keeps n + 8 within the 32 bits of a mask.
    const bool bitInRange = n >= 0 && n < kMaskBits;
    // callFrom indexes an array, so a value outside 0..7 falls back to the other-station fields,
    // just as when calling is not allowed.
    const bool callingStation
        = _settings.allowCall != 0 && _settings.callFrom >= 0 && _settings.callFrom < kCallingStations;
    switch (kind) {
    case 0:
        if (!bitInRange)
            return false;
        // The low byte is a number and bits 8 to 31 are a mask. With cabin 0x2003 the number is 3
        // and bit 13 is set, so both n = 3 and n = 5 give true.
        return static_cast<uint32_t>(n) == (_eas.cabin & 0xFFu) || MaskBit(_eas.cabin, n + 8)
            || (Flag(168) != 0 && MaskBit(_eas.mask160, n + 8));
    case 1:
        return bitInRange && MaskBit(_eas.mask160, n + 8);
    case 2:
        return Flag(167) != 0;
    case 3:
        if (!bitInRange)
            return false;
        if (callingStation)
            return MaskBit(_eas.callingStations[_settings.callFrom].mask, n);
        return MaskBit(_eas.otherStationMask, n);
    case 4:
        return bitInRange && MaskBit(_eas.mask152, n);
    case 5:
        return bitInRange && MaskBit(_eas.mask196, n);
    case 6:
        if (callingStation)
            return _eas.callingStations[_settings.callFrom].state != 0;
        return _eas.otherStationState != 0;
    case 7:
        return IsUnattended();
    case 8:
        return Flag(169) != 0;
    case 9:
        return Flag(171) != 0 && Flag(174) != 0;
    case 10:
        // Not the opposite of kind 9: with Flag(171) set, a Flag(174) of 0 satisfies only this
        // kind, 1 only kind 9, and 2 both.
        return Flag(171) != 0 && Flag(174) != 1;
    case 11:
        return Flag(171) != 0;
    case 12:
        return Flag(173) != 0;
    case 13:
        return TestGroupFlagBits(0, n) && Flag(172) != 0;
    default:
        return false;
    }
}

bool EasState::CabinTextsFromServer() const
{
    return _services.language != nullptr && _services.language->IsEasFunctionAvailable();
}

int32_t EasState::UseAltLanguage() const
{
    return _services.language != nullptr ? _services.language->UseAltLanguage() : _settings.useAltLanguage;
}

std::u16string EasState::Caption(int32_t textId) const
{
    return _services.mainFrame != nullptr ? _services.mainFrame->GetCaption(textId) : std::u16string();
}

int64_t EasState::NowMs() const
{
    if (_services.nowMs)
        return _services.nowMs();
    return platform::WallNowMs();
}

bool EasState::GetCabinTextRemote(int32_t index, std::u16string& text, int32_t& flag) const
{
    if (CabinTextsFromServer() && (index == kDeadManButton || index == kCabinButton)) {
        if (index == kDeadManButton) {
            // Both resets are offered only to an operator who may reset.
            const bool resetAllowed = _services.permissions != nullptr && _services.permissions->IsResetKubAllowed();
            // The KUB reset comes first, so when both alarm flags are set only its caption is
            // offered.
            if (resetAllowed && (_lastAlarmFlagsA & 1u) != 0) {
                text = Caption(kCaptionResetKub);
                flag = 1;
                return true;
            }
            if (resetAllowed && (_lastAlarmFlagsB & 1u) != 0) {
                text = Caption(kCaptionResetDeadMan);
                flag = 1;
                return true;
            }
            flag = Flag(173);
        } else {
            flag = Flag(172);
        }
        TopButtonDescription description{};
        if (_services.connection != nullptr
            && _services.connection->GetTopButtonDesc(index, UseAltLanguage(), _settings.acceptUnattended,
                                                      description)) {
            text = std::u16string(platform::TextOfField(description.text));
            return true;
        }
    }
    // Also reached when the server gave no description, so a flag set above is cleared again
    // before the stored text is used.
    flag = 0;
    if (index < 0 || index >= kTopButtonCount) {
        text.clear();
        return false;
    }
    text = _topButtons.Get(index + 1);
    return true;
}

std::u16string EasState::GetCabinDescriptionText(int32_t index) const
{
    if (index < 0 || index >= IMainFrame::kCabinTextCount || _services.mainFrame == nullptr)
        return {};
    return _services.mainFrame->GetCabinText(index);
}

// Sets the text, the warning and _countdownState together, so the three agree after each call.
void EasState::FormatAttendanceCountdown(std::u16string& text, int32_t& warning)
{
    const bool shown
        = _services.language != nullptr && _services.language->GetJobMessage().attendanceCountdownShown != 0;
    if (!shown || Flag(170) != 0) {
        text = Caption(kCaptionPatrolTimer) + u": " + Caption(kCaptionOff);
        warning = 0;
        _countdownState = kCountdownOff;
        return;
    }
    const uint64_t seconds = _eas.attendanceCountDown;
    // The limit itself already warns: with a limit of 60, 61 seconds still runs, 60 warns and 0 is
    // expired.
    if (seconds > _eas.countDownWarningSeconds) {
        warning = 0;
        _countdownState = kCountdownRunning;
    } else {
        warning = 1;
        _countdownState = seconds > 0 ? kCountdownWarning : kCountdownExpired;
    }
    // The dot shows on odd seconds and a space replaces it on even ones, so it blinks without
    // changing the text's length; at 0 it stays off.
    const bool oddSecond = (NowMs() / 1000) % 2 != 0;
    const char16_t* dot = oddSecond && seconds > 0 ? u"." : u" ";
    // Minutes rounded to the nearest.
    const auto minutes = static_cast<int64_t>((seconds + 30) / 60);
    text = Caption(kCaptionPatrolTimer) + u": " + TwoDigits(minutes) + dot + u" min.";
}
