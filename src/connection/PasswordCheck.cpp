/*
 * Looks for a user by name and password in a table of kUserTableSize entries. The given password
 * is scrambled once and compared with the stored scrambled text exactly, while names are compared
 * after case folding. A null table finds nobody.
 */
#include "connection/PasswordCheck.h"

#include "connection/PasswordScrambler.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <locale.h>
#include <wctype.h>

namespace {

// A field filled to its last character has no terminator; its whole length is then the text.
template <std::size_t N>
std::u16string_view FieldText(const char16_t (&field)[N])
{
    return std::u16string_view(field, static_cast<std::size_t>(std::find(field, field + N, u'\0') - field));
}

// The C library's Unicode case table; null where the C library has none,
// and then only a to z fold.
locale_t UnicodeCase()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

char16_t FoldCase(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    const locale_t locale = UnicodeCase();
    // A surrogate is half a character: it stays.
    if (locale == nullptr || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    // Going up first joins letters with two small forms: both Greek small sigmas become the
    // capital and then the same small one.
    const wint_t folded = towlower_l(towupper_l(static_cast<wint_t>(c), locale), locale);
    return folded <= 0xFFFF ? static_cast<char16_t>(folded) : c;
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
        if (FieldText(entry.password) != scrambled || !SameUserName(FieldText(entry.userName), userName))
            continue;
        result.found = true;
        // Lower numbers pass. The search goes on after a match, so with a required level of 3,
        // entries at 5 and 2 give found, accepted and level 2.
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
    // No level exceeds this limit, so whoever is found is also accepted.
    return Check(users, userName, password, std::numeric_limits<int32_t>::max());
}

bool PasswordCheck::SameUserName(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}
