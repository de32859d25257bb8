#pragma once

#include "connection/AlarmRecords.h"
#include "connection/BlockRead.h"
#include "connection/ChannelRecords.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class CMimicView;
class CZentavialApp;
struct ChannelStatusContext;
struct DynamicTextRecord;
struct GroupListEntry;
namespace platform {
struct LogFont;
}

// The one door through which older-page code reaches the application, its
// IO-server client and the main frame. It keeps no rule of its own: every
// call forwards. Its only state is the last caption; the application comes
// from the process-wide pointer that the program (or a test) attaches once.
// Calls made before start-up or without an application answer false, 0 or
// an empty text. GUI thread.
class CMOClientEditorInterface {
public:
    static constexpr int32_t kCommandSystemInformation = 32833;
    // The caption of the delay time's unit mark.
    static constexpr int32_t kTextMarker = 10124;

    CMOClientEditorInterface() = default;
    virtual ~CMOClientEditorInterface() = default;

    static void AttachApplication(CZentavialApp* app);
    static CZentavialApp* Application();

    // --- texts and captions ---
    // The caption of a list column by item type 0..43; others empty.
    std::u16string GetCaption(int32_t type);
    std::u16string GetText(int32_t textId) const;
    // The station's date or time format of that kind and option, now.
    std::u16string FormatTimeStamp(int32_t kind, int32_t option) const;
    // The patrol timer's text; flag 1 while it warns. Always true.
    bool FormatRemainingTime(std::u16string& text, int32_t& flag) const;
    // The top buttons' texts as the bars show them; false when none.
    bool GetTopButton7Text(std::u16string& text, int32_t& flag) const;
    bool GetTopButton14Text(std::u16string& text, int32_t& flag) const;
    // The active server's slot, designation and inverse flag; 1 when a
    // server is active, 0 with none (slot 1, "X").
    int32_t GetActiveServerName(int32_t& slot, std::u16string& name, int32_t& inverse) const;
    // The language the application uses now: 1 the alternative one.
    int32_t GetUseAltLanguage() const;
    // The display's logical pixels per inch read at start-up; 96 before.
    int32_t GetLogPixels() const;
    // The dialog font of the point size in tenths: the alternative
    // language's face while it is in use; false when none was made.
    bool CreateDialogFont(platform::LogFont& font, int32_t pointSizeTenths) const;
    // Replaces every '.' by the decimal separator unless that is the point;
    // false (text unchanged) then or without a '.'.
    bool ApplyDecimalSeparator(std::u16string& text) const;
    // An alarm's delay time with the client's separator and its unit mark:
    // the marker caption's first character when the configuration's unit
    // byte is set, else a blank.
    std::u16string FormatAlarmValue(const _CHANUPDATERECORD& value, const _CHANTEXTRECORD& config) const;
    // A channel line's status text and colours, in the client's captions
    // and dimmed for the scheme in use.
    std::u16string FormatChannelStatus(const _CHANUPDATERECORD& value, const _CHANTEXTRECORD& config, bool flashOn,
                                       uint32_t& background, uint32_t& textColor) const;
    ChannelStatusContext GetStatusContext() const;

    // --- colours ---
    // "#RR00GG00BB00"; the buffer holds at least 25 bytes.
    static void FormatLooxColor(uint32_t color, char* buffer);
    static std::string FormatLooxColor(uint32_t color);
    // 0 for a text that does not parse.
    static uint32_t ParseLooxColor(std::string_view text);
    void FormatSchemeLooxColor(uint32_t color, char* buffer) const;
    void RecolorLooxColor(std::string& text) const;
    uint32_t GetSchemeColor(uint32_t color) const;
    uint32_t MapSchemeColor(uint32_t color) const { return GetSchemeColor(color); }
    uint32_t DimColor(int32_t red, int32_t green, int32_t blue) const;
    uint32_t DimColorRef(uint32_t color) const;
    // The selected colour scheme's place in the scheme list; 0 without one.
    int32_t GetCurrentColorSchemeIndex() const;
    uint32_t GetBaseColor() const;
    bool IsDimmingSchemeBeyondDefault() const;
    const void* GetColorItem(std::u16string_view name) const;
    void ReleaseColorItem(const void* item) const;
    uint32_t GetColorItemValue(const void* item) const;
    // light = component x 225 / 255, dark = component x 100 / 255; raised
    // gives light first.
    static void MakeShadowColors(uint32_t color, bool raised, uint32_t& first, uint32_t& second);
    // The colours of the four lines that stand in for a raised or pressed
    // edge, LINE1 (top), LINE2 (right), LINE3 (bottom), LINE4 (left): the
    // light shade top and left when raised, bottom and right when pressed.
    // The view and the push buttons colour their lines by this one rule.
    static std::array<uint32_t, 4> ShadowLineColors(uint32_t color, bool raised);

    // --- channel data ---
    // The block reads write their records only when every one came.
    BlockRead UpdateBlockChannelData(int32_t count, const int32_t* channels, _CHANUPDATERECORD* records) const;
    bool UpdateChannelData(int32_t channel, _CHANUPDATERECORD& record) const;
    BlockRead GetBlockChannelData(int32_t count, const int32_t* channels, _CHANTEXTRECORD* records) const;
    bool GetChannelData(int32_t channel, _CHANTEXTRECORD& record) const;
    BlockRead GetBlockChannelVRAXData(int32_t count, const int32_t* channels, int32_t* values) const;
    bool SetChannelData(int32_t channel, const _CHANUPDATERECORD& record) const;
    // Reads the value record, replaces the value and writes it back; false,
    // writing nothing, when the read fails.
    bool WriteChannelValue(int32_t channel, const double* value) const;
    bool SetDynamicText(const DynamicTextRecord& record) const;
    // 0 the trend-log folder, 3 the tank-table folder.
    bool GetGroupLogPath(int32_t kind, std::u16string& path) const;
    bool TestGroupFlagBits(int32_t kind, int32_t group) const;

