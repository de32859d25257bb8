/*
 * Fills a table of callbacks through which the bars reach the settings, the server connection,
 * acknowledgement, dimming and the EAS state. The callbacks that need the application hold it by
 * reference and look their service up when they run, so a service may appear or go away after the
 * table is made. A missing service gives a plain answer such as false, 0 or an empty text.
 * Settings, language and the logo folder come from the lifecycle when there is one and from the
 * application's own services otherwise.
 */
#include "frame/AppBarServices.h"

#include "platform/Utf.h"

#include "app/AcknowledgeRequests.h"
#include "app/AppFolders.h"
#include "app/CZentavialApp.h"
#include "app/ColorDimming.h"
#include "app/EasState.h"
#include "app/LanguageSettings.h"
#include "app/PrintTexts.h"
#include "app/ScreenInstance.h"
#include "app/ServerCallWrappers.h"
#include "app/ServerList.h"
#include "app/ShellLifecycle.h"
#include "app/StationPermissions.h"
#include "app/StationServices.h"
#include "app/StationSettings.h"
#include "connection/CServerConnection.h"
#include "platform/ProgramInfo.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Used as an argument of the server calls. It reads the application's services directly, without
// asking the lifecycle first as Language does.
int32_t UseAltLanguage(const CZentavialApp& app)
{
    const LanguageSettings* language = app.GetServices().language;
    return language != nullptr ? language->UseAltLanguage() : 0;
}

const LanguageSettings* Language(const CZentavialApp& app)
{
    // Once a lifecycle exists its answer stands, even a null one; the application's services are
    // not tried after it.
    if (const ShellLifecycle* lifecycle = app.GetLifecycle())
        return lifecycle->Language();
    return app.GetServices().language;
}

// Without a connection the state is "Unknown", which differs from "Not connected", the answer of a
// connection whose slot is down. Active is tested before connected, so a slot that is both shows
// as "Active".
std::u16string SlotState(const CServerConnection* connection, int32_t slot)
{
    if (connection == nullptr)
        return u"Unknown";
    if (connection->IsSlotActive(slot))
        return u"Active";
    if (connection->IsSlotConnected(slot))
        return u"Connected";
    return u"Not connected";
}

void AddEasServices(CZentavialApp& app, BarServices& services)
{
    services.easFunctionAvailable = [&app] {
        const LanguageSettings* language = Language(app);
        return language != nullptr && language->GetJobMessage().cabinTextsFromServer != 0;
    };
    services.fetchEasGlobalData = [&app] {
        CServerConnection* connection = app.GetServices().connection;
        EasGlobalRecord record{};
        const bool fetched = connection != nullptr && connection->GetEASGlobalData(record);
        // A failed call may have filled part of the record, so it is zeroed again before it is
        // stored.
        if (!fetched)
            record = EasGlobalRecord{};
        // The record is stored after a failure too: the zeroed one then replaces the earlier data,
        // and the caller learns of the failure from the result.
        if (EasState* eas = app.GetServices().eas)
            eas->SetEasGlobalData(record);
        return fetched;
    };
    // Returns false and leaves text as it was when the countdown is switched off or its services
    // are missing. The warning value is needed for the call and goes no further.
    services.easRemainingTime = [&app](std::u16string& text) {
        const LanguageSettings* language = Language(app);
        EasState* eas = app.GetServices().eas;
        if (eas == nullptr || language == nullptr || language->GetJobMessage().attendanceCountdownShown == 0)
            return false;
        int32_t warning = 0;
        eas->FormatAttendanceCountdown(text, warning);
        return true;
    };
    services.easDeadManReset = [&app]() -> int32_t {
        const EasState* eas = app.GetServices().eas;
        const StationPermissions* permissions = app.GetServices().permissions;
        if (eas == nullptr || permissions == nullptr || !permissions->IsResetKubAllowed())
            return 0;
        // 1 stands for the first alarm, 2 for the second and 0 for no reset to offer, which
        // includes a station without the permission. With both alarms up the answer is 1.
        return eas->IsFirstDeadManAlarm() ? 1 : eas->IsSecondDeadManAlarm() ? 2 : 0;
    };
    services.easButtonCaption = [&app](int32_t index, std::u16string& caption, int32_t& stateByte) {
        const EasState* eas = app.GetServices().eas;
        return eas != nullptr && eas->GetCabinTextRemote(index, caption, stateByte);
    };
}

} // namespace

