/*
 * Checks how CMessage turns item numbers into text and how it notices a change of language.
 * TableTexts puts a real TextTable behind the interface CMessage reads, and the fixture fills it
 * with a few items before each test. A null pointer in place of the texts means running without
 * the application, where the caller's fallback is used.
 */
#include "app/station/TextTable.h"
#include "dialogs/CMessage.h"
#include "dialogs/IMessageTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The application's text table as CMessage reads it.
class TableTexts : public IMessageTexts {
public:
    std::u16string GetTextItem(int32_t item) const override { return table.GetTextItem(item); }
    bool UseAltLanguage() const override { return altLanguage; }

    TextTable table;
    bool altLanguage = false;
};

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts.table.AddTextItem(10856, u"Clear Alarm Printer Buffer?", u"Alarmprinterbuffer Wissen?");
        texts.table.AddTextItem(10929, u"Fieldbus", u"");
        texts.table.AddTextItem(10930, u"Status", u"");
        // This item exists but is empty, unlike 12345, which is not in the table at all: the first
        // gives the fallback, the second the placeholder.
        texts.table.AddTextItem(10931, u"", u"");
    }

    TableTexts texts;
};

TEST_F(MessageTest, GetTextTakesTheItemItsPlaceholderOrTheFallback)
{
    struct Case {
        bool application;
        int32_t item;
        std::u16string expected;
    };
    const Case cases[] = {
        {true, 10856, u"Clear Alarm Printer Buffer?"},
        {true, 12345, u"ITEM 12345 NOT FOUND"},
        {true, 10931, u"fallback"},
        {false, 10856, u"fallback"},
        {false, 12345, u"fallback"},
    };
    for (const Case& c : cases) {
        CMessage message(c.application ? &texts : nullptr);
        EXPECT_EQ(message.GetText(c.item, u"fallback"), c.expected) << c.item << " " << c.application;
        EXPECT_EQ(message.Text(), c.expected);
    }
}

TEST_F(MessageTest, GetTextPairJoinsTwoTextsOrGivesTheFallback)
{
    struct Case {
        bool application;
        int32_t first;
        int32_t second;
        std::u16string expected;
    };
    // One empty half discards the whole pair: 10929 with 10931 gives the fallback and not
    // "Fieldbus" alone. A missing item still counts as text through its placeholder.
    const Case cases[] = {
        {true, 10929, 10930, u"Fieldbus Status"}, {true, 10929, 10931, u"fallback"},
        {true, 10931, 10930, u"fallback"},        {true, 10929, 12345, u"Fieldbus ITEM 12345 NOT FOUND"},
        {false, 10929, 10930, u"fallback"},
    };
    for (const Case& c : cases) {
        const CMessage message(c.application ? &texts : nullptr);
        EXPECT_EQ(message.GetTextPair(c.first, c.second, u"fallback"), c.expected) << c.first << " " << c.second;
    }
}

TEST_F(MessageTest, LanguageChangeIsToldOncePerChange)
{
    CMessage message(&texts);
    EXPECT_FALSE(message.HasLanguageChanged());
    texts.altLanguage = true;
    EXPECT_TRUE(message.HasLanguageChanged());
    // The call before has already taken note of the new language, so asking again answers false.
    EXPECT_FALSE(message.HasLanguageChanged());
    texts.altLanguage = false;
    EXPECT_TRUE(message.HasLanguageChanged());

    // The language in force at construction is the starting point, so an object built while the
    // alternative is on has no change to report.
    texts.altLanguage = true;
    CMessage startedAlternative(&texts);
    EXPECT_FALSE(startedAlternative.HasLanguageChanged());

    CMessage withoutApplication(nullptr);
    EXPECT_FALSE(withoutApplication.HasLanguageChanged());
}

} // namespace