    // --- alarms ---
    bool CanAcknowledge() const;
    bool AcknowledgeChannel(int32_t channel, uint16_t mask) const;
    bool AcknowledgeChannelBlock(int32_t count, const int32_t* channels, const uint16_t* masks) const;
    bool AcknowledgeAll() const;
    // The application's alarm-count entry of kind 0..4; zeros otherwise.
    std::array<int32_t, 3> GetAlarmCounts(int32_t kind) const;
    // Up to capacity entries from first; groups (a 256-bit mask) may be
    // null.
    bool GetAlarmList(int32_t kind, int32_t first, int32_t capacity, int32_t& total, int32_t& count,
                      AlarmListEntry* entries, const AlarmListFilter* groups) const;
    // The main frame's flash phase, 0 or 1.
    int32_t GetFlashState() const;
    // The active older view's control access (mimic lock, password); the
    // view puts its check in place while it is active. False without one.
    bool CheckMimicControlAccess(int32_t showMessages) const;
    // owner: who put the check in place; only the same owner takes it away
    // again, so a view that leaves never drops the next view's check.
    static void SetControlAccessCheck(std::function<bool(int32_t)> check, const void* owner = nullptr);
    static void ClearControlAccessCheck(const void* owner);
    // The older view that runs now; only the same view takes itself away
    // again. Null while none runs.
    static void SetActiveMimicView(CMimicView* view);
    static void ClearActiveMimicView(const CMimicView* view);
    // The older view takes the keyboard focus at its next pointer message.
    void RequestMimicFocus() const;
    // The request, cleared as it is read.
    static bool TakeMimicFocusRequest();

    // --- settings, folders and the main frame ---
    double GetApplicationNumber() const;
    // Through the running older view: the channel's value, as a whole
    // number, names this client's application number, which is not 0.
    // False without such a view or channel.
    bool IsPickTargetThisApplication(int32_t channel) const;
    // The EAS mimic's [Permissions] ALLOWCONTREAS and LEVEL_EAS (0 and 100
    // before start-up).
    void GetEasMimicControl(int32_t& allowControl, int32_t& level) const;
    // USEPICKACTIONTIMER; seconds PICKACTIONTIMERSEC (30 when unset).
    bool GetPickActionTimer(int32_t& seconds) const;
    std::u16string GetFolderPath(int32_t type) const;
    std::u16string GetFixTrendGroups() const;
    // The operator's choice to see local rather than server time, and the
    // display zone's reading of a moment (its UTC reading without it).
    bool IsLocalTimeDisplay() const;
    std::chrono::local_seconds ToDisplayTime(std::chrono::sys_seconds moment) const;
    int32_t GetRefreshTime() const;
    // MIMICREFRESHTIME, the older pages' refresh period in milliseconds.
    int32_t GetMimicRefreshTime() const;
    // 1..3 when started as that screen instance by its switch, else 0.
    int32_t SwitchedScreen() const;
    void PostMainFrameCommand(int32_t reserved, int32_t commandId, int32_t reserved2) const;
    // The channel or group the page's context menu offers the configuration
    // tool for (the application's selected channel).
    void SetConfigToolTarget(int32_t reserved, int32_t number) const;
    // The Config command's channel is forgotten (no channel selected).
    void ClearConfigToolTarget() const;
    void RunBarButton(int32_t buttonId) const;
    // A system border with its timer flag shows its kind on or off.
    void SetBorderHorn(int32_t kind, bool on) const;
    // There is no date-and-time panel to open here: always false.
    bool OpenDateTimeApplet() const;
    // The main frame's system information command.
    void ShowSystemInformation(int32_t reserved) const;
    // The station's enhanced drawing of older pages (ENHANCEMIMICVIEW):
    // started by a page restarting its updates, ended by the frame leaving
    // older pages. True while it is on, with the size of the short lines
    // that stay plain (MININMUMENHANCEPIXELS).
    void StartDrawingEnhancement() const;
    void EndDrawingEnhancement() const;
    bool GetDrawingEnhancement(int32_t& minimumPixels) const;

    // --- page locks and control access ---
    // owner is text[40]; false (empty owner, not locked) when no server answered.
    bool GetMimicLock(int32_t page, std::u16string& owner, int32_t& locked) const;
    bool SetMimicLock(int32_t page, int32_t lock) const;
    bool IsOwnClientName(std::u16string_view name) const;
    // True before start-up completed and after the exit began.
    bool IsShuttingDown() const;
    bool IsAutoLoginMarked() const;
    std::u16string GetCabinDescriptionText(int32_t cabin) const;
    // The station's page folder; empty before start-up.
    std::filesystem::path GetMimicFolder() const;

    // --- pick actions ---
    // The channel's status answer (its flags at offset 8) from the active server.
    bool GetChannelDataTest(int32_t channel, ChannelStatusAnswer& answer) const;

private:
    std::u16string _caption;
};
