/*
 * Checks how user-interface texts are chosen between a loaded text table and a built-in bilingual
 * list. The fixture joins a real TextTable to a language flag; FillTable shapes the table, and
 * MakeTexts builds the object under test, which loads the table once as it is made. A table judged
 * unusable is refilled from the built-in list, while single missing ids fall back to it. Captions
 * are shortened copies taken at load time, so they change only with the next LoadTexts.
 */
#include "frame/windows/CMultiLingText.h"

#include "app/ServerCallFakes.h"
#include "app/station/LanguageSettings.h"
#include "app/station/TextTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MultiLingTextTest : public ::testing::Test {
protected:
    // The services hold a pointer to _table and a lambda over this, so the result must not outlive
    // the fixture. The lambda reads _useAlt at each call, so a later UseAltLanguage also reaches
    // objects already made.
    CMultiLingText MakeTexts()
    {
        return CMultiLingText(CMultiLingText::Services{.texts = &_table, .useAltLanguage = [this] { return _useAlt; }});
    }

    // Two places hold the choice: _useAlt answers the service callback and _language is what the
    // table was given. Setting just one would let them disagree.
    void UseAltLanguage(int32_t value)
    {
        _useAlt = value;
        _language.SetUseAltLanguage(value);
    }

    // Entries 10001.. with texts "T1".., the one at position empty left blank.
    void FillTable(int count, int emptyPosition = -1)
    {
        for (int i = 0; i < count; ++i) {
            // The letter follows the position: i = 0 gives "Ta" and i = 2 gives "Tc". The
            // alternative text stays empty.
            const std::u16string text
                = i == emptyPosition ? u"" : u"T" + std::u16string(1, static_cast<char16_t>(u'a' + i));
            _table.AddTextItem(10001 + i, text, u"");
        }
    }

    int32_t _useAlt = 0;
    servercalls_test::QuietLanguage _quietLanguage;
    // Refers into _quietLanguage and is in turn handed to _table, so these three members must stay
    // declared in this order.
    LanguageSettings& _language = _quietLanguage.language;
    TextTable _table{TextTable::Services{.language = &_language}};
};

TEST_F(MultiLingTextTest, EmptyTableAnswersFromTheBuiltInTexts)
{
    struct Case {
        int32_t useAlt;
        int32_t id;
        std::u16string text;
    };
    // The flag picks the language for the same id, as with 10305. An id that the list does not
    // hold gives an empty text in either language. The \\n in 10829 is a backslash and an n, not a
    // line break.
    const Case cases[] = {
        {0, 10104, u"Status"},
        {0, 10305, u"Dusk"},
        {1, 10305, u"Avondschemering"},
        {1, 10403, u"Passwoord"},
        {1, 10853, u"Toegangslevel voor dit wachtwoord is te laag."},
        {0, 10829, u"Time not right!\\nLess than first available"},
        {0, 10500, u""},
        {1, 12345, u""},
    };
    const TextTable empty;
    for (const Case& c : cases)
        EXPECT_EQ(CMultiLingText::GetText(&empty, c.useAlt, c.id), c.text) << c.id;
    // A null table is allowed and answers like an empty one.
    EXPECT_EQ(CMultiLingText::GetText(nullptr, 0, 10006), u"Skip Page");
}

TEST_F(MultiLingTextTest, BuiltInTableHoldsBothLanguages)
{
    EXPECT_EQ(CMultiLingText::BuiltInCount(), 170u);
    std::u16string english;
    std::u16string dutch;
    ASSERT_TRUE(CMultiLingText::GetBuiltInText(10006, english, dutch));
    EXPECT_EQ(english, u"Skip Page");
    EXPECT_EQ(dutch, u"Skip Pagina");
    ASSERT_TRUE(CMultiLingText::GetBuiltInText(10803, english, dutch));
    EXPECT_EQ(dutch, u"Fout Wachtwoord!");
    ASSERT_TRUE(CMultiLingText::GetBuiltInText(10939, english, dutch));
    EXPECT_EQ(english, u"Level");
    // The return value, not an empty text, tells that an id is unknown.
    EXPECT_FALSE(CMultiLingText::GetBuiltInText(10005, english, dutch));
}

