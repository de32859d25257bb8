/*
 * Gives page objects one place to ask the application for texts, colours, channel data, alarms,
 * settings and locks. Calls go through process-wide state set by AttachApplication, so separate
 * instances see the same application. Many use the started services, others the shell lifecycle or
 * the application itself, and these are looked up again on each call. Before the application is
 * attached or started, callers get a fallback such as an empty text, false or 0. The control
 * access check, the active view and the focus request are also kept here, each with its own set
 * and clear calls.
 */
#include "MimicServer/CMOClientEditorInterface.h"

#include "MimicServer/CMimicView.h"
#include "Mimics/DrawingD2D/WindowsElements/CaptionTypes.h"

#include "app/CZentavialApp.h"
#include "app/GdiHooks.h"
#include "app/ShellLifecycle.h"
#include "app/desktop/IMainFrame.h"
#include "app/host/CZentavialAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/EasState.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/AppFolders.h"
#include "app/station/ColorDimming.h"
#include "app/station/IColorItemSource.h"
#include "app/station/IColorSchemeStore.h"
#include "app/station/LanguageSettings.h"
#include "app/station/ScreenInstance.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "app/station/TextTable.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelLineRules.h"
#include "connection/ChannelRecordWrites.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Null until AttachApplication sets it. Nothing here deletes it, so the application has to be
// detached with null before it goes away.
CZentavialApp* s_facadeApp = nullptr;
std::function<bool(int32_t)> s_controlAccessCheck;
// Serves as a token for ClearControlAccessCheck: it is compared by address and not used to reach
// the owner.
const void* s_controlAccessOwner = nullptr;
// The application's request that the older view takes the keyboard focus.
bool s_mimicFocusRequested = false;
// The older view whose refresh cycle runs.
CMimicView* s_activeMimicView = nullptr;

constexpr int32_t kLogPixelsBeforeStart = 96;

// Null both without an application and while Started gives nothing, so one test covers both cases.
// The pointer is not cached, so the answer follows the application's state.
const CZentavialAppServices* StartedServices() { return s_facadeApp != nullptr ? s_facadeApp->Started() : nullptr; }

// The main frame's caption of a text ID, else the built-in text.
std::u16string FrameCaption(int32_t textId, std::u16string_view builtIn)
{
    // An empty caption counts as a missing one. With a built-in text that is not empty the result
    // is therefore not empty either, which FormatAlarmValue needs for its marker letter.
    const CZentavialAppServices* started = StartedServices();
    std::u16string text = started != nullptr ? started->mainFrame.GetCaption(textId) : std::u16string();
    return text.empty() ? std::u16string(builtIn) : text;
}

// Goes through the lifecycle instead of the started services, so the hooks do not depend on
// Started.
GdiHooks* AppDrawingHooks()
{
    const ShellLifecycle* lifecycle = s_facadeApp != nullptr ? s_facadeApp->GetLifecycle() : nullptr;
    return lifecycle != nullptr ? lifecycle->DrawingHooks() : nullptr;
}

// Null means that no dimming is to be had; the colour functions below then pass the colour through
// or use a plain fallback.
const ColorDimming* AppDimming()
{
    const ShellLifecycle* lifecycle = s_facadeApp != nullptr ? s_facadeApp->GetLifecycle() : nullptr;
    return lifecycle != nullptr ? lifecycle->Dimming() : nullptr;
}

