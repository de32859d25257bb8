#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class IReplayServerView;

// What the replay dialogs read and change of the station. GUI thread.
class IReplayStation {
public:
    // What the date and time labels are shown with (strftime forms).
    enum class TimeForm { DateTime, Date, Time };

    virtual ~IReplayStation() = default;
    // 1: times show as the PC's local time, 0: as UTC.
    virtual int32_t DisplayLocalTime() const = 0;
    // UTC milliseconds as the PC's local wall clock, in milliseconds.
    virtual int64_t ToLocalMs(int64_t utcMs) const = 0;
    virtual int64_t FromLocalMs(int64_t localMs) const = 0;
    virtual int64_t NowUtcMs() const = 0;
    // The status bar's form of a date and time.
    virtual std::u16string TimeFormat(TimeForm form) const = 0;
    // An application caption text (10601 "UT", 10602 "LT").
    virtual std::u16string CaptionText(int32_t id, std::u16string_view fallback) const = 0;
    // The station's MIMICS folder, where the player's button images lie.
    virtual std::filesystem::path MimicsFolder() const = 0;
    // The station's GROUPLOG folder on this system.
    virtual std::filesystem::path GroupLogFolder() const = 0;
    // A server's path ("\\server\share\x", "D:\x") on this system.
    virtual std::filesystem::path NativePath(std::u16string_view serverPath) const = 0;
    // A path on this system as the servers name it.
    virtual std::u16string ServerPath(const std::filesystem::path& local) const = 0;
    // Where the return button goes (ReturnReplayDlgX/Y plus the screen's origin).
    virtual void ReturnButtonPosition(int32_t& x, int32_t& y) const = 0;
    // The main frame's handling of a clock change.
    virtual void OnTimeChange() = 0;
    virtual void ShowMessage(std::u16string_view message) = 0;

    // The replay-server dialog's settings.
    virtual int32_t RefreshTimeMs() const = 0;
    virtual int32_t StartStopLogChannel() const = 0;
    virtual int32_t NmeaReplayComPort() const = 0;
    // Writes STARTSTOPLOGCHANNEL and NMEAINREPLAYSERVERCOMPORT and takes them
    // over, then restarts the NMEA replay input.
    virtual void SaveReplaySettings(int32_t startStopLogChannel, int32_t nmeaComPort) = 0;
    // The dialog the NMEA replay input shows its values on, or null.
    virtual void SetNmeaView(IReplayServerView* view) = 0;
    // Set while the NMEA replay input's port cannot be opened.
    virtual bool NmeaComError() const = 0;
};
