#pragma once

#include <cstdint>
#include <string>

// The four [Settings] keys that choose the alarm page variant.
struct AlarmPageSettings {
    bool enableAlarmPage = false;     // ENABLEALARMPAGE
    bool enableAlarmPageSort = true;  // ENABLEALARMPAGESORT
    bool defaultAlarmPage = false;    // DEFAULTALARMPAGE
    bool defaultAlarmPageSort = true; // DEFAULTALARMPAGESORT
};

// The station's page settings. GUI thread.
class IPageSettings {
public:
    virtual ~IPageSettings() = default;
    virtual bool UseAltLanguage() const = 0;
    // [Startup] ITEM and PAGE.
    virtual int32_t StartItem() const = 0;
    virtual std::string StartPage() const = 0;
    // [Settings] EASMIMICFILENAME.
    virtual std::u16string EasFileName() const = 0;
    virtual AlarmPageSettings AlarmPages() const = 0;
    // The server's job message offers the EAS function.
    virtual bool EasFunctionAvailable() const = 0;
};
