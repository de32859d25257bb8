/*
 * Finds the station's own address among the adapters, sets the processor affinity, handles the
 * screen saver and turns a server channel into a power-off. SaveScreenSaverName has to run before
 * RestoreScreenSaver, which writes nothing until a name has been read. WatchShutdownChannel moves
 * at most one step per call through a state that its caller keeps, so it must be called again and
 * again to get as far as ShutdownSystem. The address is the one piece of data shared between
 * threads, and it is replaced and copied as a whole under its lock.
 */
#include "app/station/StationMachineServices.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/IniRegistry.h"
#include "app/desktop/IScreenSaverDesktop.h"
#include "app/station/StationSettings.h"
#include "app/system/IAdapterAddressList.h"
#include "app/system/IMachinePower.h"
#include "app/system/IProcessAffinity.h"
#include "app/system/IThreadSleep.h"
#include "app/system/ProcessAffinity.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecords.h"
#include "platform/Utf.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kSourceWatch = "CZentavialApp::WatchShutdownChannel";

// The number after the last dot; -1 when there is none.
int32_t LastNumber(std::string_view text)
{
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot + 1 >= text.size())
        return -1;
    int32_t value = 0;
    for (const char c : text.substr(dot + 1)) {
        // The limit is tested before the next digit is added, so value never passes 10009 and a
        // long run of digits cannot overflow it.
        if (c < '0' || c > '9' || value > 1000)
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

StationMachineServices::StationMachineServices(const StationSettings& settings, Services services)
    : _settings(settings)
    , _services(services)
{}

void StationMachineServices::Sleep(std::chrono::milliseconds duration)
{
    if (_services.sleep != nullptr)
        _services.sleep->Sleep(duration);
    else
        std::this_thread::sleep_for(duration);
}

void StationMachineServices::DetectStationAddress()
{
    std::vector<AdapterAddress> addresses;
    if (!_services.adapters.ListAddresses(addresses))
        return;
    StationAddress found;
    for (const AdapterAddress& address : addresses) {
        if (address.loopback || !address.ipv4)
            continue;
        if (address.addressText.find(kStationNet) == std::string::npos
            || LastNumber(address.addressText) < kFirstStationHost)
            continue;
        in_addr numeric{};
        if (inet_pton(AF_INET, address.addressText.c_str(), &numeric) != 1)
            continue;
        // The loop goes on after a match, so a later adapter replaces an earlier one. s_addr is
        // already in network order and is stored without swapping.
        found.text = address.addressText;
        found.ipv4 = numeric.s_addr;
    }
    if (found.text.empty())
        return;
    // The lock is taken only for the hand-over, so readers do not wait while the adapters are
    // listed, and text and number change together.
    std::lock_guard lock(_addressMutex);
    _stationAddress = std::move(found);
}

StationMachineServices::StationAddress StationMachineServices::GetStationAddress() const
{
    std::lock_guard lock(_addressMutex);
    return _stationAddress;
}

bool StationMachineServices::ApplyCoreAffinity(std::string coreAffinity)
{
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // After this step "all" matches "ALL" too.
    std::transform(coreAffinity.begin(), coreAffinity.end(), coreAffinity.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (coreAffinity.empty() || coreAffinity.find("ALL") != std::string::npos)
        return true;
    const uint32_t mask = SetAffinityFromMask(coreAffinity);
    const bool applied = _services.processAffinity != nullptr ? _services.processAffinity->SetProcessAffinity(mask)
                                                              : ApplyProcessAffinityMask(mask);
    if (!applied) {
        CQORLog::AddLog("SetProcessAffinityMask(" + std::to_string(mask) + ") for COREAFFINITY " + coreAffinity,
                        CQORLog::kReportError, "CZentavialApp::InitInstance");
    }
    return applied;
}

void StationMachineServices::SaveScreenSaverName()
{
    // Reset first, so that without a registry no name from an earlier save is left to be restored.
    _screenSaverName = IniValue<std::string>::Unreadable();
    if (_services.registry == nullptr)
        return;
    _screenSaverName = _services.registry->Read(IniRegistry::Root::kCurrentUser, kDesktopKey, kScreenSaverValue)
                           .Map([](const std::optional<RegistryValue>& value) {
                               // A missing value or one of another type becomes an empty name.
                               // That still counts as read, so RestoreScreenSaver writes it back.
                               if (!value || value->type != RegistryValue::Type::kString)
                                   return std::string();
                               return std::string(platform::CutUtf8ToUtf16Units(value->text, kMaxScreenSaverNameUnits));
                           });
}

void StationMachineServices::InterruptScreenSaver()
{
    IScreenSaverDesktop& desktop = _services.desktop;
    if (desktop.IsScreenSaverRunning()) {
        desktop.CloseForegroundWindow();
        Sleep(kScreenSaverCloseWait);
        return;
    }
    // The flag is set to the value just read, so the setting itself does not change. When it
    // cannot be read nothing is set, as active would hold only its initial false.
    bool active = false;
    if (desktop.GetScreenSaverActive(active))
        desktop.SetScreenSaverActive(active, false);
}

bool StationMachineServices::RestoreScreenSaver()
{
    // A name the save could not read is not written over the one stored.
    if (_services.registry == nullptr || !_screenSaverName.Read()
        || !_services.registry->WriteString(IniRegistry::Root::kCurrentUser, kDesktopKey, kScreenSaverValue,
                                            *_screenSaverName))
        return false;
    return _services.desktop.SetScreenSaverActive(true, true);
}

bool StationMachineServices::ShutdownSystem()
{
    IMachinePower* power = _services.power;
    if (power == nullptr || !power->EnableShutdownPrivilege())
        return false;
    return power->ShutdownForced();
}

void StationMachineServices::WatchShutdownChannel(int32_t& state)
{
    const int32_t channel = _settings.systemShutdownChannel;
    // Only a channel number names a channel: 0 and below switch the watch off.
    if (channel <= 0)
        return;
    // With the channel at 0x0003 the first call goes to state 1, the second sends the command and
    // the third asks for the power-off. 0x0203 carries the blocked bit and stays in state 0. After
    // state 0 the channel is not read again, so a later change of it does not stop the sequence.
    switch (state) {
    case 0: {
        ChannelStatusAnswer answer{};
        if (_services.connection.GetChannelDataTest(channel, answer) && (answer.alarmStatus & kStateBits) != 0
            && (answer.alarmStatus & kShutdownBlockedBit) == 0)
            state = 1;
        break;
    }
    case 1:
        if (!_services.connection.ForceCommand(kShutdownCommand, 0, 0))
            CQORLog::AddLog("ForceCommand(26, 0, 0)", CQORLog::kReportError, kSourceWatch);
        // The state moves on even when the command failed: the failure is logged but does not hold
        // up the shutdown.
        state = 2;
        break;
    case 2:
        // Once a power-off is accepted, later calls ask for no second one.
        if (_poweringOff)
            break;
        // Tried again at every call until it starts; told once.
        if (ShutdownSystem()) {
            _poweringOff = true;
        } else if (!_shutdownFailureLogged) {
            _shutdownFailureLogged = true;
            CQORLog::AddLog("ShutdownSystem", CQORLog::kReportError, kSourceWatch);
        }
        break;
    default:
        state = 0;
        break;
    }
}
