/*
 * Fetches the user table and checks logins over the application's current server connection, which
 * is looked up afresh for each call because the lifecycle or its connection may be absent. A fetch
 * also hands the required levels to the application.
 */
#include "main/wiring/AppUserDirectory.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/host/HostAuthentication.h"
#include "connection/CServerConnection.h"

namespace {

CServerConnection* ConnectionOf(CZentavialApp& app)
{
    ShellLifecycle* lifecycle = app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->Connection() : nullptr;
}

} // namespace

AppUserDirectory::AppUserDirectory(CZentavialApp& app)
    : _app(app)
{}

bool AppUserDirectory::FetchUsers(std::array<UserPasswordEntry, kUserTableSize>& users, RequiredLevelTable& levels)
{
    CServerConnection* connection = ConnectionOf(_app);
    const bool answered = connection != nullptr && connection->GetPasswords(users.data(), levels);
    if (!answered) {
        users.fill(UserPasswordEntry{});
        levels = RequiredLevelTable{};
    }
    // Runs after a failed fetch too, so the cleared table replaces the levels of an earlier one.
    _app.SetActionLevelTable(levels);
    return answered;
}

int32_t AppUserDirectory::AuthenticateUser(std::u16string_view userName, std::u16string_view password,
                                           std::vector<int32_t>& roles)
{
    return HostAuthentication(ConnectionOf(_app)).AuthenticateUser(userName, password, roles);
}
