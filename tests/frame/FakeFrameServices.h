/*
 * Holds in-memory versions of the services the main frame asks for and bundles them so that a test
 * can build a frame. A test sets plain fields or callables, the frame calls the interfaces, and
 * the fakes keep what they were told in counters and vectors for the test to inspect. Pointers to
 * a string vector can be aimed at one shared vector, which then shows the order of calls across
 * several fakes. Services owns the set, and its Frame() hands out references, so it has to outlive
 * the frame.
 */
#pragma once

#include "app/desktop/IPasswordPrompt.h"
#include "app/desktop/ISoundPlayer.h"
#include "app/station/StationSettings.h"
#include "dialogs/IMessageBoxes.h"
#include "frame/CMainFrame.h"
#include "frame/bars/IChannelLineFormat.h"
#include "frame/commands/IEasFunctions.h"
#include "frame/commands/IOperatorActions.h"
#include "frame/commands/IOperatorButtons.h"
#include "frame/services/IAlarmState.h"
#include "frame/services/IChannelValues.h"
#include "frame/services/IColorSchemes.h"
#include "frame/services/IConfigurationReloads.h"
#include "frame/services/IFrameLog.h"
#include "frame/services/ILanguageTexts.h"
#include "frame/services/ILocalTimeDisplay.h"
#include "frame/services/IServerCommands.h"
#include "frame/services/IShellState.h"
#include "frame/services/IStationChannels.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/start/IConfigToolLink.h"
#include "frame/start/ILanguageChoice.h"
#include "frame/start/IMouseMoveState.h"
#include "frame/start/IServerPreference.h"
#include "platform/HeadlessMessageBox.h"

#include "FakeBarServices.h"

#include <QRect>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

// Fakes of what the main frame and its command table ask of the
// application. Each answers what a test sets, else nothing: a read fails,
// a flag is off, an action is only counted where a test looks.
namespace FrameFakes {

// The pointer is not owned and is read on each call, so a test may swap the settings while the
// frame exists. Null, the default, stands for no settings, and callers have to expect it, as
// ShellState does.
class StationSettingsSource : public IStationSettingsSource {
public:
    const StationSettings* Settings() const override { return value; }
    const StationSettings* value = nullptr;
};

class ShellState : public IShellState {
public:
    // Keeps a reference, so the settings source has to outlive this object; Services meets that by
    // owning both.
    explicit ShellState(const IStationSettingsSource& settings)
        : _settings(settings)
    {}
    bool IsStartupComplete() const override { return startupComplete; }
    bool IsQuitting() const override { return quitting; }
    int32_t ScreenNumber() const override { return screenNumber; }
    void SetMonitorRect(int32_t screen, const QRect& rect) override { monitorRects[screen] = rect; }
    std::string CommandLine() const override { return commandLine ? commandLine() : std::string(); }
    // Without a choice of the operator the station settings tell.
    std::pair<bool, bool> FullScreenBars() const override
    {
        // The callable comes first, then the settings, then both off. Without a callable,
        // useBottomBarOnFsm at 1 and useTopDlgBarOnFsm at 0 give {true, false}.
        if (fullScreenBars)
            return fullScreenBars();
        const StationSettings* settings = _settings.Settings();
        if (settings == nullptr)
            return {false, false};
        return {settings->useBottomBarOnFsm != 0, settings->useTopDlgBarOnFsm != 0};
    }
    void RaiseFlashEvent(int32_t counter) override { flashEvents.push_back(counter); }
    void SetFlashState(int32_t state) override
    {
        // Both vectors grow by one here, so entry i of flashStatesAtEvents belongs to entry i of
        // flashStates. It holds the number of events raised so far: state, event, state gives 0
        // and 1. Each number is also the index in flashEvents that the next event will take.
        flashStates.push_back(state);
        // The state is handed before the event it goes with.
        flashStatesAtEvents.push_back(flashEvents.size());
    }
    void SwitchScreenSaverOff() override { ++screenSaverOffs; }

