#pragma once

#include "app/station/TopButtonCaptions.h"
#include "connection/AlarmRecords.h"
#include "connection/ServerRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CServerConnection;
class IMainFrame;
class LanguageSettings;
class StationPermissions;
struct StationSettings;

// The EAS state the main frame keeps refreshed (the EAS global record, the
// alarm counts and the two state bytes of the last-alarms call) and the tests
// and texts the bars and pages read from it. GUI thread.
class EasState {
public:
    static constexpr int32_t kTopButtonCount = 14;
    static constexpr int32_t kAlarmCountEntries = 5;
    // Index of byte 173 in the EAS record's flags.
    static constexpr std::size_t kAttendedResetFlag = 6;

    // Caption text IDs of the main frame's text object.
    static constexpr int32_t kCaptionResetKub = 10201;
    static constexpr int32_t kCaptionResetDeadMan = 10202;
    static constexpr int32_t kCaptionPatrolTimer = 10203;
    static constexpr int32_t kCaptionOff = 10205;

    // Count-down states kept for the main frame.
    static constexpr int32_t kCountdownOff = 0;
    static constexpr int32_t kCountdownRunning = 1;
    static constexpr int32_t kCountdownWarning = 2;
    static constexpr int32_t kCountdownExpired = 3;

    // Every pointer may be null; each must outlive this object. nowMs gives
    // milliseconds since 1970 UTC (the system clock when empty).
    struct Services {
        LanguageSettings* language = nullptr;
        IMainFrame* mainFrame = nullptr;
        const StationPermissions* permissions = nullptr;
        CServerConnection* connection = nullptr;
        std::function<int64_t()> nowMs{};
    };

    EasState(const StationSettings& settings, Services services);

    void SetEasGlobalData(const EasGlobalRecord& record) { _eas = record; }
    const EasGlobalRecord& EasGlobalData() const { return _eas; }
    void SetAlarmCounts(const AlarmCountRecord& counts) { _alarmCounts = counts; }
    void SetLastAlarmFlags(uint8_t first, uint8_t second);
    // The two KUB dead-man alarms of the last-alarms call (bit 0 of each byte).
    bool IsFirstDeadManAlarm() const { return (_lastAlarmFlagsA & 1u) != 0; }
    bool IsSecondDeadManAlarm() const { return (_lastAlarmFlagsB & 1u) != 0; }
    // Byte 173 of the EAS record: the panel asks for the unattended state to
    // be accepted, which an attended reset answers.
    bool IsAttendedResetPending() const { return _eas.flags[kAttendedResetFlag] != 0; }
    void ClearAttendedReset() { _eas.flags[kAttendedResetFlag] = 0; }
    // Byte 169 of the EAS record: the engine room is unattended unless it
    // holds 1.
    bool IsUnattended() const;
    // index 0..13: button index + 1's caption.
    void SetTopButtonDescription(int32_t index, std::u16string text);
    // The configurable buttons' captions the texts fall back on.
    TopButtonCaptions& Captions() { return _topButtons; }

    // Entries 0..4 of the alarm counts; any other index gives a zero entry.
    void GetAlarmCountEntry(int32_t index, AlarmGroupCounts& entry) const;
    bool TestGroupFlagBits(int32_t kind, int32_t n) const;
    // True when a text was given.
    bool GetCabinTextRemote(int32_t index, std::u16string& text, int32_t& flag) const;
    std::u16string GetCabinDescriptionText(int32_t index) const;
    void FormatAttendanceCountdown(std::u16string& text, int32_t& warning);
    int32_t CountdownState() const { return _countdownState; }

private:
    bool MaskBit(uint32_t mask, int32_t bit) const;
    uint8_t Flag(int32_t offset) const;
    bool CabinTextsFromServer() const;
    int32_t UseAltLanguage() const;
    std::u16string Caption(int32_t textId) const;
    int64_t NowMs() const;

    const StationSettings& _settings;
    Services _services;
    EasGlobalRecord _eas{};
    AlarmCountRecord _alarmCounts{};
    uint8_t _lastAlarmFlagsA = 0;
    uint8_t _lastAlarmFlagsB = 0;
    TopButtonCaptions _topButtons;
    int32_t _countdownState = kCountdownOff;
};
