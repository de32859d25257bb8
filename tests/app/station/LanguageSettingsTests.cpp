/*
 * Checks how LanguageSettings combines the server's job message with the station's INI choice to
 * settle the language in use, and how it fetches the alternative font. A test serves a
 * configuration to the simulated server, calls CheckLanguageJobMessage or LoadAltLanguageFont,
 * then compares the server's call log, the fake main frame's records and the dictionary with what
 * it expects. In a job message check the alternative language needs both the server's permission
 * and a 1 in the INI. The fakes keep recording throughout a test, so view calls have to be taken
 * between checks.
 */
#include "app/station/LanguageSettings.h"

#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "app/FakeMainFrame.h"
#include "app/desktop/IShellFonts.h"
#include "app/station/StationIni.h"
#include "connection/IoMethodTable.h"
#include "connection/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records what is asked of it before answering, so a test can see the size and face even when
// canMake is false and the creation fails.
class LanguageShellFonts : public IShellFonts {
public:
    bool canMake = true;
    std::vector<std::pair<int32_t, std::u16string>> pointFonts;

    bool CreatePointFont(int32_t pointSizeTenths, std::u16string_view faceName, platform::LogFont& font) override
    {
        pointFonts.emplace_back(pointSizeTenths, std::u16string(faceName));
        font = platform::LogFont{};
        return canMake;
    }
    bool CreateFontIndirect(const platform::LogFont&) override { return canMake; }
};

// Here altLanguage is the server's permission, not the language in use. Cabins count from 1 in
// this text but from 0 in the main frame, so cabin 1 lands in cabinTexts[0] and cabin 24 in
// cabinTexts[23].
std::string JobMessageText(int altLanguage, int cabinTexts)
{
    return "[job message]\ncolour = 49152\nname = MV Demo Star\ncabin 1 = Chief engineer\ncabin 24 = Cadet\n"
           "altlanguage = "
        + std::to_string(altLanguage) + "\ncabintexts = " + std::to_string(cabinTexts) + "\n";
}

// The charset is deliberately too large for a byte: 257 is 0x101, so 1 is left of it in the font
// record.
constexpr const char* kFontText = "[font]\nweight = 700\nheight = 160\ncharset = 257\noutprecision = 3\n"
                                  "clipprecision = 2\nquality = 5\npitchandfamily = 34\nface = Liberation Sans\n";

// LanguageSettings works on the other members, so it is declared last and destroyed first.
class LanguageSettingsTest : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the folder, the simulated server and the
        // connection used below belong to it.
        ServerConnectionFixture::SetUp();
        ini = std::make_unique<StationIni>(folder, "PC1", 1);
        language = std::make_unique<LanguageSettings>(
            LanguageSettings::Services{*ini, *connection, mainFrame, fonts, dictionary});
        // The default answer permits the alternative language. Nothing is asked yet; each test
        // makes its own first check.
        Serve(JobMessageText(1, 0) + kFontText);
        Start({1});
    }

    void Serve(const std::string& configuration)
    {
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText(configuration, error)) << error;
    }

    // Counts over the whole log, which no test of this fixture clears, so expected numbers add up
    // from the start of the test.
    int CallsOf(int32_t position)
    {
        const auto log = Server(1).CallLog();
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const auto& call) { return call.position == position; }));
    }

    // The use-alternative-language value the last job-message request carried.
    int32_t LastJobMessageArgument()
    {
        // Each matching call overwrites the value, so the last one wins; -1 means that no request
        // of the right size was logged.
        int32_t sent = -1;
        for (const auto& call : Server(1).CallLog()) {
            if (call.position == IoPosition::GetJobMessageList && call.request.size() == sizeof(sent))
                std::memcpy(&sent, call.request.data(), sizeof(sent));
        }
        return sent;
    }

    std::vector<std::string> TakeViewCalls()
    {
        // The copy has to be taken before the record is cleared. Afterwards the next call returns
        // just what happened since this one.
        std::vector<std::string> calls = mainFrame.ViewCalls();
        mainFrame.calls.clear();
        return calls;
    }

    FakeMainFrame mainFrame;
    LanguageShellFonts fonts;
    Drawing::Dictionary dictionary;
    std::unique_ptr<StationIni> ini;
    std::unique_ptr<LanguageSettings> language;
};

