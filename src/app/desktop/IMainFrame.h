#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

struct IoServerDetails;

// What the shell's services ask of the main frame and its caption texts.
// The main frame implements it; tests use a fake. GUI thread.
class IMainFrame {
public:
    static constexpr int kCabinTextCount = 24;

    virtual ~IMainFrame() = default;

    // Re-applies texts and colours to the bars and repaints the active view.
    virtual void RefreshBarsAndView() = 0;
    // Replaces the menu font by the alternative language's while
    // CHANGESYSTEMMENUFONT and USEALTLANGUAGE hold, else restores it.
    virtual void ApplyMenuFont() {}
    // The desk keyboard's timer again, after the plug-in was loaded.
    virtual void RestartKeyboardTimer() {}
    // The joystick's timer runs while USEJOYSTICK is set, also when it was
    // switched on or off after start-up (after the settings were saved).
    virtual void ApplyJoystickSetting() {}
    // Lays the bars and the page out again (after the bar flags changed).
    virtual void RecalcLayout() = 0;
    // Passes the use-alternative-language value to the page on show.
    virtual void ApplyLanguageToActiveView(int32_t useAltLanguage) = 0;
    // Re-reads the caption texts from the application's text table; non-zero
    // when the table was usable.
    virtual int32_t LoadTexts() = 0;
    // The alarm line, every alarm text page and the log file page take
    // DISPLAYTAGNAMECHANNELNRMODE and the captions anew (after the settings
    // were saved); the log file page also how new alarms print.
    virtual void ApplyLineSettings() = 0;
    // The caption slot loaded from the text ID (empty for an ID without one).
    virtual std::u16string GetCaption(int32_t textId) const = 0;
    // The name of configuration area 0..21, which start-up shows while it
    // initialises a server in that area.
    virtual std::u16string GetAreaName(int32_t index) const = 0;
    // The job name and the cabin texts of the server's job message.
    virtual void SetJobTexts(const std::u16string& jobName,
                             const std::array<std::u16string, kCabinTextCount>& cabinTexts)
        = 0;
    virtual std::u16string GetCabinText(int32_t index) const = 0;
    // The status bar's combined date and time format (strftime form).
    virtual std::u16string GetDateTimeFormat() const = 0;

    virtual bool IsChannelPageShown() const = 0;
    // The channel selected on the channel page.
    virtual int32_t GetSelectedChannel() const = 0;

    virtual void StopLocalHorn() = 0;
    // Plays the file over the sounding local horn, which sounds again after
    // it unless stopped meanwhile; false, playing nothing, when the horn
    // does not sound.
    virtual bool PlayOverLocalHorn(const std::string& file) = 0;

    // The replay flag of the IO server's details changed.
    virtual void OnServerDetailsChanged(const IoServerDetails& details) = 0;

    // Flags of a top button's page record: active, second and third state.
    using TopButtonFlags = std::array<uint8_t, 3>;
    static constexpr int32_t kCommandGroupPage = 32776;
    static constexpr int32_t kCommandFirstColorScheme = 35000;
    static constexpr int32_t kCommandFirstBarButton = 1006;

    // 0 alarm page, 1 group page, 3 the mimic page again, 4 and 5 the special
    // pages, 6..9 the page-menu commands; other values do nothing.
    virtual void ExecutePageCommand(int32_t command) = 0;
    // The configured bottom-bar function of command 1007..1020.
    virtual void OnBarButton(int32_t commandId) = 0;
    // The acknowledge button: the bottom line's alarms, then the view's.
    virtual void HandleAckButton() = 0;
    // The group of the group page shown, which a group list without a group
    // of its own lists; 0 none.
    virtual int32_t GetCurrentGroupNumber() const = 0;
    virtual void SetCurrentGroupNumber(int32_t group) = 0;
    // The group the next group-page command (kCommandGroupPage) opens.
    virtual void SetWantedGroup(int32_t group) = 0;
    // Queues a menu command for the main window (runs after the caller returns).
    virtual void PostCommand(int32_t commandId) = 0;
    // The system information dialog: raised when open, else opened after
    // the password of its protected action.
    virtual void ShowSystemInformationDialog() = 0;
    // False when the button (0-based) has no page record.
    virtual bool GetTopButtonPageRecord(int32_t index, TopButtonFlags& flags) const = 0;
    // Selects and applies the scheme of command 35000 + index.
    virtual void OnSelectColorScheme(int32_t commandId) = 0;
    // The channel the channel page selected, which acknowledges take there.
    virtual void SetSelectedChannel(int32_t channelNumber) = 0;
    // Switches between the first and the alternative language (USEALTLANGUAGE).
    virtual void OnUseAlternativeLanguage() = 0;
    // Switches the time display between local time and GMT.
    virtual void OnDisplayLocalTime() = 0;
    // -1 switches between the two servers; 0..2 selects one.
    virtual void SelectServer(int32_t server) = 0;
    // The system border kind of the patrol timer.
    static constexpr int32_t kPatrolTimerBorder = 4;
    // A system border of the kind with its timer flag shows on or off:
    // turning on sounds the horn for it, turning off ends that reason only.
    // The patrol timer's border only makes its warning a reason: the warning
    // itself comes with the status bar's data (FollowPatrolWarning).
    virtual void SetBorderHorn(int32_t kind, bool on) = 0;
    // The patrol timer's warning as the status bar last fetched it; a reason
    // for the horn from the time a patrol border with its timer flag showed,
    // whichever page is shown now.
    virtual void FollowPatrolWarning(bool warning) = 0;
    // Silences the horn for every reason and stops the cluster poller.
    virtual void StopClusterTimer() = 0;
    // The start-up sequence found a server to work with: the periodic work
    // starts (once).
    virtual void StartOperation() = 0;
    // Sizes the bottom alarm line for the given number of lines.
    virtual void SetLastAlarmLines(int32_t lineCount, bool force) = 0;

    // The main window's life from start-up to exit.
    virtual void ShowMaximized() = 0;
    // Opens the splash page in a new child frame; false when it could not.
    virtual bool OpenSplashPage() = 0;
    // Closes the main window, which ends the event loop.
    virtual void CloseMainWindow() = 0;
    // Raises the main window above the others and gives it the focus.
    virtual void BringToFront() = 0;
    // Puts the mouse cursor on the main window's bottom-right corner.
    virtual void PlaceCursorAtBottomRight() = 0;
    // The IO-server monitors' status message, forwarded unchanged.
    virtual void OnServerStatusMessage(uint32_t wParam, int32_t lParam) = 0;
    // The EAS panel's call: the EAS page on the next timer tick, unless it
    // is the page on show.
    virtual void RequestEasPage() = 0;
    // A PC key standing for a desk-keyboard button.
    virtual void OnDeskKeyboardKey(int32_t virtualKey, bool shiftHeld, bool controlHeld, bool keyDown) = 0;
    // The exit hook: ends a running replay before the program quits.
    virtual void EndReplayOnExit() = 0;
    // A change number of the save-changes status record (byte offset 12,
    // 16 or 20), compared with later records to reload what changed.
    virtual void SetSaveChangesNumber(int32_t byteOffset, int32_t changeNumber) = 0;
    // An older page handed to the configuration tool: its file is touched
    // once the tool reports ready and the wait has passed, so that it is
    // read again.
    virtual void SetEditedPage(const std::filesystem::path& /*page*/) {}
};
