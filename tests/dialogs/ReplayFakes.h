/*
 * Gives the replay dialogs' tests a server and a station that need no started shell. One server
 * forwards to a real client connection; the other answers from plain fields and keeps the commands
 * and times it gets in vectors. The station takes its clock, time offset, folders and settings
 * from public fields and counts or stores what a dialog reports back. A test sets the fields,
 * drives the dialog and then reads the vectors and counters. A changed field is seen at the next
 * call that reads it, because neither fake tells the dialog of a change.
 */
#pragma once

#include "connection/CServerConnection.h"
#include "connection/LocalDevices/IReplayInput.h"
#include "dialogs/IReplayServer.h"
#include "dialogs/IReplayStation.h"
#include "platform/TimeBases.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The replay calls over one client connection, for tests without a started shell.
class ConnectionReplayServer final : public IReplayServer {
public:
    explicit ConnectionReplayServer(CServerConnection& connection)
        : _connection(connection)
    {}
    bool ForceCommand(int32_t command, int32_t argument) override
    {
        // The interface has two arguments where the connection takes three; the third is fixed at
        // 0 here.
        return _connection.ForceCommand(command, argument, 0);
    }
    bool SetReplayServerSingleFile(std::u16string_view path) override
    {
        return _connection.SetReplayServerSingleFile(path);
    }
    bool SetReplayTime(int32_t item, int64_t value) override { return _connection.SetReplayTime(item, value); }
    bool GetReplayTime(int32_t item, int64_t& value, int32_t& bias) override
    {
        return _connection.GetReplayTime(item, value, bias);
    }
    bool RefreshServerDetails(IoServerDetails& details) override { return _connection.GetIOServerDetails(details); }
    bool GetGroupLogPath(int32_t pathNumber, std::u16string& path) override
    {
        // Zero-filled, so a call that succeeds without writing gives an empty string. On failure
        // the caller's path stays as it was.
        char16_t text[255]{};
        if (!_connection.GetGroupLogPath(pathNumber, text))
            return false;
        path = text;
        return true;
    }

private:
    // Held by reference, so the connection must outlive this object.
    CServerConnection& _connection;
};

// A server that answers fixed times (first 2024-01-01 00:00 UTC, last a day
// later, bias -60) and keeps what it was sent.
class RecordingReplayServer final : public IReplayServer {
public:
    static constexpr int64_t kFirstMs = 1704067200000;
    static constexpr int64_t kLastMs = kFirstMs + 86400000;

    bool ForceCommand(int32_t command, int32_t argument) override
    {
        commands.emplace_back(command, argument);
        return true;
    }
    bool SetReplayServerSingleFile(std::u16string_view) override { return true; }
    // The attempt is stored before refuseTimes decides the answer, so a refused time is in the
    // vector too. A test that looks for a repeated attempt has to clear times first.
    bool SetReplayTime(int32_t item, int64_t value) override
    {
        times.emplace_back(item, value);
        return !refuseTimes;
    }
    bool GetReplayTime(int32_t item, int64_t& value, int32_t& bias) override
    {
        // Items 0 and 1 follow the fields at each call, so a test can move the range and refresh
        // the dialog. An item outside 0 to 4 makes at() throw, which fails the test instead of
        // handing out a made-up time.
        const std::map<int32_t, int64_t> values{{0, firstMs}, {1, lastMs}, {2, 500}, {3, 0}, {4, 1000}};
        value = values.at(item);
        // Fixed, whatever offset the station is given.
        bias = -60;
        return true;
    }
    bool RefreshServerDetails(IoServerDetails& out) override
    {
        // Hands out a copy; a later change to details reaches the dialog with its next poll.
        out = details;
        return true;
    }
    bool GetGroupLogPath(int32_t, std::u16string&) override { return false; }

    int64_t firstMs = kFirstMs;
    int64_t lastMs = kLastMs;
    IoServerDetails details{};
    std::vector<std::pair<int32_t, int32_t>> commands;
    std::vector<std::pair<int32_t, int64_t>> times;
    bool refuseTimes = false;
};

