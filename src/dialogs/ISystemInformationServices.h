#pragma once

#include <cstdint>

class CComputer;
class CServerConnection;

// What the system information dialog reads and changes of the application
// beside its texts and fonts. GUI thread.
class ISystemInformationServices {
public:
    virtual ~ISystemInformationServices() = default;
    // The IO-server client; null before start-up and after exit.
    virtual CServerConnection* Connection() = 0;
    // The configured computer of slot 1..3; null when the slot has none.
    virtual CComputer* Computer(int32_t slot) = 0;
    // INDEPENDENT_SERVERS_LOGIN.
    virtual bool IndependentServers() const = 0;
    // A colour (0x00BBGGRR) through the colour scheme's dimming.
    virtual uint32_t DimColor(uint32_t color) const = 0;
    // Makes server 0 or 1 the preferred one through the station's server
    // switch, which ends what the operator holds first and reads the desk
    // keyboard's section for it.
    virtual void SelectServer(int32_t server) = 0;
};

class IDialogStation;
class IMessageTexts;

// What the main window gives its system information dialog; all outlive it.
struct SystemInformationServices {
    ISystemInformationServices& servers;
    // REFRESHTIME and the alternative language's font.
    const IDialogStation& station;
    // Null: the built-in texts.
    const IMessageTexts* texts = nullptr;
};