// Reads two hex digits beginning at the given position, so 1F gives 31. A foreign character or a
// text that ends too early gives -1, which no valid pair can produce.
int HexPair(std::string_view text, std::size_t at)
{
    if (at + 2 > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

void CMOClientEditorInterface::AttachApplication(CZentavialApp* app) { s_facadeApp = app; }

CZentavialApp* CMOClientEditorInterface::Application() { return s_facadeApp; }

std::u16string CMOClientEditorInterface::GetCaption(int32_t type)
{
    const CZentavialAppServices* started = StartedServices();
    // The lambda holds the services pointer found for this call. Before the start it answers each
    // text ID with an empty string, and the choice of what to show is then left to Caption.
    _caption = Drawing::Windows::CaptionTypes::Caption(type, [started](int32_t textId) {
        return started != nullptr ? started->mainFrame.GetCaption(textId) : std::u16string();
    });
    return _caption;
}

std::u16string CMOClientEditorInterface::GetText(int32_t textId) const
{
    const ShellLifecycle* lifecycle = s_facadeApp != nullptr ? s_facadeApp->GetLifecycle() : nullptr;
    const TextTable* texts = lifecycle != nullptr ? lifecycle->Texts() : nullptr;
    // Without a table the caller gets the table's own not-found text for the ID, not an empty
    // string, so a missing text stays visible.
    return texts != nullptr ? texts->GetTextItem(textId) : TextTable::NotFoundText(textId);
}

int32_t CMOClientEditorInterface::GetLogPixels() const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr ? started->printTexts.LogPixels() : kLogPixelsBeforeStart;
}

bool CMOClientEditorInterface::CreateDialogFont(platform::LogFont& font, int32_t pointSizeTenths) const
{
    const CZentavialAppServices* started = StartedServices();
    // Before the start the font is left as the caller passed it, so its contents count only when
    // true comes back.
    return started != nullptr && started->printTexts.CreateDialogFont(font, pointSizeTenths, false, false);
}

std::u16string CMOClientEditorInterface::FormatTimeStamp(int32_t kind, int32_t option) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr ? started->printTexts.FormatDateTime(kind, option) : std::u16string();
}

// Returns true in each case, even before the start. A caller has to look at the text, which is
// empty if nothing filled it.
bool CMOClientEditorInterface::FormatRemainingTime(std::u16string& text, int32_t& flag) const
{
    text.clear();
    flag = 0;
    if (const CZentavialAppServices* started = StartedServices())
        started->eas.FormatAttendanceCountdown(text, flag);
    return true;
}

bool CMOClientEditorInterface::GetTopButton7Text(std::u16string& text, int32_t& flag) const
{
    text.clear();
    flag = 0;
    const CZentavialAppServices* started = StartedServices();
    // The remote call counts from 0, so button 7 asks for index 6 and, below, button 14 for index
    // 13.
    return started != nullptr && started->eas.GetCabinTextRemote(6, text, flag);
}

bool CMOClientEditorInterface::GetTopButton14Text(std::u16string& text, int32_t& flag) const
{
    text.clear();
    flag = 0;
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->eas.GetCabinTextRemote(13, text, flag);
}

// The outputs are set first, so a caller gets slot 1 and the name X even without services. The
// return value is the active state, which the remote call delivers between slot and inverse; mind
// that order.
int32_t CMOClientEditorInterface::GetActiveServerName(int32_t& slot, std::u16string& name, int32_t& inverse) const
{
    slot = 1;
    name = u"X";
    inverse = 0;
    const CZentavialAppServices* started = StartedServices();
    if (started == nullptr)
        return 0;
    int32_t active = 0;
    started->serverCalls.GetActiveServerName(slot, active, inverse, name);
    return active;
}

int32_t CMOClientEditorInterface::GetUseAltLanguage() const
{
    // The language in use, not the INI's choice: the server's job message
    // may withdraw the alternative language while the INI keeps it.
    const CZentavialAppServices* started = StartedServices();
    // Reduced to 0 or 1, because the result is also passed on as the language choice when channel
    // texts are read.
    return started != nullptr && started->language.UseAltLanguage() != 0 ? 1 : 0;
}

// Returns whether the text was changed. It stays as it is when the separator is a point or when it
// holds no point, so 12 is left alone whatever the setting.
bool CMOClientEditorInterface::ApplyDecimalSeparator(std::u16string& text) const
{
    const CZentavialAppServices* started = StartedServices();
    const std::u16string separator = started != nullptr ? started->settings.decimalSeparator : u".";
    const bool keepsPoint = separator == u".";
    if (keepsPoint || text.find(u'.') == std::u16string::npos)
        return false;
    // The leading :: is needed: inside this member the plain name would find the member itself and
    // not the free function.
    text = ::ApplyDecimalSeparator(std::move(text), false, separator);
    return true;
}

