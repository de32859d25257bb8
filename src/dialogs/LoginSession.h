#pragma once

#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "dialogs/ILoggedInUserSink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class IOperatorLogSender;
class IUserDirectory;
class IUserLoginPrompt;
struct OperatorLogEntry;

namespace platform {
class IMessageBox;
} // namespace platform

namespace Drawing::Windows {

// The one login of the pages: who is logged in, with which roles and level,
// the idle logout, and the operator log of the actions the pages run. Lives
// until the process ends. GUI thread only.
class LoginSession final : public ILoginSession, public ILoggedInUserSink {
public:
    static constexpr int32_t kDefaultIdleLogoutSeconds = 3600;
    static constexpr std::u16string_view kNoUserName = u"----";
    // The server reports at most this many roles.
    static constexpr std::size_t kMaxRoles = 32;

    struct Services {
        IUserDirectory& users;
        // The login dialog; null while the program has none, which refuses
        // every login that asks for it.
        IUserLoginPrompt* prompt = nullptr;
        IOperatorLogSender& operatorLog;
        platform::IMessageBox& messageBox;
        // The host's OneSecondTickEvent source; it must outlive the session.
        const void* oneSecondTicks = nullptr;
    };

    explicit LoginSession(const Services& services);
    ~LoginSession();
    LoginSession(const LoginSession&) = delete;
    LoginSession& operator=(const LoginSession&) = delete;

    bool Login(const StringBuffer* userName, const StringBuffer* password) override;
    void Logout() override;
    bool IsLoggedIn() override { return _loggedIn; }
    StringBuffer GetUserName() override;
    void SetIdleLogoutSeconds(int32_t seconds) override { _idleLimitSeconds = seconds; }
    uint32_t GetRemainingSeconds() override;
    bool HasRole(uint32_t roleId) override;
    void AddToOperatorLog(const StringBuffer& description, int32_t logCategory) override;
    int32_t GetLoginState() override { return _level; }

    void SetLoggedInUser(std::u16string_view userName, const std::vector<int32_t>& roles) override;

    // The record of one entry as it goes to the server.
    static OperatorLogEntry MakeOperatorLogEntry(std::u16string_view userName, std::u16string_view description,
                                                 int32_t value, int32_t clientId);

private:
    // Stored credentials: the server checks them, the user table gives the level.
    void LoginWithCredentials(std::u16string_view userName, std::u16string_view password);
    void LoginWithDialog();
    void ShowUnknownUser();
    void OnOneSecond();

    Services _services;
    bool _loggedIn = false;
    std::u16string _userName{kNoUserName};
    int32_t _idleLimitSeconds = kDefaultIdleLogoutSeconds;
    int32_t _idleSeconds = 0;
    int32_t _level = 0;
    std::unordered_set<uint32_t> _roles;
    // Held while logged in.
    EventConnection _tick;
};

} // namespace Drawing::Windows
