#include "connection/PasswordCheck.h"

#include "connection/PasswordScrambler.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

template <std::size_t N>
std::u16string_view FieldText(const char16_t (&field)[N])
{
    return std::u16string_view(field, static_cast<std::size_t>(std::find(field, field + N, u'\0') - field));
}

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

} // namespace

PasswordCheck::Result PasswordCheck::Check(const UserPasswordEntry* users, std::u16string_view userName,
                                           std::u16string_view password, int32_t requiredLevel)
{
    Result result;
    if (users == nullptr)
        return result;
    const std::u16string scrambled = PasswordScrambler::Scramble(password);
    for (int32_t i = 0; i < kUserTableSize; ++i) {
        const UserPasswordEntry& entry = users[i];
        if (FieldText(entry.password) != scrambled || !EqualsIgnoringCase(FieldText(entry.userName), userName))
            continue;
        result.found = true;
        if (entry.level <= requiredLevel) {
            result.accepted = true;
            result.level = entry.level;
        }
    }
    return result;
}

PasswordCheck::Result PasswordCheck::FindUser(const UserPasswordEntry* users, std::u16string_view userName,
                                              std::u16string_view password)
{
    return Check(users, userName, password, std::numeric_limits<int32_t>::max());
}
