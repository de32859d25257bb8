#pragma once

#include "dialogs/properties/IMiscellaneousServices.h"

class CZentavialApp;

// The Miscellaneous property page's time options and menu font over the
// IO-server client and the main frame; each looked up when called, so
// either may be missing (nothing happens, the options read 0). app must
// outlive it. GUI thread.
class AppMiscellaneousServices : public IMiscellaneousServices {
public:
    explicit AppMiscellaneousServices(CZentavialApp& app);

    void GetTimeSyncOptions(int32_t& dateTimeSync, int32_t& timeZoneSync, int32_t& notifyTimeChanges) override;
    void SetTimeSyncOptions(bool dateTimeSync, bool timeZoneSync, bool notifyTimeChanges) override;
    void ApplyMenuFont() override;

private:
    CZentavialApp& _app;
};
