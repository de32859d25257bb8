#pragma once

struct StationSettings;

// The station settings as the application holds them now. GUI thread.
class IStationSettingsSource {
public:
    virtual ~IStationSettingsSource() = default;
    // Null before the station INI was read; callers then take the defaults.
    virtual const StationSettings* Settings() const = 0;
};
