#pragma once

struct StationSettings;

// The station settings read at start-up. Any thread once start-up is done.
class IStationSettingsSource {
public:
    virtual ~IStationSettingsSource() = default;
    // Null before start-up has read them: the caller takes its defaults.
    virtual const StationSettings* Settings() const = 0;
};