using Calls = std::vector<std::string>;

TEST_F(LanguageSettingsTest, APermittedLanguageIsTheStationsChoiceAndSwitchesEverything)
{
    ASSERT_TRUE(ini->WriteProfileInt("Settings", "USEALTLANGUAGE", 1));
    language->CheckLanguageJobMessage(true);
    // The request carries the language in use at the moment of asking. That is still 0 here, and
    // the switch follows from the answer; the second check below therefore sends 1.
    EXPECT_EQ(LastJobMessageArgument(), 0);
    EXPECT_EQ(language->UseAltLanguage(), 1);
    EXPECT_EQ(TakeViewCalls(), (Calls{"refresh", "texts", "apply 1"}));
    EXPECT_EQ(dictionary.GetCurrentLanguage(), 1);
    EXPECT_EQ(mainFrame.jobName, u"MV Demo Star");
    EXPECT_EQ(mainFrame.cabinTexts[0], u"Chief engineer");
    EXPECT_EQ(mainFrame.cabinTexts[23], u"Cadet");
    EXPECT_EQ(language->GetJobMessage().colour, 49152);

    // Nothing changed: the texts are stored again, nothing is refreshed.
    language->CheckLanguageJobMessage(false);
    EXPECT_EQ(LastJobMessageArgument(), 1);
    EXPECT_TRUE(TakeViewCalls().empty());
    EXPECT_EQ(mainFrame.jobName, u"MV Demo Star");
}

