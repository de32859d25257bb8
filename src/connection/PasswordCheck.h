#pragma once

#include "connection/ServerRecords.h"

#include <cstdint>
#include <string_view>

// The check of a typed user name and password against the user table of
// _GetPasswords for a required level. The typed password is scrambled and
// compared with the stored scrambled texts; it never goes to the server.
class PasswordCheck {
public:
    struct Result {
        bool found = false;    // some entry has this name and password
        bool accepted = false; // one of them has a level not above the required one
        int32_t level = 0;     // the level of the last accepted entry
    };

    // users holds kUserTableSize entries; every entry is examined.
    static Result Check(const UserPasswordEntry* users, std::u16string_view userName, std::u16string_view password,
                        int32_t requiredLevel);
    // The same scan without a level requirement: every match is accepted,
    // the last one gives the level.
    static Result FindUser(const UserPasswordEntry* users, std::u16string_view userName, std::u16string_view password);
    // User names are the same ignoring the case of every letter, accented
    // and non-Latin ones too, as the server compares them.
    static bool SameUserName(std::u16string_view a, std::u16string_view b);
};