std::u16string CMOClientEditorInterface::FormatAlarmValue(const _CHANUPDATERECORD& value,
                                                          const _CHANTEXTRECORD& config) const
{
    // Formatted with a point on purpose, since ApplyDecimalSeparator looks for one to replace with
    // the station's separator.
    std::u16string text = FormatDelayTime(value.delay, true, u".");
    ApplyDecimalSeparator(text);
    // One character is added in both cases, the first letter of the marker caption or a blank, so
    // values with and without a marker keep the same length.
    text += HasMarker(config) ? FrameCaption(kTextMarker, u"m").substr(0, 1) : u" ";
    return text;
}

ChannelStatusContext CMOClientEditorInterface::GetStatusContext() const
{
    ChannelStatusContext context;
    // The context's own text serves as the built-in one, so a caption the main frame lacks leaves
    // the default in place.
    context.notAvailableText = FrameCaption(10718, context.notAvailableText);
    context.inhibitText = FrameCaption(10705, context.inhibitText);
    context.skippedText = FrameCaption(10706, context.skippedText);
    context.rateText = FrameCaption(10704, context.rateText);
    context.averageText = FrameCaption(10711, context.averageText);
    // The function is set only when there is dimming, so its absence tells the formatter to leave
    // colours alone. It captures nothing and makes its own instance, so the context may outlive
    // the object that built it.
    if (AppDimming() != nullptr)
        context.dimColor = [](uint32_t color) { return CMOClientEditorInterface().DimColorRef(color); };
    return context;
}

std::u16string CMOClientEditorInterface::FormatChannelStatus(const _CHANUPDATERECORD& value,
                                                             const _CHANTEXTRECORD& config, bool flashOn,
                                                             uint32_t& background, uint32_t& textColor) const
{
    return GetChannelStatusTextAndColor(flashOn, config, value, background, textColor, GetStatusContext());
}