TEST_F(LanguageSettingsTest, ThePagesReadsAreToldEachLanguageInUse)
{
    std::vector<int32_t> told;
    // Replaces the fixture's object by one with the optional last service, a callback that
    // receives the language number. SetUp leaves that service out.
    language = std::make_unique<LanguageSettings>(LanguageSettings::Services{
        *ini, *connection, mainFrame, fonts, dictionary, [&told](int32_t use) { told.push_back(use); }});
    language->SetUseAltLanguage(0);
    ASSERT_TRUE(ini->WriteProfileInt("Settings", "USEALTLANGUAGE", 1));
    language->CheckLanguageJobMessage(true);
    EXPECT_EQ(told, (std::vector<int32_t>{0, 1}));
    // The server no longer permits it: back to the main language.
    Serve(JobMessageText(0, 0) + kFontText);
    // No force is needed, since the permission itself went from 1 to 0. The INI still holds 1, so
    // the final 0 comes from the server's answer alone.
    language->CheckLanguageJobMessage(false);
    EXPECT_EQ(told, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(LanguageSettingsTest, AFailedJobMessageMeansTheMainLanguageAndAMagentaJobName)
{
    // The answer carries the EAS function, the patrol count-down and the
    // text pages' lists too: a failed call takes none of them away.
    Serve(JobMessageText(1, 1) + "countdown = 1\nlastpages = 1\n" + kFontText);
    ASSERT_TRUE(ini->WriteProfileInt("Settings", "USEALTLANGUAGE", 1));
    language->CheckLanguageJobMessage(true);
    ASSERT_EQ(language->UseAltLanguage(), 1);
    // A copy, not a reference: the failing checks below change the held message, and this one must
    // stay as the server answered it.
    const JobMessageList answered = language->GetJobMessage();
    ASSERT_EQ(answered.attendanceCountdownShown, 1);
    TakeViewCalls();

    // The first failure switches from 1 to 0 and so refreshes, reloads the texts and applies 0.
    // The second finds the main language already in use and must leave the view alone.
    for (int failed = 0; failed < 2; ++failed) {
        SCOPED_TRACE(failed);
        Server(1).SetForcedStatus(IoPosition::GetJobMessageList, 5, IoServerSimulator::ForcedMode::AfterApplying);
        language->CheckLanguageJobMessage(false);
        EXPECT_EQ(language->UseAltLanguage(), 0);
        EXPECT_EQ(TakeViewCalls(), failed == 0 ? (Calls{"refresh", "texts", "apply 0"}) : Calls{});
        EXPECT_EQ(dictionary.GetCurrentLanguage(), 0);
        // Just two fields may differ from the last good answer: the colour, with red and blue full
        // and green zero, and the permission. Comparing the whole record bytewise catches a
        // failure that wipes any other field.
        JobMessageList expected = answered;
        expected.colour = 0x00FF00FF;
        expected.alternativeLanguage = 0;
        EXPECT_EQ(std::memcmp(&language->GetJobMessage(), &expected, sizeof(expected)), 0);
        EXPECT_TRUE(language->IsEasFunctionAvailable());
        EXPECT_TRUE(language->AreLastPagesAvailable());
        EXPECT_EQ(mainFrame.jobName, u"MV Demo Star");
        EXPECT_EQ(mainFrame.cabinTexts[0], u"Chief engineer");
        // The station's choice stays for when the server answers again.
        EXPECT_EQ(*ini->GetProfileIntNoWrite("Settings", "USEALTLANGUAGE"), 1);
    }

    Server(1).ClearForcedStatus(IoPosition::GetJobMessageList);
    // The failure left the held permission at 0, so the answer's 1 counts as a change. That is why
    // the INI is read again without force and the station's choice of 1 returns.
    language->CheckLanguageJobMessage(false);
    EXPECT_EQ(language->UseAltLanguage(), 1);
    EXPECT_EQ(language->GetJobMessage().colour, 49152);
}

TEST_F(LanguageSettingsTest, WhatEachChangeOfTheJobMessageRefreshes)
{
    // One server answer and INI value, with the state expected after the check.
    struct Step {
        int altLanguage;
        int cabinTexts;
        int iniValue;
        bool force;
        int32_t useAltLanguage;
        Calls viewCalls;
    };
    // The order matters, because each step is judged against the state the one before left. For
    // example, the INI changes to 1 in the fourth step without effect, and the forced fifth step
    // picks it up. In the last step the permission goes from 0 to 1, so the same INI value is read
    // without force.
    const Step steps[] = {
        // Permitted, but the station chose the main language.
        {1, 0, 0, false, 0, {}},
        {1, 1, 0, false, 0, {"refresh"}},
        {1, 1, 0, false, 0, {}},
        // The station's choice is read only when the permission changes, or by force.
        {1, 1, 1, false, 0, {}},
        {1, 1, 1, true, 1, {"refresh", "texts", "apply 1"}},
        // Forced without any change still refreshes the bars.
        {1, 1, 1, true, 1, {"refresh"}},
        // No longer permitted: the INI is not read.
        {0, 1, 1, false, 0, {"refresh", "texts", "apply 0"}},
        {0, 0, 1, false, 0, {"refresh"}},
        {0, 0, 1, true, 0, {"refresh"}},
        {1, 0, 1, false, 1, {"refresh", "texts", "apply 1"}},
    };
    // The first steps apply no language, so the dictionary must already stand at 0 for their
    // comparison to hold.
    dictionary.SetCurrentLanguage(0);
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        Serve(JobMessageText(step.altLanguage, step.cabinTexts));
        ASSERT_TRUE(ini->WriteProfileInt("Settings", "USEALTLANGUAGE", step.iniValue));
        language->CheckLanguageJobMessage(step.force);
        EXPECT_EQ(language->UseAltLanguage(), step.useAltLanguage);
        EXPECT_EQ(TakeViewCalls(), step.viewCalls);
        EXPECT_EQ(dictionary.GetCurrentLanguage(), step.useAltLanguage);
        // The check must not write its result back: the INI keeps the station's choice even in
        // steps where the language in use differs from it.
        EXPECT_EQ(*ini->GetProfileIntNoWrite("Settings", "USEALTLANGUAGE"), step.iniValue);
    }
}

// The server's word that it keeps the last-alarm and report pages travels in
// the job message's own byte.
TEST_F(LanguageSettingsTest, TheLastPagesComeWithTheJobMessage)
{
    // The default text has no lastpages line, which must read as not available.
    language->CheckLanguageJobMessage(true);
    EXPECT_FALSE(language->AreLastPagesAvailable());
    Serve(JobMessageText(1, 0) + "lastpages = 1\n");
    // An unforced check with an unchanged language still has to take over the rest of the answer.
    language->CheckLanguageJobMessage(false);
    EXPECT_TRUE(language->AreLastPagesAvailable());
    EXPECT_FALSE(language->IsEasFunctionAvailable());
    EXPECT_EQ(language->GetJobMessage().lastPagesAvailable, 1);
}

TEST_F(LanguageSettingsTest, TheFontIsAskedForOnlyWhileTheAlternativeLanguageIsInUseOrByForce)
{
    // With the main language in use and no force, not even a request may go out.
    language->LoadAltLanguageFont(false);
    EXPECT_EQ(CallsOf(IoPosition::GetAltFontData), 0);
    EXPECT_TRUE(mainFrame.calls.empty());

    // Force asks although the main language is still in use, and the face name is taken over as
    // well.
    language->LoadAltLanguageFont(true);
    EXPECT_EQ(CallsOf(IoPosition::GetAltFontData), 1);
    EXPECT_EQ(language->AltFaceName(), u"Liberation Sans");
}

TEST_F(LanguageSettingsTest, ANewFontIsMadeOnceAndAnUnchangedOneRefreshesNothing)
{
    // Puts the alternative language in use directly, without a job message, so that the unforced
    // load asks the server.
    language->SetUseAltLanguage(1);
    language->LoadAltLanguageFont(false);
    const platform::LogFont& font = language->AltLogFont();
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.height, 160);
    EXPECT_EQ(font.charSet, 1); // the low byte of 257
    EXPECT_EQ(font.outPrecision, 3);
    EXPECT_EQ(font.clipPrecision, 2);
    EXPECT_EQ(font.quality, 5);
    EXPECT_EQ(font.pitchAndFamily, 34);
    EXPECT_EQ(std::u16string(font.faceName), u"Liberation Sans");
    // The height goes to the font maker unchanged as tenths of a point, so 160 asks for 16 points.
    EXPECT_EQ(fonts.pointFonts, (std::vector<std::pair<int32_t, std::u16string>>{{160, u"Liberation Sans"}}));
    EXPECT_EQ(language->AltFaceName(), u"Liberation Sans");
    EXPECT_EQ(TakeViewCalls(), Calls{"refresh"});

    language->LoadAltLanguageFont(false);
    language->LoadAltLanguageFont(true);
    // One request from the first load and two from these. Force affects whether the server is
    // asked, not whether an equal answer makes a new font.
    EXPECT_EQ(CallsOf(IoPosition::GetAltFontData), 3);
    EXPECT_EQ(fonts.pointFonts.size(), 1u);
    EXPECT_TRUE(TakeViewCalls().empty());

    Server(1).SetForcedStatus(IoPosition::GetAltFontData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    // This request fails, and the font made before has to remain with its name and without a
    // refresh.
    language->LoadAltLanguageFont(false);
    EXPECT_EQ(language->AltLogFont().weight, 700);
    EXPECT_EQ(language->AltFaceName(), u"Liberation Sans");
    EXPECT_TRUE(TakeViewCalls().empty());
}

TEST_F(LanguageSettingsTest, AFaceThatCannotBeMadeLeavesTheFaceNameEmpty)
{
    // The second face line replaces the one in kFontText. Its 40 characters are cut to the first
    // 31, which drops the final " in total".
    Serve(std::string(kFontText) + "face = A face name of forty characters in total\n");
    language->SetUseAltLanguage(1);
    fonts.canMake = false;
    language->LoadAltLanguageFont(false);
    EXPECT_EQ(std::u16string(language->AltLogFont().faceName), u"A face name of forty characters");
    ASSERT_EQ(fonts.pointFonts.size(), 1u);
    EXPECT_EQ(fonts.pointFonts[0].second, u"A face name of forty characters");
    // AltFaceName stands for a font that could be made, so it is empty although the font record
    // keeps the cut name. The view is refreshed all the same.
    EXPECT_EQ(language->AltFaceName(), u"");
    EXPECT_EQ(TakeViewCalls(), Calls{"refresh"});
}

} // namespace
