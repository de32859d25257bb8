/*
 * Checks the scrambler, which turns a password into decimal elements that each end in F, and the
 * credentials record built with it. Scramble and Unscramble are run as a round trip and Unscramble
 * on malformed texts. MakeCredentials then has to treat overlong input in two ways: a name that
 * does not fit gives no credentials, a scrambled password that does not fit is cut.
 */
#include "connection/PasswordScrambler.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

TEST(PasswordScramblerTest, ScrambledTextIsDecimalElementsAndTheServerCanUndoIt)
{
    for (const std::u16string password : {u"chief", u"op", u"Ä€ x", u"a"}) {
        const std::u16string scrambled = PasswordScrambler::Scramble(password);
        // F is no decimal digit, so counting it counts the elements: one per character and a
        // closing one, three for "op".
        EXPECT_EQ(std::count(scrambled.begin(), scrambled.end(), u'F'),
                  static_cast<std::ptrdiff_t>(password.size() + 1));
        EXPECT_EQ(scrambled.find(password), std::u16string::npos);
        EXPECT_EQ(PasswordScrambler::Unscramble(scrambled), password);
    }
    // An empty password is the closing element alone.
    EXPECT_EQ(PasswordScrambler::Scramble(u""), u"13F");
    EXPECT_EQ(PasswordScrambler::Unscramble(u"13F"), u"");
    // The same password at another place gives other numbers.
    EXPECT_NE(PasswordScrambler::Scramble(u"aa").substr(0, 4), PasswordScrambler::Scramble(u"aa").substr(4, 4));

    // A malformed text has to give no value at all; an empty string would look like the valid
    // "13F".
    for (const std::u16string bad : {u"", u"12", u"F", u"12X3F", u"212F164F791F", u"99F13F"})
        EXPECT_FALSE(PasswordScrambler::Unscramble(bad).has_value()) << std::string(bad.begin(), bad.end());
}

TEST(PasswordScramblerTest, CredentialsTakeTheWholeNameOrNone)
{
    struct Case {
        const char16_t* name;
        bool made;
    };
    // A name may fill its twelve units; a longer one is never cut into
    // another account's name.
    for (const Case& c : {Case{u"Chief", true}, Case{u"Supervisor12", true}, Case{u"Supervisor123", false},
                          Case{u"AVeryLongUserName", false}, Case{u"", true}}) {
        const std::u16string name(c.name);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const std::optional<UserCredentials> credentials = PasswordScrambler::MakeCredentials(name, u"pw");
        ASSERT_EQ(credentials.has_value(), c.made);
        if (!credentials)
            continue;
        // Viewed at its full size because a name of twelve units, such as Supervisor12, leaves no
        // room for a terminator.
        const std::u16string_view field(credentials->userName, std::size(credentials->userName));
        EXPECT_EQ(field.substr(0, name.size()), name);
        EXPECT_EQ(field.find_first_not_of(u'\0', name.size()), std::u16string_view::npos);
    }
}

TEST(PasswordScramblerTest, CredentialsCutTheScrambledPasswordToItsField)
{
    const std::optional<UserCredentials> credentials
        = PasswordScrambler::MakeCredentials(u"Chief", std::u16string(40, u'x'));
    ASSERT_TRUE(credentials.has_value());
    const std::u16string password(credentials->password);
    // Forty characters make 41 elements of at least two units, 82 or more, so the text is certain
    // to be cut.
    EXPECT_EQ(password.size(), 51u);
    EXPECT_EQ(password, PasswordScrambler::Scramble(std::u16string(40, u'x')).substr(0, 51));
}

} // namespace