// Red sits in the lowest byte. Each component is written as two digits followed by 00, so 0x332211
// becomes #110022003300. That takes 14 characters with the terminating zero, but the buffer must
// offer the 25 that snprintf is told.
void CMOClientEditorInterface::FormatLooxColor(uint32_t color, char* buffer)
{
    std::snprintf(buffer, 25, "#%02X00%02X00%02X00", color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
}

std::string CMOClientEditorInterface::FormatLooxColor(uint32_t color)
{
    char buffer[25];
    FormatLooxColor(color, buffer);
    return buffer;
}

// Reads the pairs at 1, 5 and 9 and ignores the two digits after each, so #110022003300 gives
// 0x332211. The first character is not checked. A malformed text gives 0, which looks the same as
// black.
uint32_t CMOClientEditorInterface::ParseLooxColor(std::string_view text)
{
    const int red = HexPair(text, 1);
    const int green = HexPair(text, 5);
    const int blue = HexPair(text, 9);
    if (red < 0 || green < 0 || blue < 0)
        return 0;
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

// The buffer has to hold 25 characters, as FormatLooxColor requires.
void CMOClientEditorInterface::FormatSchemeLooxColor(uint32_t color, char* buffer) const
{
    FormatLooxColor(GetSchemeColor(color), buffer);
}

// Works in place, so a second call maps the colour that the first one produced. Keep the page's
// text if the scheme can change again. A text that cannot be parsed is treated as colour 0.
void CMOClientEditorInterface::RecolorLooxColor(std::string& text) const
{
    text = FormatLooxColor(GetSchemeColor(ParseLooxColor(text)));
}

uint32_t CMOClientEditorInterface::GetSchemeColor(uint32_t color) const
{
    const ColorDimming* dimming = AppDimming();
    // Without dimming the colour comes back whole, including its top byte. Callers that compare it
    // with an element's 24-bit colour mask it themselves.
    return dimming != nullptr ? dimming->GetSchemeColor(color) : color;
}

uint32_t CMOClientEditorInterface::DimColor(int32_t red, int32_t green, int32_t blue) const
{
    const ColorDimming* dimming = AppDimming();
    if (dimming != nullptr)
        return dimming->DimColor(red, green, blue);
    // Components outside 0 to 255 would spill into their neighbours when shifted, so they are
    // limited first: 300, -5 and 16 give 0x1000FF.
    auto clamp = [](int32_t c) { return static_cast<uint32_t>(c < 0 ? 0 : c > 255 ? 255 : c); };
    return clamp(red) | clamp(green) << 8 | clamp(blue) << 16;
}

uint32_t CMOClientEditorInterface::DimColorRef(uint32_t color) const
{
    const ColorDimming* dimming = AppDimming();
    // The fallback clears the top byte, unlike the one in GetSchemeColor.
    return dimming != nullptr ? dimming->DimColorRef(color) : color & 0xFFFFFFu;
}

int32_t CMOClientEditorInterface::GetCurrentColorSchemeIndex() const
{
    const CZentavialAppServices* started = StartedServices();
    // The store can be absent even after the start, so it is tested separately; 0 is the answer in
    // both cases.
    return started != nullptr && started->schemes != nullptr ? started->schemes->GetCurrentColorSchemeIndex() : 0;
}

uint32_t CMOClientEditorInterface::GetBaseColor() const
{
    const ColorDimming* dimming = AppDimming();
    // Without dimming the base colour is 0, so a bar's hatch for an unavailable channel is drawn
    // in black.
    return dimming != nullptr ? dimming->GetDimmedColorOrRaw(false) : 0;
}

bool CMOClientEditorInterface::IsDimmingSchemeBeyondDefault() const
{
    const ColorDimming* dimming = AppDimming();
    return dimming != nullptr && dimming->IsDimmingSchemeBeyondDefault();
}

// The result is an opaque handle that must go back through ReleaseColorItem. Null means that there
// is no source for the item or that the source returned null.
const void* CMOClientEditorInterface::GetColorItem(std::u16string_view name) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->colorItems != nullptr ? started->colorItems->GetColorItem(name) : nullptr;
}

void CMOClientEditorInterface::ReleaseColorItem(const void* item) const
{
    const CZentavialAppServices* started = StartedServices();
    // The cast relies on the handle having come from GetColorItem; a pointer from elsewhere must
    // not be passed. Null is accepted and ignored.
    if (started != nullptr && started->colorItems != nullptr && item != nullptr)
        started->colorItems->ReleaseColorItem(static_cast<const IColorItemSource::Item*>(item));
}

uint32_t CMOClientEditorInterface::GetColorItemValue(const void* item) const
{
    const CZentavialAppServices* started = StartedServices();
    // A null item gives 0, so a failed GetColorItem can be passed straight on, though 0 is also a
    // possible colour.
    if (started == nullptr || started->colorItems == nullptr || item == nullptr)
        return 0;
    return started->colorItems->GetColorItemValue(static_cast<const IColorItemSource::Item*>(item));
}

// Scales each component by 225/255 for the light colour and 100/255 for the dark one, rounding
// down: a component of 128 gives 112 and 50. The raised flag swaps which of them comes first.
void CMOClientEditorInterface::MakeShadowColors(uint32_t color, bool raised, uint32_t& first, uint32_t& second)
{
    const uint32_t red = color & 0xFFu;
    const uint32_t green = (color >> 8) & 0xFFu;
    const uint32_t blue = (color >> 16) & 0xFFu;
    auto scaled = [&](uint32_t factor) {
        return red * factor / 255 | (green * factor / 255) << 8 | (blue * factor / 255) << 16;
    };
    const uint32_t light = scaled(225);
    const uint32_t dark = scaled(100);
    first = raised ? light : dark;
    second = raised ? dark : light;
}

std::array<uint32_t, 4> CMOClientEditorInterface::ShadowLineColors(uint32_t color, bool raised)
{
    uint32_t lit = 0;
    uint32_t shaded = 0;
    MakeShadowColors(color, raised, lit, shaded);
    // Entries 0 and 3 share one colour, 1 and 2 the other. For a sunken shape MakeShadowColors has
    // already swapped the two, so the pattern stays the same and lit holds the darker colour.
    return {lit, shaded, shaded, lit};
}

// Without services the whole block is reported as refused for the given count, so the caller
// handles it like any other refused read.
BlockRead CMOClientEditorInterface::UpdateBlockChannelData(int32_t count, const int32_t* channels,
                                                           _CHANUPDATERECORD* records) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr ? started->connection.UpdateBlockChannelData(count, channels, records)
                              : BlockRead::Refused(count);
}

