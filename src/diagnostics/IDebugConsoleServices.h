#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class CServerConnection;

// What the service console reads of the application. GUI thread.
class IDebugConsoleServices {
public:
    virtual ~IDebugConsoleServices() = default;
    // Null while there is no IO-server client.
    virtual CServerConnection* Connection() = 0;
    // Slot 1 main, 2 back-up, 3 local.
    virtual bool IsServerConfigured(int32_t slot) const = 0;
    virtual int32_t UseAltLanguage() const = 0;
    virtual bool IsSkipChannelAllowed() const = 0;
    // The level the servers' table requires for a protected action.
    virtual int32_t RequiredLevel(int32_t action) const = 0;
    // A caption text by number; empty when the client has none.
    virtual std::u16string CaptionText(int32_t textId) const = 0;
    virtual std::filesystem::path BinFolder() const = 0;
    // The program's own executable's name.
    virtual std::string ModuleName() const = 0;
};

// What the service console asks of the main frame. GUI thread.
class IDebugConsoleFrame {
public:
    virtual ~IDebugConsoleFrame() = default;
    // The numbers the group and mimic page commands show next.
    virtual void RequestGroupPage(int32_t group) = 0;
    virtual void RequestMimicPage(int32_t page) = 0;
    // Queues a menu command; it runs after the console's command returned.
    virtual void PostCommand(int32_t commandId) = 0;
};