    bool startupComplete = false;
    bool quitting = false;
    int32_t screenNumber = 0;
    std::map<int32_t, QRect> monitorRects;
    std::function<std::string()> commandLine;
    std::function<std::pair<bool, bool>()> fullScreenBars;
    std::vector<int32_t> flashEvents;
    std::vector<int32_t> flashStates;
    std::vector<std::size_t> flashStatesAtEvents;
    int screenSaverOffs = 0;

private:
    const IStationSettingsSource& _settings;
};

class LanguageTexts : public ILanguageTexts {
public:
    // The table and the text callable are independent: setting texts does not make Text() find
    // anything, that takes the callable.
    TextTable* Texts() const override { return texts; }
    std::u16string Text(int32_t textId) const override { return text ? text(textId) : std::u16string(); }
    int32_t UseAltLanguage() const override { return useAltLanguage ? useAltLanguage() : 0; }
    bool AltLanguageOffered() const override { return altLanguageOffered; }
    std::u16string AltFontFace() const override { return altFontFace; }

    TextTable* texts = nullptr;
    std::function<std::u16string(int32_t)> text;
    std::u16string altFontFace;
    std::function<int32_t()> useAltLanguage;
    bool altLanguageOffered = false;
};

class FrameLog : public IFrameLog {
public:
    void LogInformation(const std::string& text) override { lines.push_back(text); }
    void LogRefusedCommand(int32_t command, int32_t argument) override { refused.emplace_back(command, argument); }
    void LogError(const std::string& text, const char* source) override
    {
        // source must not be null, since a std::string is made from it. Text "disk full" from
        // source "Start" is kept as "Start: disk full".
        errors.push_back(std::string(source) + ": " + text);
    }
    std::vector<std::string> errors;
    std::vector<std::string> lines;
    std::vector<std::pair<int32_t, int32_t>> refused;
};

class AlarmState : public IAlarmState {
public:
    // The && guards the call, because an empty std::function would throw std::bad_function_call.
    // Without a callable the read fails and the table stays as the caller passed it. The other
    // reads here that go through a callable work the same way.
    bool GetAlarmGroups(AlarmGroupTable& table) override { return getAlarmGroups && getAlarmGroups(table); }
    // Keeps the latest table only, whereas StoreAlarmCounts keeps every record in order. A stored
    // table does not show up in AlarmGroups() by itself; a test that wants this can point
    // alarmGroups at storedGroups.
    void StoreAlarmGroups(const AlarmGroupTable& table) override { storedGroups = table; }
    const AlarmGroupTable* AlarmGroups() const override { return alarmGroups; }
    bool CountAlarms(AlarmCountRecord& counts) override { return countAlarms && countAlarms(counts); }
    void StoreAlarmCounts(const AlarmCountRecord& counts) override { storedCounts.push_back(counts); }
    bool GetLastAlarms(int32_t capacity, std::vector<AlarmListEntry>& entries, uint8_t& flagsA,
                       uint8_t& flagsB) override
    {
        return getLastAlarms && getLastAlarms(capacity, entries, flagsA, flagsB);
    }
    void StoreLastAlarmFlags(uint8_t, uint8_t) override {}
    bool ConnectionLost() const override { return connectionLost; }
    bool GetClusterStopHornOff(const std::string& clusterName, int32_t& stopped,
                               const std::atomic<int32_t>& run) override
    {
        // run is passed on by reference, so a callable that waits can see it change meanwhile.
        // Assign the callable before the poller starts and leave it alone while it runs:
        // std::function has no locking of its own, and neither has the data it shares with the
        // test.
        return getClusterStopHornOff && getClusterStopHornOff(clusterName, stopped, run);
    }