// A station in UTC whose every server path is one local folder.
class FakeReplayStation final : public IReplayStation {
public:
    int32_t DisplayLocalTime() const override { return displayLocal; }
    // The zone lookup works in whole seconds, so the milliseconds are split off and added again:
    // 1704067200500 goes in as second 1704067200 and gets its 500 back at the end.
    int64_t ToLocalMs(int64_t utcMs) const override
    {
        if (!pcZone)
            return utcMs + localOffsetMs;
        const int64_t seconds = utcMs / 1000;
        const auto reading = platform::LocalReading(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
        return reading.time_since_epoch().count() * 1000 + (utcMs - seconds * 1000);
    }
    // Undoes ToLocalMs for a fixed offset. With the process's zone a reading in a repeated hour
    // names two moments, so a moment sent through both methods need not come back unchanged there.
    int64_t FromLocalMs(int64_t localMs) const override
    {
        if (!pcZone)
            return localMs - localOffsetMs;
        const int64_t seconds = localMs / 1000;
        const auto moment
            = platform::LocalMomentAfter(std::chrono::local_seconds{std::chrono::seconds{seconds}}, std::nullopt);
        return moment.time_since_epoch().count() * 1000 + (localMs - seconds * 1000);
    }
    int64_t NowUtcMs() const override { return nowMs; }
    std::u16string TimeFormat(TimeForm form) const override
    {
        // The status bar's form leads with ": " and parts date and time by two blanks.
        return form == TimeForm::Date ? u"%d.%m.%Y" : form == TimeForm::Time ? u"%H:%M:%S" : u": %d.%m.%Y  %H:%M:%S";
    }
    // Ignores the caption's number, so the dialogs show their built-in texts.
    std::u16string CaptionText(int32_t, std::u16string_view fallback) const override
    {
        return std::u16string(fallback);
    }
    std::filesystem::path MimicsFolder() const override { return folder / "MIMICS"; }
    std::filesystem::path GroupLogFolder() const override { return folder / "GROUPLOG"; }
    // Whatever path the server names, the files are looked for in replayFolder.
    std::filesystem::path NativePath(std::u16string_view) const override { return replayFolder; }
    // The station's folder is the server's share "\\ioserver".
    std::u16string ServerPath(const std::filesystem::path& local) const override
    {
        // Works on the text of the path alone; nothing has to exist on disk. With folder /tmp/a,
        // the path /tmp/a/GROUPLOG/x gives \\ioserver\GROUPLOG\x. The generic form has forward
        // slashes on each platform, which the replace then turns round.
        std::u16string text = u"\\\\ioserver\\" + local.lexically_relative(folder).generic_u16string();
        std::replace(text.begin(), text.end(), u'/', u'\\');
        return text;
    }
    void ReturnButtonPosition(int32_t& x, int32_t& y) const override
    {
        x = 5;
        y = 5;
    }
    void OnTimeChange() override { ++timeChanges; }
    void ShowMessage(std::u16string_view message) override { messages.emplace_back(message); }
    int32_t RefreshTimeMs() const override { return refreshTimeMs; }
    int32_t StartStopLogChannel() const override { return logChannel; }
    int32_t NmeaReplayComPort() const override { return comPort; }
    // Writes back the fields that the getters read, so a saved value is what the dialog sees next.
    // The count tells one save from two.
    void SaveReplaySettings(int32_t channel, int32_t port) override
    {
        logChannel = channel;
        comPort = port;
        ++saves;
    }

    void SetNmeaView(IReplayServerView* view) override { nmeaView = view; }
    // Without an input there is no port to fail, so the answer is false.
    bool NmeaComError() const override { return nmeaInput != nullptr && nmeaInput->IsComError(); }

    int32_t displayLocal = 0;
    // Added to UTC to get local time: 3600000 turns 00:00 UTC into 01:00. Not used while pcZone is
    // set.
    int64_t localOffsetMs = 0;
    // Readings of the process's zone (TZ) instead of the fixed offset.
    bool pcZone = false;
    int64_t nowMs = 1704067200000;
    std::filesystem::path folder;
    std::filesystem::path replayFolder;
    int timeChanges = 0;
    std::vector<std::u16string> messages;
    int32_t logChannel = 0;
    int32_t comPort = 0;
    // The dialog polls at half this time, so 1000 gives a timer of 500 ms.
    int32_t refreshTimeMs = 1000;
    int saves = 0;
    IReplayServerView* nmeaView = nullptr;
    // Not owned; a test that sets it keeps the input alive for as long as the dialog may ask for
    // the error.
    const IReplayInput* nmeaInput = nullptr;
};
