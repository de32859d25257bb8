#pragma once

#include "connection/ServerRecords.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The installation's users as the IO servers hold them: the client keeps no
// accounts of its own and asks again every time. GUI thread.
class IUserDirectory {
public:
    static constexpr int32_t kAccepted = 0;
    // Unknown user or wrong password, and the answer when no server answers.
    static constexpr int32_t kUnknownUser = 1;
    // What the operator is told of an unknown user or a wrong password.
    static constexpr std::u16string_view kUnknownUserText
        = u"'Password' / 'User Name' is unknown \r\n(Beware of case sensitivity)";
    // What the operator is told of an account the server refuses on its own.
    static constexpr std::u16string_view kExpiredText = u"The user account has expired";

    virtual ~IUserDirectory() = default;
    // The user table and the required levels of the protected actions from
    // the first usable server; the application keeps the levels. False, with
    // both tables all zero, when no server answered.
    virtual bool FetchUsers(std::array<UserPasswordEntry, kUserTableSize>& users, RequiredLevelTable& levels) = 0;
    // The server's check of a user: kAccepted, kUnknownUser or the server's
    // own refusal (an expired account); roles as the server answered.
    virtual int32_t AuthenticateUser(std::u16string_view userName, std::u16string_view password,
                                     std::vector<int32_t>& roles)
        = 0;
};