    std::function<bool(AlarmGroupTable&)> getAlarmGroups;
    AlarmGroupTable storedGroups{};
    const AlarmGroupTable* alarmGroups = nullptr;
    std::function<bool(AlarmCountRecord&)> countAlarms;
    std::vector<AlarmCountRecord> storedCounts;
    std::function<bool(int32_t, std::vector<AlarmListEntry>&, uint8_t&, uint8_t&)> getLastAlarms;
    // Starts as lost, unlike the flags that start off, so a test that needs a live connection has
    // to clear it.
    bool connectionLost = true;
    // Asked on the poller thread.
    std::function<bool(const std::string&, int32_t&, const std::atomic<int32_t>&)> getClusterStopHornOff;
};

class ConfigurationReloads : public IConfigurationReloads {
public:
    void CheckJobAndRoleMessages() override {}
    void CheckLanguageAtStart() override { asked.emplace_back("language at start"); }
    bool GetSaveChangesStatus(SaveChangesStatus& status) override
    {
        return getSaveChangesStatus && getSaveChangesStatus(status);
    }
    int32_t LoadTextTablesFromServer() override { return loadTextTablesFromServer ? loadTextTablesFromServer() : 1; }
    bool RebuildTextTables() override { return Note("rebuild"); }
    bool ReloadTableConfiguration() override { return Note("table"); }
    bool ReloadGroups() override
    {
        // Note only records here and its result is dropped: groupsLoad decides, and "groups" in
        // failing has no effect. ReloadServerConfiguration does the same with configurationLoads,
        // which starts false, so that reload fails until a test sets it.
        Note("groups");
        return groupsLoad;
    }
    bool ReloadPageCycle() override { return Note("pages"); }
    bool RetryColorTable() override
    {
        // Leaves a count but no entry in done, so its place among the reloads is not recorded.
        ++colourTableRetries;
        return true;
    }
    bool ReloadServerConfiguration() override
    {
        Note("configuration");
        return configurationLoads;
    }
    void FollowEasPanelSetting() override { asked.emplace_back("EAS panel"); }
    void RunStationIniUpload() override {}

    std::function<bool(SaveChangesStatus&)> getSaveChangesStatus;
    // Without one the tables load.
    std::function<int32_t()> loadTextTablesFromServer;
    bool configurationLoads = false;
    bool groupsLoad = true;
    int colourTableRetries = 0;
    // The reloads, by their names in done, that fail.
    std::set<std::string> failing;
    // Not owned. While it is null nothing is recorded, but failing still decides the results.
    // asked is a separate vector, so the order between a check kept there and a reload kept here
    // is lost.
    std::vector<std::string>* done = nullptr;
    // The start and EAS checks asked for, in order.
    std::vector<std::string> asked;

private:
    // Whether the reload named succeeds.
    bool Note(const char* what)
    {
        // The attempt is recorded before the result is decided, so a failing reload appears in
        // done too. With "pages" in failing, ReloadPageCycle adds "pages" and returns false, while
        // ReloadTableConfiguration adds "table" and returns true.
        if (done != nullptr)
            done->push_back(what);
        return failing.count(what) == 0;
    }
};

class ChannelValues : public IChannelValues {
public:
    bool ReadChannelInt(int32_t channel, int32_t& value) override
    {
        return readChannelInt && readChannelInt(channel, value);
    }
    bool WriteChannelValue(int32_t channel, double value) override
    {
        // A write is recorded and succeeds, but does not change what ReadChannelInt returns. A
        // test that needs the two linked has to do it in readChannelInt.
        writes.emplace_back(channel, value);
        return true;
    }
    std::function<bool(int32_t, int32_t&)> readChannelInt;
    std::vector<std::pair<int32_t, double>> writes;
};

class ColorSchemes : public IColorSchemes {
public:
    int32_t CurrentIndex() const override { return index; }
    int32_t Count() const override { return count; }
    bool TintedSchemes() const override { return tinted; }
    std::vector<std::u16string> Names() const override { return names; }
    // Records the choice without moving index: Select(2) adds "scheme 2", and CurrentIndex()
    // answers as before until the test changes it.
    void Select(int32_t chosen) override { Note("scheme " + std::to_string(chosen)); }
    IniValue<int32_t> ReadDimming() const override { return readDimming ? readDimming() : IniValue<int32_t>(dimming); }
    // Leaves dimming alone. After WriteDimming(0) the notes hold "DIMMING=0", while ReadDimming
    // still gives the initial 1 unless the test changes dimming or answers through readDimming.
    void WriteDimming(int32_t value) override { Note("DIMMING=" + std::to_string(value)); }
    void ReapplySystemColors() override { Note("system colours"); }
    void Note(std::string what)
    {
        if (calls != nullptr)
            calls->push_back(std::move(what));
    }
    // Not owned, and null drops the notes. It may be the same vector that LocalTimeDisplay and
    // LanguageChoice write to, which puts the calls of all three in one sequence.
    std::vector<std::string>* calls = nullptr;
    int32_t index = 0;
    // Not derived from names, so a test that offers schemes has to keep the two in step.
    int32_t count = 0;
    bool tinted = false;
    // DIMMING as the station INI holds it.
    int32_t dimming = 1;
    // When set, DIMMING is read through it (a station INI).
    std::function<IniValue<int32_t>()> readDimming;
    std::vector<std::u16string> names;
};

class LocalTimeDisplay : public ILocalTimeDisplay {
public:
    bool ServerDisplayLocalTime(int32_t& flag) override
    {
        // flag is written only when the server's value is known; on false the caller keeps what it
        // had.
        if (!serverFlagKnown)
            return false;
        flag = serverFlag;
        return true;
    }
    int32_t DisplayLocalTime() const override { return localTime; }
    // Stored and read back through DisplayLocalTime(), unlike a chosen colour scheme, but not
    // added to calls.
    void SetDisplayLocalTime(int32_t flag) override { localTime = flag; }
    void RequestTimeZoneCheck() override
    {
        if (calls != nullptr)
            calls->emplace_back("zone check");
    }
    std::vector<std::string>* calls = nullptr;
    bool serverFlagKnown = false;
    int32_t serverFlag = 0;
    int32_t localTime = 0;
};

class ServerCommands : public IServerCommands {
public:
    bool HasActiveServer() const override { return activeServer; }
    bool HasUsableConnection() const override { return usableConnection; }
    bool ForceCommand(int32_t command, int32_t argument) override
    {
        // Recorded before refuse is looked at, so forced lists the commands asked for, including
        // those answered with false.
        forced.emplace_back(command, argument);
        return !refuse;
    }
    bool ReadLoggingState(bool& replay, bool& logging) override
    {
        // While the state is unknown both outputs stay untouched. Once known, replay is reported
        // as off and only logging follows the test, through loggingOn.
        if (!loggingKnown)
            return false;
        replay = false;
        logging = loggingOn;
        return true;
    }
    void ToggleInverseMode() override { ++inverseToggles; }
    bool IsServerMachine() const override { return serverMachine; }
    void StartAutoReplay() override { ++autoReplayStarts; }