bool CMOClientEditorInterface::UpdateChannelData(int32_t channel, _CHANUPDATERECORD& record) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->connection.UpdateChannelData(channel, record);
}

BlockRead CMOClientEditorInterface::GetBlockChannelData(int32_t count, const int32_t* channels,
                                                        _CHANTEXTRECORD* records) const
{
    const CZentavialAppServices* started = StartedServices();
    // The language is asked for on each read, so texts follow a change of language at the next
    // call. GetChannelData does the same for a single channel.
    return started != nullptr ? started->connection.GetBlockChannelData(GetUseAltLanguage(), count, channels, records)
                              : BlockRead::Refused(count);
}

bool CMOClientEditorInterface::GetChannelData(int32_t channel, _CHANTEXTRECORD& record) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->connection.GetChannelData(GetUseAltLanguage(), channel, record);
}

BlockRead CMOClientEditorInterface::GetBlockChannelVRAXData(int32_t count, const int32_t* channels,
                                                            int32_t* values) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr ? started->connection.GetBlockChannelVRAXData(count, channels, values)
                              : BlockRead::Refused(count);
}

bool CMOClientEditorInterface::SetChannelData(int32_t channel, const _CHANUPDATERECORD& record) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->connection.SetChannelData(channel, record);
}

// Reads the whole record, changes its value and sends the record back, so the other fields return
// as they were read. If the read fails nothing is written, as an empty record would otherwise
// overwrite the channel's data. A null value gives false before any call is made.
bool CMOClientEditorInterface::WriteChannelValue(int32_t channel, const double* value) const
{
    if (value == nullptr)
        return false;
    _CHANUPDATERECORD record{};
    if (!UpdateChannelData(channel, record))
        return false;
    ChannelRecordWrites::SetValue(record, *value);
    return SetChannelData(channel, record);
}

bool CMOClientEditorInterface::SetDynamicText(const DynamicTextRecord& record) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->connection.SetDynamicText(record);
}

bool CMOClientEditorInterface::GetGroupLogPath(int32_t kind, std::u16string& path) const
{
    Drawing::StringBuffer text;
    // On failure path keeps its former contents, unlike the outputs of GetMimicLock, which are
    // cleared.
    if (s_facadeApp == nullptr || !s_facadeApp->GetGroupLogPath(kind, text))
        return false;
    path = std::u16string(text.View());
    return true;
}

bool CMOClientEditorInterface::TestGroupFlagBits(int32_t kind, int32_t group) const
{
    // The application takes the group first and the kind second, the reverse of this method. Both
    // are int32_t, so the compiler would not notice a mix-up.
    return s_facadeApp != nullptr && s_facadeApp->TestGroupFlag(group, kind);
}

bool CMOClientEditorInterface::CanAcknowledge() const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->acknowledge.CanAcknowledge();
}

bool CMOClientEditorInterface::AcknowledgeChannel(int32_t channel, uint16_t mask) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->acknowledge.AcknowledgeChannelRemote(channel, mask);
}

bool CMOClientEditorInterface::AcknowledgeChannelBlock(int32_t count, const int32_t* channels,
                                                       const uint16_t* masks) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->acknowledge.AcknowledgeChannelBlock(count, channels, masks);
}

