/*
 * Checks the texts and fonts a station prints and shows: page headers and footers, date and time
 * texts, and the font records asked of the shell. The first fixture has no server and runs on a
 * clock fixed at kNowMs in a Central European zone, so the expected strings can be written out.
 * The second joins PrintTexts to a simulated server through ServerCallWrappers, so that replay
 * state and replay time reach the same formatting. Settings, language and fakes belong to the
 * fixtures; a test prepares them, builds the texts and reads the results or what the fakes
 * recorded.
 */
#include "app/servers/PrintTexts.h"

#include "TestSupport/LocaleGuard.h"
#include "TestSupport/TimeZoneGuard.h"
#include "app/ServerCallFakes.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using servercalls_test::FakeMainFrame;
using servercalls_test::FakeShellFonts;

// Tuesday 2024-03-05 07:08:09.250 UTC.
constexpr int64_t kNowMs = 1709622489250;

class PrintTextsTest : public ::testing::Test {
protected:
    PrintTexts MakeTexts()
    {
        return PrintTexts(settings, PrintTexts::Services{language, mainFrame, fonts, noServer, &clock});
    }

    // The zone is one hour ahead of UTC in winter and changes on the last Sunday in March. 5 March
    // is still winter time, so kNowMs reads 08:08:09 locally and 07:08:09 in universal time; an
    // hour's difference in a result tells which one was used.
    TestSupport::TimeZoneGuard zone{"CET-1CEST,M3.5.0,M10.5.0/3"};
    StationSettings settings;
    servercalls_test::QuietLanguage quietLanguage;
    LanguageSettings& language = quietLanguage.language;
    FakeMainFrame mainFrame;
    FakeShellFonts fonts;
    servercalls_test::NoServerDetails noServer;
    servercalls_test::FixedClock clock{kNowMs};
};

TEST_F(PrintTextsTest, FooterWithTheDefaultRuler)
{
    const PrintTexts texts = MakeTexts();
    std::u16string above, footer, below;
    // A ruler width of 0 selects the default of 111 dashes. The page part appears for 2 of 5 and
    // is left out when page and total are both 0, as the second call shows.
    texts.PrintPageFooter(u"Alarms", 2, 5, 0, above, footer, below);
    EXPECT_EQ(above, std::u16string(111, u'-'));
    EXPECT_EQ(footer, u"  End of Alarms (2/5)");
    EXPECT_EQ(below, above);
    texts.PrintPageFooter(u"Log", 0, 0, 12, above, footer, below);
    EXPECT_EQ(footer, u"  End of Log");
    EXPECT_EQ(below, std::u16string(12, u'-'));
}

TEST_F(PrintTextsTest, HeaderInEnglishWhateverTheLocale)
{
    PrintTexts texts = MakeTexts();
    TestSupport::ForEachTextFormLocale([&] {
        std::u16string above, header, below;
        texts.SetLocalTime(true);
        texts.PrintPageHeader(u"Alarms", 0, 0, 40, above, header, below);
        EXPECT_EQ(header, u"  Tuesday, March 05, 2024, LT 08:08:09   Alarms");
        EXPECT_EQ(above, std::u16string(40, u'-'));
        EXPECT_EQ(below, above);

        texts.SetLocalTime(false);
        // Page 0 with a total of 1 still prints "(0/1)", so a zero page number alone does not drop
        // the page part.
        texts.PrintPageHeader(u"Alarms", 0, 1, 40, above, header, below);
        EXPECT_EQ(header, u"  Tuesday, March 05, 2024, UT 07:08:09   Alarms (0/1)");
    });
}

TEST_F(PrintTextsTest, HeaderWithTheAlternativeLanguageUsesTheLabels)
{
    language.SetUseAltLanguage(1);
    // The label before the time comes from this caption in place of the built-in "LT". The
    // alternative language also changes the layout: a year-first date, no weekday, and the title
    // after two spaces instead of three.
    mainFrame.captions[10602] = u"LTA";
    PrintTexts texts = MakeTexts();
    std::u16string above, header, below;
    texts.PrintPageHeader(u"Log", 3, 4, 0, above, header, below);
    EXPECT_EQ(header, u"  2024-03-05 LTA 08:08:09  Log (3/4)");
    EXPECT_EQ(above.size(), 111u);
}