    bool activeServer = false;
    int autoReplayStarts = 0;
    bool usableConnection = false;
    bool serverMachine = false;
    bool refuse = false;
    std::vector<std::pair<int32_t, int32_t>> forced;
    bool loggingKnown = false;
    bool loggingOn = false;
    int inverseToggles = 0;
};

class StationChannels : public IStationChannels {
public:
    // Takes state by reference but leaves it as it is; the vector keeps its value at the time of
    // each call.
    void WatchShutdownChannel(int32_t& state) override { shutdownStates.push_back(state); }
    void UpdateMouseMoveChannel() override { ++mouseUpdates; }

    std::vector<int32_t> shutdownStates;
    int mouseUpdates = 0;
};

class LanguageChoice : public ILanguageChoice {
public:
    // Kept in written and not in calls, so a test cannot see from calls whether the write came
    // before or after the "tell" and "engine" notes. Only the last value survives.
    void WriteUseAltLanguage(int32_t value) override { written = value; }
    bool QueryPageLanguage(int32_t page, int32_t& answer) override
    {
        return queryPageLanguage && queryPageLanguage(page, answer);
    }
    void TellPageLanguage(int32_t value) override { Note("tell " + std::to_string(value)); }
    void SetEngineLanguage(int32_t value) override { Note("engine " + std::to_string(value)); }
    void Note(std::string what)
    {
        if (calls != nullptr)
            calls->push_back(std::move(what));
    }

    // -1 shows that nothing was written yet, provided that the code under test does not write -1
    // itself.
    int32_t written = -1;
    std::function<bool(int32_t, int32_t&)> queryPageLanguage;
    std::vector<std::string>* calls = nullptr;
};

class ServerPreference : public IServerPreference {
public:
    int32_t PreferredServer() const override { return preferred; }
    // The key is ignored, and PreferredServer() gives the new server from the next call on.
    void SetPreferredServer(const ServerSwitchKey&, int32_t server) override { preferred = server; }
    bool HasLocalServer() const override { return false; }
    std::u16string ServerAddress(int32_t slot) const override { return serverAddress ? serverAddress(slot) : u""; }
    void ReadDeskKeyboardSection(int32_t) override {}
    void RaisePanelPcAlarm() override { panelPcAlarm = true; }

