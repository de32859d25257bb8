#pragma once

#include "app/host/HostAuthentication.h"
#include "connection/CServerConnection.h"
#include "dialogs/IUserDirectory.h"

// The users of the server one connection reaches, for tests that have no
// started shell to take the program's own directory from.
class ConnectionUserDirectory final : public IUserDirectory {
public:
    explicit ConnectionUserDirectory(CServerConnection& connection)
        : _connection(connection)
    {}
    bool FetchUsers(std::array<UserPasswordEntry, kUserTableSize>& users, RequiredLevelTable& levels) override
    {
        return _connection.GetPasswords(users.data(), levels);
    }
    int32_t AuthenticateUser(std::u16string_view userName, std::u16string_view password,
                             std::vector<int32_t>& roles) override
    {
        return HostAuthentication(&_connection).AuthenticateUser(userName, password, roles);
    }

private:
    CServerConnection& _connection;
};
