#include "dialogs/LoginSession.h"

#include "Mimics/DrawingLib/Events/LoggedOutEvent.h"
#include "Mimics/DrawingLib/Events/OneSecondTickEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "SystemUtilities/CQORLog.h"
#include "connection/PasswordCheck.h"
#include "connection/ServerRecords.h"
#include "connection/VariableRecords.h"
#include "dialogs/IOperatorLogSender.h"
#include "dialogs/IUserDirectory.h"
#include "dialogs/IUserLoginPrompt.h"
#include "platform/IMessageBox.h"

#include <algorithm>
#include <array>

namespace Drawing::Windows {

namespace {

constexpr const char* kLogSource = "LoginSession";

// Cut to the field with room for its terminating zero.
template <std::size_t Units>
void CopyTerminated(std::u16string_view text, char16_t (&field)[Units])
{
    const std::size_t length = std::min(text.size(), Units - 1);
    std::copy_n(text.begin(), length, field);
    std::fill(field + length, field + Units, char16_t{0});
}

} // namespace

LoginSession::LoginSession(const Services& services)
    : _services(services)
{}

LoginSession::~LoginSession() = default;

bool LoginSession::Login(const StringBuffer* userName, const StringBuffer* password)
{
    if (_loggedIn)
        Logout();
    if (userName != nullptr && password != nullptr)
        LoginWithCredentials(userName->View(), password->View());
    else
        LoginWithDialog();
    // A refused attempt keeps the name of the operator it logged out: the
    // login action's own operator-log entry is that operator's, the next
    // one nobody's.
    return _loggedIn;
}

void LoginSession::LoginWithCredentials(std::u16string_view userName, std::u16string_view password)
{
    std::vector<int32_t> roles;
    if (_services.users.AuthenticateUser(userName, password, roles) != IUserDirectory::kAccepted) {
        ShowUnknownUser();
        return;
    }
    std::array<UserPasswordEntry, kUserTableSize> users{};
    RequiredLevelTable levels{};
    _services.users.FetchUsers(users, levels);
    // Every level suffices: the last match in table order gives it.
    const PasswordCheck::Result found = PasswordCheck::FindUser(users.data(), userName, password);
    if (!found.accepted) {
        ShowUnknownUser();
        return;
    }
    SetLoggedInUser(userName, roles);
    _level = found.level;
}

void LoginSession::LoginWithDialog()
{
    if (_services.prompt == nullptr) {
        CQORLog::AddLog("no login dialog: the login is refused", CQORLog::kReportError, kLogSource);
        return;
    }
    int32_t level = 0;
    const bool ok = _services.prompt->Ask(*this, level);
    // Under auto-login the dialog ends with OK and hands no user over: the
    // session stays logged out.
    if (ok && _loggedIn)
        _level = level;
    else if (_loggedIn)
        Logout();
}

void LoginSession::ShowUnknownUser()
{
    _services.messageBox.Show(IUserDirectory::kUnknownUserText, platform::kMbOk | platform::kMbIconExclamation);
}

void LoginSession::SetLoggedInUser(std::u16string_view userName, const std::vector<int32_t>& roles)
{
    _userName.assign(userName);
    _loggedIn = true;
    _idleSeconds = 0;
    if (_services.oneSecondTicks != nullptr) {
        _tick = ConnectEventHandler<OneSecondTickEvent>(
            _services.oneSecondTicks,
            [](void* context, int64_t) { static_cast<LoginSession*>(context)->OnOneSecond(); }, this);
    } else {
        CQORLog::AddLog("no one-second tick: no idle logout", CQORLog::kReportError, kLogSource);
    }
    _roles.clear();
    for (std::size_t i = 0; i < std::min(roles.size(), kMaxRoles); ++i)
        _roles.insert(static_cast<uint32_t>(roles[i]));
}

void LoginSession::Logout()
{
    if (!_loggedIn)
        return;
    _tick.Reset();
    _loggedIn = false;
    _idleSeconds = 0;
    _level = 0;
    _roles.clear();
    // Last: a page that lets go of a held control may write, and writes as
    // nobody now.
    RaiseEvent<LoggedOutEvent>(static_cast<const void*>(static_cast<ILoginSession*>(this)));
}

StringBuffer LoginSession::GetUserName() { return StringBuffer(std::u16string_view(_userName)); }

uint32_t LoginSession::GetRemainingSeconds()
{
    if (!_loggedIn)
        return 0;
    return static_cast<uint32_t>(std::max(0, _idleLimitSeconds - _idleSeconds));
}

bool LoginSession::HasRole(uint32_t roleId) { return _roles.count(roleId) != 0; }

void LoginSession::OnOneSecond()
{
    ++_idleSeconds;
    // Also when the limit was lowered below the seconds already idle.
    if (_idleSeconds >= _idleLimitSeconds)
        Logout();
}

void LoginSession::AddToOperatorLog(const StringBuffer& description, int32_t logCategory)
{
    _services.operatorLog.Send(
        MakeOperatorLogEntry(_userName, description.View(), logCategory, _services.operatorLog.ClientId()));
    // An operator action keeps the login alive; after a logout the last
    // name goes with one entry, the logout's own.
    if (_loggedIn)
        _idleSeconds = 0;
    else
        _userName.assign(kNoUserName);
}

OperatorLogEntry LoginSession::MakeOperatorLogEntry(std::u16string_view userName, std::u16string_view description,
                                                    int32_t value, int32_t clientId)
{
    OperatorLogEntry entry{};
    CopyTerminated(userName, entry.userName);
    entry.value = value;
    entry.clientId = clientId;
    CopyTerminated(description, entry.description);
    return entry;
}

} // namespace Drawing::Windows