TEST_F(PrintTextsTest, PrinterFonts)
{
    struct Case {
        int mode;
        bool wide;
        int32_t dpi;
        int32_t height;
        int32_t width;
    };
    // Sizes are given for 600 dpi and scale with the resolution: height 100 becomes 50 at 300 dpi,
    // and width 31 becomes 31 * 300 / 600 = 15.5, so 16. At 600 dpi the mode moves the width by
    // one either way (30, 31, 29) and the wide form takes 36. A resolution of 0 gives a font of
    // size 0.
    const Case cases[] = {
        {0, false, 600, 100, 30}, {0, true, 600, 100, 36}, {1, false, 600, 100, 31},
        {2, false, 600, 100, 29}, {1, false, 300, 50, 16}, // 15.5 rounds up
        {0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10000 + c.dpi);
        // The mode has to be in the settings before the texts are built, as the fixture's settings
        // are shared by all passes of the loop.
        settings.displayTagNameChannelNrMode = c.mode;
        const PrintTexts texts = MakeTexts();
        platform::LogFont normal{}, bold{};
        texts.CreatePrintFonts(normal, bold, c.dpi, c.dpi, c.wide);
        EXPECT_EQ(normal.height, c.height);
        EXPECT_EQ(normal.width, c.width);
        EXPECT_EQ(normal.weight, 400);
        EXPECT_EQ(bold.weight, 700);
        EXPECT_EQ(bold.width, c.width);
        EXPECT_EQ(std::u16string(normal.faceName), u"Courier New");
        EXPECT_EQ(normal.charSet, platform::kDefaultCharSet);
        EXPECT_EQ(normal.pitchAndFamily, 49);
    }
}

TEST_F(PrintTextsTest, PrinterFontsWithTheAlternativeLanguageButNoFace)
{
    language.SetUseAltLanguage(1);
    const PrintTexts texts = MakeTexts();
    platform::LogFont normal{}, bold{};
    texts.CreatePrintFonts(normal, bold, 600, 600, false);
    // No face was set for the alternative language, so the printer font falls back to the usual
    // one instead of carrying an empty name.
    EXPECT_EQ(std::u16string(bold.faceName), u"Courier New");
}

TEST_F(PrintTextsTest, MulDivRoundsHalfAwayFromZero)
{
    // The result is a * b / c, with halves moving away from zero whatever operand carries the
    // sign: 9300 / 600 = 15.5 gives 16, and its negative gives -16. Below a half it rounds down,
    // 70 / 3 = 23.33 to 23. A zero divisor gives -1, and so does a quotient beyond 32 bits:
    // 0x7FFFFFFF * 4 / 2 is 4294967294.
    EXPECT_EQ(PrintTexts::MulDiv(31, 300, 600), 16);
    EXPECT_EQ(PrintTexts::MulDiv(-31, 300, 600), -16);
    EXPECT_EQ(PrintTexts::MulDiv(31, 300, -600), -16);
    EXPECT_EQ(PrintTexts::MulDiv(29, 300, 600), 15); // 14.5
    EXPECT_EQ(PrintTexts::MulDiv(10, 7, 3), 23);
    EXPECT_EQ(PrintTexts::MulDiv(5, 5, 0), -1);
    EXPECT_EQ(PrintTexts::MulDiv(0x7FFFFFFF, 4, 2), -1);
}

TEST_F(PrintTextsTest, ListFontSizeFollowsLogPixels)
{
    struct Case {
        int32_t logPixels;
        bool large;
        int32_t tenths;
    };
    // The expected tenths fit 30 * 6 = 180 up to 110 log pixels and 30 * 5 = 150 above; without
    // the large form 29 takes the place of 30, giving 174 and 145. The cases 110 and 111 stand on
    // either side of the change.
    const Case cases[] = {{120, true, 150}, {96, true, 180}, {96, false, 174}, {110, true, 180}, {111, false, 145}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logPixels);
        // The fake keeps its requests from one pass to the next, so without clearing them the
        // count of 1 below would fail from the second case on.
        fonts.pointRequests.clear();
        PrintTexts texts = MakeTexts();
        texts.SetLogPixels(c.logPixels);
        platform::LogFont font{};
        ASSERT_TRUE(texts.CreateListFont(font, 30, false, c.large));
        ASSERT_EQ(fonts.pointRequests.size(), 1u);
        EXPECT_EQ(fonts.pointRequests[0].tenths, c.tenths);
        EXPECT_EQ(fonts.pointRequests[0].face, u"Arial");
    }
    EXPECT_TRUE(fonts.indirect.empty()); // neither bold nor the alternative face
}