    int32_t preferred = 0;
    bool panelPcAlarm = false;
    std::function<std::u16string(int32_t)> serverAddress;
};

// Nothing is tracked here: locks and unlocks are accepted in any order and number, so this fake
// cannot tell a test whether they were balanced.
class ConfigToolLink : public IConfigToolLink {
public:
    int64_t ConfigToolProcessId() const override { return 0; }
    void ForgetConfigTool() override {}
    void LockConfig() override {}
    void UnlockConfig() override {}
};

class MouseMoveState : public IMouseMoveState {
public:
    bool MouseMoving() const override { return moving; }
    void SetMouseMoving(bool value) override { moving = value; }
    void MarkMouseMoveChange() override {}
    bool moving = false;
};

class PasswordPrompt : public IPasswordPrompt {
public:
    PasswordAnswer Ask(int32_t value, PasswordMode mode) override
    {
        // One entry goes into each vector per question, so asked[i] and modes[i] describe the same
        // one. With only passes set the answer is {true, false, 1, false}; with only closedByQuit
        // it is {false, true, kNoLevel, true}. passes does not clear the cancel value, so a test
        // that wants a plain pass leaves cancelled and closedByQuit off.
        asked.push_back(value);
        modes.push_back(mode);
        // A cancel leaves the user found: the caller says nothing.
        return PasswordAnswer{passes, cancelled || closedByQuit, passes ? 1 : PasswordAnswer::kNoLevel,
                              !passes && closedByQuit};
    }
    void ShowWrongPassword() override { ++wrongPasswordShown; }
    bool passes = false;
    bool cancelled = false;
    bool closedByQuit = false;
    std::vector<int32_t> asked;
    std::vector<PasswordMode> modes;
    int wrongPasswordShown = 0;
};

// The program's question boxes: records each and answers from a queue, then OK.
class MessageBoxes : public IMessageBoxes {
public:
    struct Shown {
        std::u16string message;
        int32_t iconType = 0;
    };
    int DoModal(std::u16string_view message, int32_t iconType) override
    {
        // The view is copied because the text behind it need not outlive the call. Recording comes
        // before the answer, so boxes answered by default are in shown too. With one answer
        // queued, the first box takes it and later ones get kIdOk; answers left over at the end
        // mean that fewer boxes came up than were queued for.
        shown.push_back(Shown{std::u16string(message), iconType});
        if (answers.empty())
            return kIdOk;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    std::vector<Shown> shown;
};

class OperatorActions : public IOperatorActions {
public:
    void RequestStopHorn() override { ++stopHornRequests; }
    bool PrintPages(int32_t kind) override
    {
        printKinds.push_back(kind);
        return true;
    }
    void LaunchConfigTool() override {}
    // Only counts the request, so the test goes on running and can check what happens after it.
    void ExitApplication() override { ++exitRequests; }
    bool CheckConfigDatabase() override
    {
        ++configChecks;
        return true;
    }
    void EndConfigurationEdit() override { ++configEditsEnded; }
    bool FunctionKeyAssign() override { return false; }
    void ToggleKeyboardFilter() override { ++filterToggles; }
    std::filesystem::path SnapshotFolder() const override { return {}; }
    std::string FindProgram(const std::string& program) const override
    {
        programsLookedUp.push_back(program);
        return std::string();
    }

    int stopHornRequests = 0;
    std::vector<int32_t> printKinds;
    int exitRequests = 0;
    int filterToggles = 0;
    int configChecks = 0;
    int configEditsEnded = 0;
    // Mutable because FindProgram is const and still has to note the name. Names stay in the order
    // of the lookups, repeats included.
    mutable std::vector<std::string> programsLookedUp;
};

class EasFunctions : public IEasFunctions {
public:
    // Separate from the EAS answers the bars get: NoBarServices says false regardless, so setting
    // available changes only what is asked through this object.
    bool EasFunctionAvailable() const override { return available; }
    bool LastPagesAvailable() const override { return false; }
    std::array<uint8_t, 2> EasStatusBytes() const override { return {}; }
    bool ResetKubAllowed() const override { return false; }
    void AcknowledgeDeadMan(int32_t) override {}
    bool AttendedResetPending() const override { return false; }
    void ClearAttendedReset() override {}
    bool EasCabinPanelInUse() const override { return cabinPanel; }
    void SwitchOnEasCommandChannel() override { ++commandChannelSwitches; }