bool CMOClientEditorInterface::AcknowledgeAll() const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->acknowledge.AcknowledgeAllOrPanel();
}

std::array<int32_t, 3> CMOClientEditorInterface::GetAlarmCounts(int32_t kind) const
{
    const CZentavialAppServices* started = StartedServices();
    // The kind is checked against the table's size before it is used, and one outside it gives
    // three zeros. The result lists unacknowledged, carried and acknowledged but still active, in
    // that order.
    if (started == nullptr || kind < 0 || kind >= EasState::kAlarmCountEntries)
        return {};
    AlarmGroupCounts entry{};
    started->eas.GetAlarmCountEntry(kind, entry);
    return {entry.unacknowledged, entry.carried, entry.acknowledgedActive};
}

// total is the full number of entries the server reports, count the number of entries to read from
// this answer. Both are 0 when the call fails.
bool CMOClientEditorInterface::GetAlarmList(int32_t kind, int32_t first, int32_t capacity, int32_t& total,
                                            int32_t& count, AlarmListEntry* entries,
                                            const AlarmListFilter* groups) const
{
    total = 0;
    count = 0;
    const CZentavialAppServices* started = StartedServices();
    AlarmListSummary summary{};
    if (started == nullptr || !started->serverCalls.GetAlarmListRemote(kind, first, capacity, summary, entries, groups))
        return false;
    total = summary.totalEntries;
    // The answer's own figure is held to the caller's array: with a capacity of 50, an answer of
    // 60 counts as 50. capacity must not be negative, since std::clamp needs bounds in order.
    count = std::clamp(summary.answerEntries, 0, capacity);
    return true;
}

int32_t CMOClientEditorInterface::GetFlashState() const
{
    return s_facadeApp != nullptr && s_facadeApp->IsFlashPhaseOn() ? 1 : 0;
}

bool CMOClientEditorInterface::CheckMimicControlAccess(int32_t showMessages) const
{
    // With no check installed control is refused. The first test is also needed because calling an
    // empty std::function throws.
    return s_controlAccessCheck && s_controlAccessCheck(showMessages);
}

// Replaces an earlier check whoever owned it. An empty check clears the owner too, so owner and
// check are set or unset together.
void CMOClientEditorInterface::SetControlAccessCheck(std::function<bool(int32_t)> check, const void* owner)
{
    s_controlAccessCheck = std::move(check);
    // Tests the stored function, because check has already been moved from.
    s_controlAccessOwner = s_controlAccessCheck ? owner : nullptr;
}

void CMOClientEditorInterface::SetActiveMimicView(CMimicView* view) { s_activeMimicView = view; }

// Clears the entry only if it still names this view, so a view that ends late cannot remove the
// one that has taken its place.
void CMOClientEditorInterface::ClearActiveMimicView(const CMimicView* view)
{
    if (view != nullptr && view == s_activeMimicView)
        s_activeMimicView = nullptr;
}

void CMOClientEditorInterface::RequestMimicFocus() const { s_mimicFocusRequested = true; }

// Reads and resets the request in one step, so it is acted on once; several requests before that
// count as one.
bool CMOClientEditorInterface::TakeMimicFocusRequest() { return std::exchange(s_mimicFocusRequested, false); }

void CMOClientEditorInterface::ClearControlAccessCheck(const void* owner)
{
    // A former owner can call this after another has installed its check without removing it. A
    // check set with a null owner cannot be cleared this way, but only by another
    // SetControlAccessCheck.
    if (owner == nullptr || owner != s_controlAccessOwner)
        return;
    s_controlAccessCheck = {};
    s_controlAccessOwner = nullptr;
}

double CMOClientEditorInterface::GetApplicationNumber() const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr ? started->settings.zentavialApplicationNumber : 0;
}