TEST_F(PrintTextsTest, BoldListFontIsRebuiltHeavyAndUpright)
{
    PrintTexts texts = MakeTexts();
    platform::LogFont font{};
    ASSERT_TRUE(texts.CreateListFont(font, 30, true, false));
    // Bold takes two steps: the font is first requested by point size, then created again from a
    // changed record. The caller must get the changed record back, which the last comparison
    // checks.
    ASSERT_EQ(fonts.indirect.size(), 1u);
    EXPECT_EQ(fonts.indirect[0].weight, 900);
    EXPECT_EQ(fonts.indirect[0].italic, 0);
    EXPECT_EQ(font, fonts.indirect[0]);
}

TEST_F(PrintTextsTest, DialogFontRebuildsForItalic)
{
    PrintTexts texts = MakeTexts();
    platform::LogFont font{};
    // The third argument asks for bold and the fourth for italic. Italic alone forces the rebuild
    // too, but leaves the weight at 400.
    ASSERT_TRUE(texts.CreateDialogFont(font, 85, false, true));
    ASSERT_EQ(fonts.pointRequests.size(), 1u);
    EXPECT_EQ(fonts.pointRequests[0].tenths, 85);
    ASSERT_EQ(fonts.indirect.size(), 1u);
    EXPECT_EQ(fonts.indirect[0].italic, 1);
    EXPECT_EQ(fonts.indirect[0].weight, 400);

    // With the face missing the point request fails, and the call must stop there. Bold is asked
    // for, so going on would have added a second rebuild; the count stays at the 1 left by the
    // first call.
    fonts.missingFaces[u"Arial"] = true;
    EXPECT_FALSE(texts.CreateDialogFont(font, 85, true, false));
    EXPECT_EQ(fonts.indirect.size(), 1u);
}

TEST_F(PrintTextsTest, TimeTextsByKindAndVariant)
{
    struct Case {
        // Kind 0 is the time, 1 the date, 2 both, 3 the labelled date and time, and 4 the label
        // alone, which ignores the variant. For the other kinds a variant outside the table's
        // forms gives an empty text, as does the unknown kind 5.
        int32_t kind;
        int32_t variant;
        std::u16string text;
    };
    // Local time (CET): 08:08:09.
    const Case cases[] = {
        {0, 0, u"08:08:09"},
        {0, 1, u"08:08"},
        {0, 2, u""},
        {1, 0, u"24-03-05"},
        {1, 1, u"05/03/24"},
        {1, 2, u"05/03/2024"},
        {1, 3, u"03/05/24"},
        {1, 4, u"03/05/2024"},
        {1, 5, u"March 05, 2024"},
        {1, 6, u"Tuesday, March 05, 2024"},
        {1, 9, u""},
        {2, 0, u"08:08:09 24-03-05"},
        {2, 1, u""},
        {3, 0, u"LT 05.03.2024 08:08"},
        {3, 1, u""},
        {4, 0, u"LT"},
        {4, 7, u"LT"},
        {5, 0, u""},
    };
    PrintTexts texts = MakeTexts();
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind * 100 + c.variant);
            EXPECT_EQ(texts.FormatDateTime(c.kind, c.variant), c.text);
        }
    });
    texts.SetLocalTime(false);
    EXPECT_EQ(texts.FormatDateTime(0, 0), u"07:08:09");
    EXPECT_EQ(texts.FormatDateTime(3, 0), u"UT 05.03.2024 07:08");
}

class PrintTextsReplayTest : public RoleMethodsFixture {
protected:
    // With local time equal to UTC, the replay test's expected readings can be taken straight from
    // the UTC moments.
    TestSupport::TimeZoneGuard zone{"UTC0"};
    StationSettings settings;
    servercalls_test::QuietLanguage quietLanguage;
    LanguageSettings& language = quietLanguage.language;
    FakeMainFrame mainFrame;
    servercalls_test::UnwatchedServices unwatched;
    StationPermissions permissions{settings, nullptr};

    // The texts over the started connection, with its replay state.
    struct TextsOverTheConnection {
        // Nested in the fixture so that it can reach the protected members. It binds to the
        // fixture's connection, settings and fakes, so it must not outlive the test.
        explicit TextsOverTheConnection(PrintTextsReplayTest& test)
            : serverCalls(test.settings,
                          ServerCallWrappers::Services{*test.connection, test.mainFrame, test.unwatched.easPanel,
                                                       test.unwatched.panelPc, test.permissions})
            , texts(test.settings,
                    PrintTexts::Services{test.language, test.mainFrame, test.unwatched.fonts, serverCalls, &clock})
        {}

