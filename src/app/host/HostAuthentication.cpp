/*
 * Turns the name and password into scrambled credentials, has the server check them and returns
 * its answer with the user's rights. Without credentials or a successful call, rights is emptied
 * and the result is kRefused.
 */
#include "app/host/HostAuthentication.h"

#include "connection/CServerConnection.h"
#include "connection/PasswordScrambler.h"
#include "connection/ServerRecords.h"

#include <algorithm>
#include <optional>

HostAuthentication::HostAuthentication(CServerConnection* connection)
    : _connection(connection)
{}

int32_t HostAuthentication::AuthenticateUser(std::u16string_view userName, std::u16string_view password,
                                             std::vector<int32_t>& rights)
{
    // The call writes through rights.data(), so the vector needs its full size beforehand.
    rights.assign(static_cast<std::size_t>(kUserRightsCount), 0);
    const std::optional<UserCredentials> credentials = PasswordScrambler::MakeCredentials(userName, password);
    if (!credentials) {
        rights.clear();
        return kRefused;
    }
    int32_t result = kRefused;
    int32_t count = 0;
    // A server that failed the call may still have filled the answer: it
    // grants nothing.
    if (_connection == nullptr || !_connection->AuthenticateUser(*credentials, result, rights.data(), count)) {
        rights.clear();
        return kRefused;
    }
    // A count of -1 leaves no rights, and one above kUserRightsCount is cut to it.
    rights.resize(static_cast<std::size_t>(std::clamp(count, 0, kUserRightsCount)));
    return result;
}
