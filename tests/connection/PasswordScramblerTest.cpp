#include "connection/PasswordScrambler.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordScramblerTest, ScrambledTextIsDecimalElementsAndTheServerCanUndoIt)
{
    for (const std::u16string password : {u"chief", u"op", u"Ä€ x", u"a"}) {
        const std::u16string scrambled = PasswordScrambler::Scramble(password);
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

    for (const std::u16string bad : {u"", u"12", u"F", u"12X3F", u"212F164F791F", u"99F13F"})
        EXPECT_FALSE(PasswordScrambler::Unscramble(bad).has_value()) << std::string(bad.begin(), bad.end());
}

TEST(PasswordScramblerTest, CredentialsCutTheirTextsToTheFields)
{
    const UserCredentials credentials
        = PasswordScrambler::MakeCredentials(u"AVeryLongUserName", std::u16string(40, u'x'));
    EXPECT_EQ(std::u16string(credentials.userName), u"AVeryLongUs");
    const std::u16string password(credentials.password);
    EXPECT_EQ(password.size(), 51u);
    EXPECT_EQ(password, PasswordScrambler::Scramble(std::u16string(40, u'x')).substr(0, 51));
}

} // namespace
