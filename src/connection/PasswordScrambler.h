#pragma once

#include "connection/ServerRecords.h"

#include <optional>
#include <string>
#include <string_view>

// The installation's password scrambling, shared by the client and the IO
// server: each character becomes a decimal number followed by "F", and one
// closing element made from the first character ends the text, so an empty
// password gives a single element. The server undoes it to compare; it
// hides a password from a casual look on the wire and nothing more.
class PasswordScrambler {
public:
    static std::u16string Scramble(std::u16string_view password);
    // The password of a scrambled text; nothing when the text is not one
    // (a malformed element or a closing element that does not match).
    static std::optional<std::u16string> Unscramble(std::u16string_view scrambled);
    // The credentials record: the user name, which may fill its whole field,
    // and the scrambled password, cut to its field and terminated. Nothing
    // when the name is longer than its field: cut, it could name another
    // account.
    static std::optional<UserCredentials> MakeCredentials(std::u16string_view userName, std::u16string_view password);
};