        // The order of these members matters: texts is built from serverCalls and from the address
        // of clock, so both are declared before it and destroyed after it.
        ServerCallWrappers serverCalls;
        const servercalls_test::FixedClock clock{kNowMs};
        PrintTexts texts;
    };
};

TEST_F(PrintTextsReplayTest, ReplayTimeWithItsPrefix)
{
    Start({1});
    TextsOverTheConnection replay(*this);
    PrintTexts& texts = replay.texts;
    EXPECT_EQ(texts.FormatDateTime(0, 0), u"07:08:09");
    EXPECT_EQ(texts.FormatDateTime(1, 9), u"");

    // 2024-01-01 12:34:56 UTC as the replay position, then replay on.
    ASSERT_TRUE(connection->SetReplayTime(1, 1704112496000));
    ASSERT_TRUE(connection->ForceCommand(28, 1, 0));
    EXPECT_EQ(texts.FormatDateTime(0, 0), u"(R) 12:34:56");
    // The replay prefix is added even when the variant is unknown and the text itself is empty.
    EXPECT_EQ(texts.FormatDateTime(1, 9), u"(R) ");
    EXPECT_EQ(texts.FormatDateTime(4, 0), u"(R) LT");
    // Several texts were formatted after the switch to replay, yet the main frame is told of the
    // change once.
    EXPECT_EQ(mainFrame.detailsChanges.size(), 1u);
}

// A replayed file recorded in this PC's zone reads as the player shows it;
// one recorded in another zone is read in the PC's, and the status bar's
// text names that zone. Each zone a case: the simulator in process records
// its own files in it.
TEST_F(PrintTextsReplayTest, AFileFromAnotherZoneNamesThePcsZone)
{
    struct Case {
        const char* zone;
        const char16_t* ownFile;
        const char16_t* otherFile;
    };
    // The moment is 2024-01-01 00:00 UTC, so the readings are the zones' January offsets: 0, one
    // hour, and 5:45. The suffix repeats that offset, with no sign for zero and with minutes only
    // where there are some.
    const Case cases[] = {
        {"UTC", u"(R) LT 01.01.2024 00:00", u"(R) LT 01.01.2024 00:00  TZ:0"},
        {"Europe/Berlin", u"(R) LT 01.01.2024 01:00", u"(R) LT 01.01.2024 01:00  TZ:+1"},
        {"Asia/Kathmandu", u"(R) LT 01.01.2024 05:45", u"(R) LT 01.01.2024 05:45  TZ:+5:45"},
    };
    std::string error;
    ASSERT_TRUE(Server(1).LoadConfigurationText(R"([paths]
8 = \\ioserver\REPLAYLOG

[replay file GMT_OWN.QOR]
start = 1704067200000
end = 1704070800000

[replay file GMT_OTHER.QOR]
start = 1704067200000
end = 1704070800000
bias = -120
)",
                                                error))
        << error;
    Start({1});
    TextsOverTheConnection replay(*this);
    PrintTexts& texts = replay.texts;
    texts.SetLocalTime(true);
    ASSERT_TRUE(connection->ForceCommand(30, 1, 0));
    ASSERT_TRUE(connection->SetReplayTime(1, 1704067200000));
    ASSERT_TRUE(connection->ForceCommand(28, 1, 0));
    for (const Case& c : cases) {
        // The guard lasts for one pass while texts and connection live on, so the zone has to be
        // looked up when a text is formatted, not when the object is built.
        TestSupport::TimeZoneGuard guard(c.zone);
        ASSERT_TRUE(connection->SetReplayServerSingleFile(u"\\\\ioserver\\REPLAYLOG\\GMT_OWN.QOR"));
        EXPECT_EQ(texts.FormatDateTime(3, 0), c.ownFile) << c.zone;
        ASSERT_TRUE(connection->SetReplayServerSingleFile(u"\\\\ioserver\\REPLAYLOG\\GMT_OTHER.QOR"));
        EXPECT_EQ(texts.FormatDateTime(3, 0), c.otherFile) << c.zone;
        // In universal time both read alike, whatever the file's zone.
        texts.SetLocalTime(false);
        // The file from the other zone is still selected here, which shows that the TZ suffix
        // belongs to local time only.
        EXPECT_EQ(texts.FormatDateTime(3, 0), u"(R) UT 01.01.2024 00:00") << c.zone;
        // The texts outlive the pass, and the next case expects local readings again.
        texts.SetLocalTime(true);
    }
}

} // namespace