TEST_F(MultiLingTextTest, UnusableTablesAreRefilledFromTheBuiltInTexts)
{
    struct Case {
        const char* what;
        int count;
        int emptyPosition;
        int32_t usable;
    };
    // A table is unusable when it is empty or when one of its first eleven entries is blank.
    // Position 10 is the eleventh entry and still counts, position 11 is not looked at. A shorter
    // table is judged by the entries it has, so five full ones pass and a blank fifth fails.
    const Case cases[] = {
        {"empty table", 0, -1, 0},          {"third entry empty", 12, 2, 0}, {"eleventh entry empty", 12, 10, 0},
        {"twelfth entry empty", 12, 11, 1}, {"short full table", 5, -1, 1},  {"short table with a gap", 5, 4, 0},
    };
    for (const Case& c : cases) {
        _table.ClearTextTables();
        FillTable(c.count, c.emptyPosition);
        CMultiLingText texts = MakeTexts();
        // Making it loaded the table once; the table is usable from then on.
        EXPECT_EQ(texts.LoadTexts(), 1) << c.what;
        // A refill replaces the table and does not merge with it: the count becomes that of the
        // built-in list, and 10001, which FillTable may have set, reads as empty.
        if (c.usable == 0) {
            EXPECT_EQ(_table.Count(), CMultiLingText::BuiltInCount()) << c.what;
            EXPECT_EQ(_table.GetTextItem(10006, true), u"Skip Page") << c.what;
            EXPECT_EQ(_table.GetTextItem(10001, true), u"") << c.what;
        } else {
            EXPECT_EQ(_table.Count(), static_cast<std::size_t>(c.count)) << c.what;
        }
    }
}

TEST_F(MultiLingTextTest, EnsureBuiltInTextsReportsWhetherTheTableWasUsable)
{
    CMultiLingText texts = MakeTexts();
    _table.ClearTextTables();
    // The blank second entry makes the first call refill the table and answer 0; the second call
    // then finds the refilled table usable.
    FillTable(3, 1);
    EXPECT_EQ(texts.EnsureBuiltInTexts(), 0);
    EXPECT_EQ(texts.EnsureBuiltInTexts(), 1);
}

TEST_F(MultiLingTextTest, TableTextsWinAndCaptionsAreCutWhenLoaded)
{
    // Eleven entries without a blank pass the usability check, so the texts added below are not
    // replaced by a refill.
    FillTable(11);
    _table.AddTextItem(10104, u"Zustand", u"Toestand");
    _table.AddTextItem(10125, u"Report Type Long", u"");
    _table.AddTextItem(10101, u"DTXYZ", u"");
    CMultiLingText texts = MakeTexts();

    EXPECT_EQ(texts.GetText(10104), u"Zustand");
    EXPECT_EQ(texts.GetCaption(10104), u"Zustand");
    // Each slot has its own length: 10125 keeps 11 characters and 10101 keeps 3. GetText is not
    // cut this way.
    EXPECT_EQ(texts.GetCaption(10125), u"Report Type");
    EXPECT_EQ(texts.GetCaption(10101), u"DTX");
    // Not in the table: the built-in text, cut as its slot says.
    EXPECT_EQ(texts.GetCaption(10718), u"UnAvailabl");
    EXPECT_EQ(texts.GetCaption(10107), u"Units");
    EXPECT_EQ(texts.GetCaption(10124), u"m");
    // IDs without a slot, and IDs known nowhere.
    EXPECT_EQ(texts.GetCaption(10305), u"");
    EXPECT_EQ(texts.GetText(10999), u"");

    UseAltLanguage(1);
    // The flag has changed but the captions are still the copies of the last load.
    EXPECT_EQ(texts.GetCaption(10104), u"Zustand");
    EXPECT_EQ(texts.LoadTexts(), 1);
    EXPECT_EQ(texts.GetCaption(10104), u"Toestand");
    // An empty alternative text keeps the primary one.
    EXPECT_EQ(texts.GetCaption(10125), u"Report Type");
    // The table has no 10102, so the built-in alternative text is used.
    EXPECT_EQ(texts.GetCaption(10102), u"Omschrijving");
}

TEST_F(MultiLingTextTest, AreaNamesAndCabinTexts)
{
    CMultiLingText texts = MakeTexts();
    EXPECT_EQ(texts.GetAreaName(0), u"General");
    EXPECT_EQ(texts.GetAreaName(5), u"Jyxunits");
    EXPECT_EQ(texts.GetAreaName(21), u"End of Initialization");
    // CabinText returns a reference for writing, and GetCabinText reads the same slot back.
    texts.CabinText(23) = u"Bridge";
    EXPECT_EQ(texts.GetCabinText(23), u"Bridge");
}

} // namespace
