#pragma once

#include "frame/services/IStationSettingsSource.h"

class CZentavialApp;

// The station settings over the application object: the lifecycle's once
// it runs, else those the application was given. app must outlive it.
class AppStationSettings : public IStationSettingsSource {
public:
    explicit AppStationSettings(CZentavialApp& app);

    const StationSettings* Settings() const override;

private:
    CZentavialApp& _app;
};