BarServices MakeAppBarServices(CZentavialApp& app)
{
    BarServices services;
    services.settings = [&app]() -> const StationSettings* {
        if (const ShellLifecycle* lifecycle = app.GetLifecycle())
            return &lifecycle->Settings();
        return app.GetServices().settings;
    };
    services.readConfigurations = [&app](const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records) {
        CServerConnection* connection = app.GetServices().connection;
        if (connection == nullptr)
            return false;
        // The server call gets a bare pointer and a count, so the vector must have one record per
        // channel before the call: 3 channels give 3 zeroed records, whatever it held before.
        // Without a connection the caller's records stay untouched.
        records.assign(channels.size(), _CHANTEXTRECORD{});
        // The call requires this count, but it is not passed on; the caller sees just the success
        // flag.
        int32_t answered = 0;
        return connection->GetBlockChannelData(UseAltLanguage(app), static_cast<int32_t>(channels.size()),
                                               channels.data(), records.data(), answered);
    };
    services.readValues = [&app](const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records) {
        CServerConnection* connection = app.GetServices().connection;
        if (connection == nullptr)
            return false;
        // Sized and zeroed for the same reason as in readConfigurations. The count and the records
        // are passed in the opposite order here.
        records.assign(channels.size(), _CHANUPDATERECORD{});
        int32_t answered = 0;
        return connection->UpdateBlockChannelData(static_cast<int32_t>(channels.size()), channels.data(), answered,
                                                  records.data());
    };
    services.canAcknowledge = [&app] {
        const AcknowledgeRequests* acknowledge = app.GetServices().acknowledge;
        return acknowledge != nullptr && acknowledge->CanAcknowledge();
    };
    services.acknowledgeChannels = [&app](const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks) {
        AcknowledgeRequests* acknowledge = app.GetServices().acknowledge;
        // One count describes both arrays, so lists of unequal length are refused: with 3 channels
        // and 2 masks the count of 3 would run past the masks.
        return acknowledge != nullptr && channels.size() == masks.size()
            && acknowledge->AcknowledgeChannelBlock(static_cast<int32_t>(channels.size()), channels.data(),
                                                    masks.data());
    };
    services.acknowledgeAll = [&app] {
        if (AcknowledgeRequests* acknowledge = app.GetServices().acknowledge)
            acknowledge->AcknowledgeAllOrPanel();
    };
    services.readBottomButtons = [&app](std::array<BottomButtonDescription, kBottomButtonCount>& buttons) {
        CServerConnection* connection = app.GetServices().connection;
        // The array's type fixes its length at kBottomButtonCount, which the bare pointer no
        // longer tells the call.
        return connection != nullptr && connection->GetBotButtonsDesc(UseAltLanguage(app), buttons.data());
    };
    services.buttonCaption = [&app](int32_t button) {
        const Drawing::StringBuffer text = app.GetTopButtonDescription(button);
        // Returns a copy, because the buffer ends with this callback.
        return std::u16string(text.View());
    };
    services.activeServer = [&app] {
        BarServices::ActiveServer server;
        const ServerCallWrappers* calls = app.GetServices().serverCalls;
        // Without the call wrappers the bar gets a default ActiveServer.
        if (calls == nullptr)
            return server;
        // The slot starts at 1 and is passed on as an argument; what it holds after the call
        // becomes the server's index.
        int32_t slot = 1;
        int32_t active = 0;
        int32_t inverse = 0;
        std::u16string designation;
        int32_t number = 0;
        calls->GetActiveServerName(slot, active, inverse, designation, &number);
        // One number serves twice: any nonzero value sets the flag, and the number itself is kept
        // as the state, so 2 gives active true and state 2.
        server.active = active != 0;
        server.index = slot;
        // An empty designation is shown as "X", so the name is not blank.
        server.name = designation.empty() ? std::u16string(u"X") : designation;
        server.state = active;
        server.inverseMode = inverse != 0;
        return server;
    };
    services.clearInverseMode = [&app] {
        CServerConnection* connection = app.GetServices().connection;
        // The connection is toggled, not set, so the mode is tested first; without the test a call
        // in normal mode would switch inverse mode on.
        if (connection != nullptr && connection->GetInverseMode())
            connection->ToggleInverseMode();
    };
    services.displayLocalTime = [&app] {
        const PrintTexts* texts = app.GetServices().printTexts;
        return texts != nullptr && texts->LocalTime();
    };

    services.dimColor = [&app](uint32_t color) {
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        const ColorDimming* dimming = lifecycle != nullptr ? lifecycle->Dimming() : nullptr;
        // Dimming is taken from the lifecycle alone; without it the colour comes back unchanged.
        return dimming != nullptr ? dimming->DimColorRef(color) : color;
    };
    services.dimmingBeyondDefault = [&app] {
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        const ColorDimming* dimming = lifecycle != nullptr ? lifecycle->Dimming() : nullptr;
        return dimming != nullptr && dimming->IsDimmingSchemeBeyondDefault();
    };
    services.markUserActivity = [&app] {
        if (StationServices* station = app.GetServices().stationServices)
            station->MarkUserActivity();
    };
    services.writeBarSettings = [&app](bool bottom, bool top) {
        if (StationServices* station = app.GetServices().stationServices)
            station->WriteBarSettings(bottom, top);
    };
    services.wakeScreenSaver = [&app] { app.WakeScreenSaver(); };
    services.logoFolder = [&app] {
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        // A lifecycle without folders gives an empty path; the application's folders are used only
        // when there is no lifecycle.
        const AppFolders* folders = lifecycle != nullptr ? lifecycle->Folders() : app.GetServices().folders;
        return folders != nullptr ? folders->Logo() : std::filesystem::path();
    };
    // The folder that holds the program, cut from its full path; no application object is needed.
    services.programFolder = [] { return platform::ProgramInfo::ProgramPath().parent_path(); };
    services.screenNumber = [&app] { return app.GetServices().screenNumber; };
    services.isServerMachine = [&app] {
        const StationServices* station = app.GetServices().stationServices;
        return station != nullptr && station->IsServerMachine();
    };
    services.systemInformation = [&app] {
        BarServices::SystemInformation information;
        const platform::VersionNumber version = platform::ProgramInfo::FileVersion();
        for (std::size_t i = 0; i < version.size(); ++i) {
            if (i > 0)
                information.version += u'.';
            information.version += platform::ToUtf16(std::to_string(version[i]));
        }
        const ShellLifecycle* lifecycle = app.GetLifecycle();
        information.station = platform::ToUtf16(lifecycle != nullptr ? lifecycle->Screen().ApplicationName()
                                                         : std::string(ScreenInstance::kApplicationName));
        const CServerConnection* connection = app.GetServices().connection;
        if (lifecycle != nullptr) {
            const ServerList::Slots& slots = lifecycle->ServerSlots();
            // Lists the configured servers, connected or not. Slots count from 1 and the array
            // from 0, so an entry at index 1 is asked for as slot 2 even when index 0 is unset and
            // skipped. The connection may be null here, which SlotState answers with "Unknown".
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (!slots[i].set)
                    continue;
                information.servers.push_back({platform::ToUtf16(slots[i].name), platform::ToUtf16(slots[i].address),
                                               SlotState(connection, static_cast<int32_t>(i + 1))});
            }
        } else if (connection != nullptr) {
            // Without a lifecycle there is no configured list to read, so the connection's slots
            // are walked from 1 up to and including kSlotCount. Those without an interface are
            // skipped, and the address stays empty.
            for (int32_t slot = 1; slot <= static_cast<int32_t>(ServerList::kSlotCount); ++slot) {
                if (connection->HasInterface(slot))
                    information.servers.push_back(
                        {connection->GetServerDesignation(slot), std::u16string(), SlotState(connection, slot)});
            }
        }
        return information;
    };
    // The EAS callbacks go into the same table, which is returned by value; app must still outlive
    // it.
    AddEasServices(app, services);
    return services;
}
