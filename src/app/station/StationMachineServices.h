#pragma once

#include "SystemUtilities/IniValue.h"
#include "app/station/IStationAddress.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class CServerConnection;
class IAdapterAddressList;
class IMachinePower;
class IniRegistry;
class IProcessAffinity;
class IScreenSaverDesktop;
class IThreadSleep;
struct StationSettings;

// The station's own network address, processor affinity, the screen saver
// and the shutdown driven by a channel. GUI thread, except
// DetectStationAddress and GetStationAddress, which any thread may call: the
// address text and number share one lock (_addressMutex).
class StationMachineServices : public IStationAddress {
public:
    static constexpr std::string_view kStationNet = "192.168.1.";
    static constexpr int32_t kFirstStationHost = 101;
    static constexpr int32_t kShutdownCommand = 26;
    static constexpr uint16_t kStateBits = 0x000F;
    static constexpr uint16_t kShutdownBlockedBit = 0x0200;
    static constexpr std::string_view kDesktopKey = "Control Panel\\Desktop";
    static constexpr std::string_view kScreenSaverValue = "SCRNSAVE.EXE";
    // The value's 510-byte buffer holds 254 UTF-16 units and the end.
    static constexpr std::size_t kMaxScreenSaverNameUnits = 254;
    static constexpr std::chrono::milliseconds kScreenSaverCloseWait{500};

    // Each must outlive this object. Without the power switch there is no
    // shutdown, without the registry no saved screen saver to restore;
    // ApplyProcessAffinityMask and std::this_thread::sleep_for stand in for
    // the last two when null.
    struct Services {
        CServerConnection& connection;
        IAdapterAddressList& adapters;
        IScreenSaverDesktop& desktop;
        IMachinePower* power = nullptr;
        IniRegistry* registry = nullptr;
        IProcessAffinity* processAffinity = nullptr;
        IThreadSleep* sleep = nullptr;
    };

    struct StationAddress {
        std::string text;
        uint32_t ipv4 = 0; // network order; 0 when none was found
    };

    StationMachineServices(const StationSettings& settings, Services services);

    // The last unicast IPv4 address in adapter order on 192.168.1.x with
    // x from 101 on; loopback adapters and other addresses are skipped.
    // Nothing changes when the adapters cannot be listed or none matches.
    void DetectStationAddress();
    StationAddress GetStationAddress() const;
    uint32_t StationIpv4() const override { return GetStationAddress().ipv4; }

    // COREAFFINITY in upper case: "ALL" or empty leave the affinity alone.
    // True when nothing was to be done or the mask was applied.
    bool ApplyCoreAffinity(std::string coreAffinity);

    void SaveScreenSaverName();
    // Unreadable when the registry could not be read at the save: the
    // restore then writes nothing.
    const IniValue<std::string>& SavedScreenSaverName() const { return _screenSaverName; }
    void InterruptScreenSaver();
    bool RestoreScreenSaver();

    bool ShutdownSystem();
    // state: 0 watch, 1 send the command next, 2 shut down next (tried at
    // every call until the power-off is accepted); the main frame keeps it
    // between calls. Nothing the operator holds is let go here: the session
    // manager's PrepareForShutdown runs the quit steps once the power-off
    // goes ahead, and a refused one leaves the station as it was.
    void WatchShutdownChannel(int32_t& state);
    // The power-off was accepted: the station is closing.
    bool IsPoweringOff() const { return _poweringOff; }

private:
    void Sleep(std::chrono::milliseconds duration);

    const StationSettings& _settings;
    Services _services;

    mutable std::mutex _addressMutex;
    StationAddress _stationAddress;

    IniValue<std::string> _screenSaverName = IniValue<std::string>::Unreadable();
    bool _poweringOff = false;
    bool _shutdownFailureLogged = false;
};