bool CMOClientEditorInterface::IsPickTargetThisApplication(int32_t channel) const
{
    const CMimicView* view = s_activeMimicView;
    // The answer depends on the view marked as active, so it is false when no view is, whatever
    // the channel.
    return StartedServices() != nullptr && view != nullptr && view->IsApplicationNumberChannel(channel);
}

void CMOClientEditorInterface::GetEasMimicControl(int32_t& allowControl, int32_t& level) const
{
    const CZentavialAppServices* started = StartedServices();
    // The fallback allows no control and sets the level to 100; both outputs are written in either
    // case.
    allowControl = started != nullptr ? started->settings.allowContReas : 0;
    level = started != nullptr ? started->settings.levelEas : 100;
}

// The return value says whether the timer is in use, while seconds is filled even when it is not.
// Before the start that is 30 seconds and false.
bool CMOClientEditorInterface::GetPickActionTimer(int32_t& seconds) const
{
    const CZentavialAppServices* started = StartedServices();
    if (started == nullptr) {
        seconds = 30;
        return false;
    }
    seconds = started->settings.pickActionTimerSec;
    return started->settings.usePickActionTimer != 0;
}

std::u16string CMOClientEditorInterface::GetFolderPath(int32_t type) const
{
    // Types 0 to 2 are accepted; others give an empty path without reaching the application.
    if (s_facadeApp == nullptr || type < 0 || type > 2)
        return {};
    return std::u16string(s_facadeApp->GetDataFolder(type).View());
}

std::u16string CMOClientEditorInterface::GetFixTrendGroups() const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr
        ? std::u16string(started->settings.fixTrendGroups.begin(), started->settings.fixTrendGroups.end())
        : std::u16string();
}

bool CMOClientEditorInterface::IsLocalTimeDisplay() const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->printTexts.LocalTime();
}

std::chrono::local_seconds CMOClientEditorInterface::ToDisplayTime(std::chrono::sys_seconds moment) const
{
    // Before the start the moment is relabelled as local time without a shift, so 12:00 UTC is
    // shown as 12:00.
    return StartedServices() != nullptr ? s_facadeApp->ToDisplayTime(moment)
                                        : std::chrono::local_seconds{moment.time_since_epoch()};
}

int32_t CMOClientEditorInterface::GetRefreshTime() const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr ? started->settings.refreshTime : 0;
}

int32_t CMOClientEditorInterface::GetMimicRefreshTime() const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr ? started->settings.mimicRefreshTime : 0;
}

int32_t CMOClientEditorInterface::SwitchedScreen() const
{
    const ShellLifecycle* lifecycle = s_facadeApp != nullptr ? s_facadeApp->GetLifecycle() : nullptr;
    return lifecycle != nullptr ? lifecycle->Screen().SwitchedScreen() : 0;
}

// The command ID alone is used; the first and third arguments are accepted and ignored.
void CMOClientEditorInterface::PostMainFrameCommand(int32_t, int32_t commandId, int32_t) const
{
    const CZentavialAppServices* started = StartedServices();
    if (started != nullptr)
        started->mainFrame.PostCommand(commandId);
}

void CMOClientEditorInterface::SetConfigToolTarget(int32_t, int32_t number) const
{
    if (s_facadeApp != nullptr && s_facadeApp->Started() != nullptr)
        s_facadeApp->SetSelectedChannel(number);
}

void CMOClientEditorInterface::ClearConfigToolTarget() const
{
    // A selection that is already 0 is left alone, which spares the application a call that
    // changes nothing.
    if (s_facadeApp != nullptr && s_facadeApp->Started() != nullptr && s_facadeApp->SelectedChannel() != 0)
        s_facadeApp->SetSelectedChannel(0);
}

void CMOClientEditorInterface::RunBarButton(int32_t buttonId) const
{
    const CZentavialAppServices* started = StartedServices();
    if (started != nullptr)
        started->mainFrame.OnBarButton(buttonId);
}

void CMOClientEditorInterface::SetBorderHorn(int32_t kind, bool on) const
{
    const CZentavialAppServices* started = StartedServices();
    if (started != nullptr)
        started->mainFrame.SetBorderHorn(kind, on);
}