    bool available = false;
    bool cabinPanel = false;
    int commandChannelSwitches = 0;
};

class OperatorButtons : public IOperatorButtons {
public:
    // Both pointers are lent by the test and not owned; they are null until it sets them.
    ButtonFunctions* Buttons() const override { return buttons; }
    KeyAssignment* Keys() const override { return keys; }
    ButtonFunctions* buttons = nullptr;
    KeyAssignment* keys = nullptr;
};

// The cluster horn of a test that does not listen for it.
class QuietSound : public ISoundPlayer {
public:
    void Play(const std::string&) override {}
    void PlayLooping(const std::string&) override {}
    // Returns at once without waiting for a sound or looking at the stop token, so a thread that
    // plays through it is not held up.
    void PlayToEnd(const std::string&, std::stop_token) override {}
};

// One of each, and the frame's services over them.
// The channel lines' flash phase and event times as a test sets them.
class ChannelLineFormat : public IChannelLineFormat {
public:
    bool FlashOn() const override { return flashOn; }
    std::u16string DateText(uint64_t ms) const override { return dateText ? dateText(ms) : std::u16string(); }
    std::u16string TimeText(uint64_t ms) const override { return timeText ? timeText(ms) : std::u16string(); }

    bool flashOn = false;
    std::function<std::u16string(uint64_t)> dateText;
    std::function<std::u16string(uint64_t)> timeText;
};

// Owns the fakes and lends them out. A test constructs it, sets fields, calls Frame() and builds
// the frame from the result. Fields may still change afterwards, because the frame reaches the
// fakes by reference; for the same reason this object must be destroyed after the frame.
struct Services {
    Services() = default;
    // Sets only the source that the frame and shell use. noBars has a settings pointer of its own
    // that stays null, so bars that should see the same settings need noBars.settings set as well.
    explicit Services(const StationSettings* stationSettings) { settings.value = stationSettings; }
    // shell refers to the settings member beside it, so the shell of a copy would still read the
    // first object's settings. Deleting the copy operations also keeps the compiler from supplying
    // moves.
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The bars with no services of the application; without a sound player
    // the horn is quiet.
    CMainFrame::Services Frame(ISoundPlayer* sound = nullptr) { return Frame(noBars.Services(), sound); }

    CMainFrame::Services Frame(BarServices bars, ISoundPlayer* sound = nullptr)
    {
        // bars is copied, but it holds references and pointers, so the objects behind it must
        // outlive the frame. For a test's own bar answers, pass Services(true) of a
        // BarServicesOverride, build the frame from the result, then call FollowFrame with that
        // frame and the shell member.
        return CMainFrame::Services{.settings = settings,
                                    .shell = shell,
                                    .texts = texts,
                                    .language = language,
                                    .log = log,
                                    .alarms = alarms,
                                    .reloads = reloads,
                                    .channels = channels,
                                    .schemes = schemes,
                                    .localTime = localTime,
                                    .server = server,
                                    .stationChannels = stationChannels,
                                    .servers = servers,
                                    .configTool = configTool,
                                    .mouse = mouse,
                                    .messageBox = messageBox,
                                    .messageBoxes = messageBoxes,
                                    .password = password,
                                    .actions = actions,
                                    .eas = eas,
                                    .buttons = buttons,
                                    .bars = bars,
                                    .sound = sound != nullptr ? *sound : quietSound};
    }

    QuietSound quietSound;
    StationSettingsSource settings;
    // settings is declared above shell, so it is already constructed when shell binds its
    // reference.
    ShellState shell{settings};
    NoBarServices noBars;
    LanguageTexts texts;
    FrameLog log;
    AlarmState alarms;
    ConfigurationReloads reloads;
    ChannelValues channels;
    ColorSchemes schemes;
    LocalTimeDisplay localTime;
    ServerCommands server;
    StationChannels stationChannels;
    LanguageChoice language;
    ServerPreference servers;
    ConfigToolLink configTool;
    MouseMoveState mouse;
    platform::HeadlessMessageBox messageBox;
    MessageBoxes messageBoxes;
    PasswordPrompt password;
    OperatorActions actions;
    EasFunctions eas;
    OperatorButtons buttons;
};

} // namespace FrameFakes
