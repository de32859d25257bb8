#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class CServerConnection;

// Checks an operator's user name and password with the IO server. The
// password leaves the program only in its scrambled form and is never
// logged. GUI thread.
class HostAuthentication {
public:
    static constexpr int32_t kAccepted = 0;
    // Unknown user or wrong password, and the answer when no server answers.
    static constexpr int32_t kRefused = 1;

    // connection may be null: every check is then refused.
    explicit HostAuthentication(CServerConnection* connection);

    // kAccepted, kRefused or the server's own answer; rights holds the
    // rights the server answered (none unless the call succeeded).
    int32_t AuthenticateUser(std::u16string_view userName, std::u16string_view password, std::vector<int32_t>& rights);

private:
    CServerConnection* _connection;
};