bool CMOClientEditorInterface::OpenDateTimeApplet() const { return false; }

void CMOClientEditorInterface::ShowSystemInformation(int32_t) const
{
    // Posts a main frame command and does not open anything itself.
    PostMainFrameCommand(0, kCommandSystemInformation, 0);
}

// False means the lock state could not be read, with owner empty and locked 0. A lock that is free
// is reported as true with its own locked value, so the two cases must be told apart by the return
// value.
bool CMOClientEditorInterface::GetMimicLock(int32_t page, std::u16string& owner, int32_t& locked) const
{
    owner.clear();
    locked = 0;
    const CZentavialAppServices* started = StartedServices();
    char16_t holder[CServerConnection::kClientNameUnits] = {};
    if (started == nullptr || !started->connection.GetMimicLock(page, holder, locked)) {
        // Reset again because the failed call had locked by reference and may have written to it.
        locked = 0;
        return false;
    }
    // The last unit is overwritten with a zero, so a name that fills the whole array still ends
    // inside it when it is copied to owner.
    holder[CServerConnection::kClientNameUnits - 1] = u'\0';
    owner = holder;
    return true;
}

bool CMOClientEditorInterface::SetMimicLock(int32_t page, int32_t lock) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->connection.SetMimicLock(page, lock);
}

bool CMOClientEditorInterface::IsOwnClientName(std::u16string_view name) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->connection.IsClientName(name);
}

// An application that has not started counts as shutting down too, so callers hold back in both
// phases.
bool CMOClientEditorInterface::IsShuttingDown() const
{
    const ShellLifecycle* lifecycle = s_facadeApp != nullptr ? s_facadeApp->GetLifecycle() : nullptr;
    return StartedServices() == nullptr || lifecycle == nullptr || lifecycle->IsQuitting();
}

bool CMOClientEditorInterface::IsAutoLoginMarked() const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->stationServices.IsAutoLoginMarked();
}

// Needs the attached application but not its started services.
std::u16string CMOClientEditorInterface::GetCabinDescriptionText(int32_t cabin) const
{
    if (s_facadeApp == nullptr)
        return {};
    return std::u16string(s_facadeApp->GetCabinDescription(cabin).View());
}

std::filesystem::path CMOClientEditorInterface::GetMimicFolder() const
{
    const ShellLifecycle* lifecycle = s_facadeApp != nullptr ? s_facadeApp->GetLifecycle() : nullptr;
    // An empty path means the folder is not known; test for it before appending a file name, or
    // the result would be a relative path.
    return lifecycle != nullptr && lifecycle->Folders() != nullptr ? lifecycle->Folders()->Mimics()
                                                                   : std::filesystem::path();
}

bool CMOClientEditorInterface::GetChannelDataTest(int32_t channel, ChannelStatusAnswer& answer) const
{
    const CZentavialAppServices* started = StartedServices();
    return started != nullptr && started->connection.GetChannelDataTest(channel, answer);
}

// Has its counterpart in EndDrawingEnhancement, so calls belong in pairs around the drawing.
// Without hooks both do nothing.
void CMOClientEditorInterface::StartDrawingEnhancement() const
{
    if (GdiHooks* hooks = AppDrawingHooks())
        hooks->StartEnhancement();
}

void CMOClientEditorInterface::EndDrawingEnhancement() const
{
    if (GdiHooks* hooks = AppDrawingHooks())
        hooks->EndEnhancement();
}

// minimumPixels is filled whenever there are hooks, even if enhancement is not active; the return
// value tells whether it is.
bool CMOClientEditorInterface::GetDrawingEnhancement(int32_t& minimumPixels) const
{
    const GdiHooks* hooks = AppDrawingHooks();
    minimumPixels = hooks != nullptr ? hooks->MinimumEnhancePixels() : 0;
    return hooks != nullptr && hooks->IsEnhancementActive();
}
