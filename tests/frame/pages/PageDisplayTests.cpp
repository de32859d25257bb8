/*
 * Checks how a page number becomes an opened file: the server's answer gives a status and a name,
 * the name is confined to the page folder, a missing file is looked for in the template folder,
 * and the result is opened or reported. The first tests cover the static name, path and alarm page
 * rules without a fixture. The others build a display over a temporary folder tree and a fake
 * whose callbacks answer from a table and record opens, warnings and log lines. PageCommandTest
 * adds the built-in pages, command line switches, local page list and start page on top of the
 * same folders.
 */
#include "frame/pages/PageDisplay.h"

#include "app/station/ITextItems.h"

#include "frame/PageDisplayFake.h"
#include "frame/pages/IStartPageRetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Converts by way of a path, so names from the server can be printed in traces and compared with
// ordinary strings.
std::string Narrow(const std::u16string& text) { return fs::path(text).string(); }

// An extension with nothing in front of it is no name, and two characters are too few, while three
// pass even without an extension. Validity says nothing about the format: P.VEMX is a valid name
// but, as the upper-case check at the end shows, not a current-format one.
TEST(PageDisplayNameTest, FileNameValidity)
{
    const struct {
        const char16_t* name;
        bool valid;
    } cases[] = {
        {u"a.vemx", true}, {u".vemx", false}, {u"ab", false},           {u"abc", true},
        {u"P.VEMX", true}, {u"", false},      {u"Overview.vemx", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.name));
        EXPECT_EQ(PageDisplay::IsValidFileName(test.name), test.valid);
    }
    // Only the exact lower-case extension is the current format.
    EXPECT_TRUE(PageDisplay::IsCurrentFormat(u"a.vemx"));
    EXPECT_FALSE(PageDisplay::IsCurrentFormat(u"a.VEMX"));
}

// Backslashes count as separators and single dots drop out, so Engine\Cooling.vemx ends up in the
// Engine subfolder. Any double dot is refused, even where the result would still lie inside.
// Absolute names must lie below the folder by whole path parts: MIMICSX begins with the same
// letters as MIMICS but is another folder.
TEST(PageDisplayNameTest, NamesFromTheServerStayInThePageFolder)
{
    const fs::path folder = "/srv/root/SETUP/MIMICS";
    const struct {
        const char16_t* name;
        std::optional<const char*> path;
    } cases[] = {
        {u"Overview.vemx", "/srv/root/SETUP/MIMICS/Overview.vemx"},
        {u"Engine\\Cooling.vemx", "/srv/root/SETUP/MIMICS/Engine/Cooling.vemx"},
        {u"./Engine/./Cooling.vemx", "/srv/root/SETUP/MIMICS/Engine/Cooling.vemx"},
        {u"/srv/root/SETUP/MIMICS/Alarms.vemx", "/srv/root/SETUP/MIMICS/Alarms.vemx"},
        {u"../secret.vemx", std::nullopt},
        {u"..\\..\\etc\\passwd", std::nullopt},
        {u"Engine/../../x.vemx", std::nullopt},
        {u"Engine/../Overview.vemx", std::nullopt}, // no climbing at all
        {u"/etc/passwd", std::nullopt},
        {u"\\etc\\passwd", std::nullopt},
        {u"/srv/root/SETUP/MIMICS", std::nullopt}, // the folder itself
        {u"/srv/root/SETUP/MIMICSX/a.vemx", std::nullopt},
        {u"", std::nullopt},
        {u".", std::nullopt},
        {u"Engine/", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.name));
        const std::optional<fs::path> path = PageDisplay::ConfinedPagePath(folder, test.name);
        // An assertion and not an expectation, because the comparison below reads both optionals
        // and needs them to agree on having a value.
        ASSERT_EQ(path.has_value(), test.path.has_value());
        if (path) {
            EXPECT_EQ(path->generic_string(), *test.path);
        }
    }
}

// The parts from SETUP up to, but not including, MIMICS give way to Template, so a Site folder in
// between disappears too. Both names match in any letter case, and the second keeps its own
// spelling. If either part is absent the result is an empty path, meaning there is no template to
// look for.
TEST(PageDisplayNameTest, TemplateFolderReplacesTheSetupPart)
{
    const struct {
        const char* path;
        const char* templatePath;
    } cases[] = {
        {"/r/SETUP/MIMICS/p.vemx", "/r/Template/MIMICS/p.vemx"},
        {"/r/Setup/Mimics/p.vemx", "/r/Template/Mimics/p.vemx"},
        {"/r/SETUP/Site/MIMICS/sub/p.vemx", "/r/Template/MIMICS/sub/p.vemx"},
        {"/r/MIMICS/p.vemx", ""},
        {"/r/SETUP/p.vemx", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(PageDisplay::TemplatePath(test.path).generic_string(), test.templatePath);
    }
}

// With the keys true, true, false, true, an ordinary page leads to -3, page -3 leads to -4, and
// page -4 leads to -5. From -3 the fourth key decides between -4 and -5; from -4 the third decides
// between -3 and -5. An ordinary page with the last two keys off gives 0, which is no page number.
TEST(PageDisplayAlarmTest, VariantFollowsTheCurrentPageAndTheFourKeys)
{
    const struct {
        int32_t kind;
        bool active;
        AlarmPageSettings settings;
        int32_t page;
    } cases[] = {
        {-3, true, {true, true, false, true}, -4},   {-3, true, {true, true, false, false}, -5},
        {-4, true, {true, true, true, true}, -3},    {-4, true, {true, true, false, true}, -5},
        {-3, false, {false, true, false, true}, -3}, // no page shown: the kind does not count
        {5, true, {false, true, false, true}, -3},   {5, true, {true, false, false, true}, -4},
        {5, true, {true, true, true, false}, -4},    {5, true, {true, true, false, true}, -3},
        {5, true, {true, true, false, false}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.kind);
        EXPECT_EQ(PageDisplay::ChooseAlarmPage(test.kind, test.active, test.settings), test.page);
    }
}

// A page folder in a scratch root, and a server that answers from a table.
class PageDisplayTest : public ::testing::Test {
protected:
    PageDisplayTest()
    {
        root = fs::temp_directory_path()
            / ("page-display-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // The tree needs both SETUP/MIMICS and Template/MIMICS under one root, since the display
        // derives the second path from the first.
        mimics = root / "SETUP" / "MIMICS";
        fs::create_directories(mimics);
        fs::create_directories(root / "Template" / "MIMICS");
    }
    ~PageDisplayTest() override { fs::remove_all(root); }

    void Touch(const fs::path& path) { std::ofstream(path) << "<ProjectRootElement/>"; }

    // Starts from a cleared fake, so anything a test wants to set on it directly has to be set
    // after this call. The retry object is optional; tests that do not watch start page retries
    // leave it out.
    PageDisplay Make(IStartPageRetry* startRetry = nullptr)
    {
        PageDisplayFake& services = Fake();
        services.getFileName = [this](bool, int32_t page, std::u16string& name, int32_t& kind) {
            kind = page;
            // Answers are used up in order until one is left, and that one repeats from then on. A
            // single answer is thus permanent, while a longer list describes a server that changes
            // between tries. Pages without an answer get status 5.
            auto answer = answers.find(page);
            if (answer == answers.end())
                return 5;
            if (answer->second.empty())
                return 5;
            // Copied out of the list, because the erase below destroys the element it came from.
            const auto [status, text] = answer->second.front();
            if (answer->second.size() > 1)
                answer->second.erase(answer->second.begin());
            name = text;
            return status;
        };
        services.openCurrentFormatPage = [this](const fs::path& path) {
            opened.push_back(path.generic_string());
            return openSucceeds;
        };
        services.showWarning = [this](const std::u16string& text) { warnings.push_back(Narrow(text)); };
        services.logError = [this](const std::string& text) { logs.push_back(text); };
        return PageDisplay(mimics, services.Services(), startRetry);
    }

    // The services of the display made next; a display reads them while it lives.
    PageDisplayFake& Fake()
    {
        // Assigned in place, so the fake keeps its address and a test can still replace callbacks
        // after the display has been made.
        fake = PageDisplayFake{};
        return fake;
    }

    fs::path root;
    fs::path mimics;
    // Keyed by page number; each pair is the status and the file name the server returns with it.
    std::map<int32_t, std::vector<std::pair<int32_t, std::u16string>>> answers;
    std::vector<std::string> opened;
    std::vector<std::string> warnings;
    std::vector<std::string> logs;
    bool openSucceeds = true;
    PageDisplayFake fake;
};

TEST_F(PageDisplayTest, PageNumberOpensTheServersFileInThePageFolder)
{
    Touch(mimics / "Overview.vemx");
    answers[1] = {{0, u"Overview.vemx"}};
    PageDisplay display = Make();
    EXPECT_TRUE(display.DisplayPage(1, false));
    EXPECT_EQ(opened, std::vector<std::string>{(mimics / "Overview.vemx").generic_string()});
    EXPECT_TRUE(warnings.empty());
    // The page asked for is read back through GetLastPage. GetPageNumber stays 0 here, so the two
    // cannot be swapped for each other.
    EXPECT_EQ(display.GetLastPage(), 1);
    EXPECT_EQ(display.GetPageIndex(), 0);
    EXPECT_EQ(display.GetPageNumber(), 0);
}

// The name exists only in the template tree, so the display must first miss it under SETUP/MIMICS
// and then open the file of the same name under Template/MIMICS.
TEST_F(PageDisplayTest, MissingFileFallsBackToTheTemplateFolder)
{
    Touch(root / "Template" / "MIMICS" / "Cooling.vemx");
    answers[2] = {{0, u"Cooling.vemx"}};
    PageDisplay display = Make();
    display.DisplayPage(2, false);
    EXPECT_EQ(opened, std::vector<std::string>{(root / "Template" / "MIMICS" / "Cooling.vemx").generic_string()});
}

// The server answers with status 0 and a well-formed name, so the failure comes from the search on
// disk. Last page and page kind both return to 0 and do not keep the number that failed.
TEST_F(PageDisplayTest, FileInNeitherFolderIsReportedAndClearsThePageState)
{
    answers[3] = {{0, u"Gone.vemx"}};
    PageDisplay display = Make();
    display.DisplayPage(3, false);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(warnings, std::vector<std::string>{"Mimic file couldn't be found on the server"});
    EXPECT_EQ(display.GetLastPage(), 0);
    EXPECT_EQ(display.GetCurrentPageKind(), 0);
}

// A failed page must not move the place from which the cycle steps on. The four cases stop at
// different points: no file on disk, no server, a refused name, and an opener that returns false
// for a file that does exist.
TEST_F(PageDisplayTest, APageThatDoesNotOpenLeavesTheCyclesPlace)
{
    Touch(mimics / "Shown.vemx");
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, std::u16string>> answer;
        bool opens;
    } cases[] = {
        {"in neither folder", {{0, u"Gone.vemx"}}, true},
        {"no server", {{1, u""}}, true},
        {"a name outside the page folders", {{0, u"../x.vemx"}}, true},
        {"the open fails", {{0, u"Shown.vemx"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers[30] = c.answer;
        openSucceeds = c.opens;
        PageDisplay display = Make();
        display.SetPageIndex(4);
        display.DisplayPage(30, false);
        EXPECT_EQ(display.GetPageIndex(), 4);
    }
}

// The target file really exists, so an empty opened list shows that the name was refused and not
// merely that nothing was found. Each of the three names leads to root/outside.vemx: two climb up
// from SETUP/MIMICS and one gives the absolute path.
TEST_F(PageDisplayTest, HostileNamesFromTheServerAreNeverOpened)
{
    // A page file outside the page folders that a climbing name would reach.
    Touch(root / "outside.vemx");
    const std::u16string names[]
        = {u"../../outside.vemx", u"..\\..\\outside.vemx", (root / "outside.vemx").u16string()};
    for (const auto& name : names) {
        SCOPED_TRACE(Narrow(name));
        opened.clear();
        warnings.clear();
        answers[7] = {{0, name}};
        PageDisplay display = Make();
        display.DisplayPage(7, false);
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(warnings.size(), 1u);
    }
}

TEST_F(PageDisplayTest, TimeOutsAreRetriedWithoutALogLine)
{
    Touch(mimics / "Overview.vemx");
    // Two answers with status 1460 and then a good one: the display has to ask three times within
    // one DisplayPage call to get the name, and it writes no log line for the tries that failed.
    answers[1] = {{1460, u""}, {1460, u""}, {0, u"Overview.vemx"}};
    PageDisplay display = Make();
    display.DisplayPage(1, false);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(logs.empty());
}

// Each failing start page call asks for a retry and logs one line, but the warning appears only
// the first time, after which IsPageMessageGiven is true. DisplayPage still returns true in both
// calls, so its result does not tell whether a page was opened.
TEST_F(PageDisplayTest, NoServerEndsTheTriesAndAFailingStartPageWarnsOnce)
{
    answers[1] = {{1, u""}};
    struct CountingRetry : IStartPageRetry {
        void RetryStartPage() override { ++retries; }
        int retries = 0;
    } retry;
    PageDisplay display = Make(&retry);
    // A reference, so the checks below see the count as it is at that moment.
    const int& retries = retry.retries;
    EXPECT_TRUE(display.DisplayPage(1, true));
    EXPECT_TRUE(display.DisplayPage(1, true));
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(logs.size(), 2u);
    EXPECT_TRUE(display.IsPageMessageGiven());
    // Nothing stands between the colon and the comma because the server gave no name with status
    // 1.
    EXPECT_NE(logs.front().find("Error Finding File: , Error: 1"), std::string::npos);
    display.DisplayPage(1, false);
    EXPECT_EQ(retries, 2) << "only a start page is retried";
}

// Page 0 means that no page was asked for, and it is replaced before the server is consulted: the
// name is looked up under kDefaultPage, and that number is remembered as the last page.
TEST_F(PageDisplayTest, NoPageAskedShowsTheDefaultPage)
{
    Touch(mimics / "Default.vemx");
    answers[PageDisplay::kDefaultPage] = {{0, u"Default.vemx"}};
    PageDisplay display = Make();
    display.DisplayPage(0, false);
    EXPECT_EQ(opened, std::vector<std::string>{(mimics / "Default.vemx").generic_string()});
    EXPECT_EQ(display.GetLastPage(), PageDisplay::kDefaultPage);
}

// Both extensions end up in the same opened list, and openSucceeds decides the outcome. A file
// that is found but cannot be opened has its own warning, different from the one for a missing
// file.
TEST_F(PageDisplayTest, OlderFormatPagesOpenAndFailedOpensWarn)
{
    Touch(mimics / "Old.lxp");
    Touch(mimics / "New.vemx");
    answers[4] = {{0, u"Old.lxp"}};
    answers[5] = {{0, u"New.vemx"}};
    PageDisplay display = Make();
    display.DisplayPage(4, false);
    EXPECT_EQ(opened, std::vector<std::string>{(mimics / "Old.lxp").generic_string()});
    EXPECT_TRUE(warnings.empty());
    openSucceeds = false;
    display.DisplayPage(5, false);
    EXPECT_EQ(warnings, std::vector<std::string>{"Error opening file."});
}

// When the function is not offered, the page is dropped without a warning although its file
// exists. Both page numbers follow the same rule, and IsEasPageShown turns true only with the page
// really opened.
TEST_F(PageDisplayTest, EasPagesOpenOnlyWhileTheServerOffersTheFunction)
{
    Touch(mimics / "Eas.vemx");
    for (const bool offered : {false, true}) {
        for (const int32_t page : {PageDisplay::kEasPage, PageDisplay::kEasCabinPage}) {
            SCOPED_TRACE(std::to_string(page) + (offered ? " offered" : " not offered"));
            opened.clear();
            answers[page] = {{0, u"Eas.vemx"}};
            PageDisplay display = Make();
            // Set after Make, which clears the fake; set earlier it would be lost.
            fake.easFunctionAvailable = [offered] { return offered; };
            display.DisplayPage(page, false);
            EXPECT_EQ(opened.size(), offered ? 1u : 0u);
            EXPECT_EQ(display.IsEasPageShown(), offered);
            EXPECT_TRUE(warnings.empty());
        }
    }
}

// These pages have warnings of their own in place of the general not-found text. If the server
// names a file, the warning gives the full path that was tried. If it names none, here with status
// 3, the warning gives the page number, the setting that could have named the file and the folder
// searched.
TEST_F(PageDisplayTest, AMissingEasPageNamesWhatIsLookedForAndWhere)
{
    struct Case {
        const char* name;
        std::u16string named;
        std::string warning;
    };
    const Case cases[] = {
        {"the server names a file the station lacks", u"Watch.vemx",
         "Template file '" + (mimics / "Watch.vemx").string() + "' couldn't be found on this client"},
        {"nobody names one", u"",
         "Template file of the Watch Responsibility System (page -1) couldn't be found on this client: the server "
         "names none and EASMIMICFILENAME is not set (looked for in "
             + mimics.string() + ")"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        warnings.clear();
        answers[PageDisplay::kEasPage] = {{one.named.empty() ? 3 : 0, one.named}};
        PageDisplay display = Make();
        display.DisplayPage(PageDisplay::kEasPage, false);
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(warnings, std::vector<std::string>{one.warning});
    }
}

// The station's texts in the language in use, by id.
class StationTexts : public ITextItems {
public:
    // An unknown id gives an empty string, which the display takes as a text the station does not
    // have.
    std::u16string TextItem(int32_t textId) const override
    {
        const auto found = texts.find(textId);
        return found != texts.end() ? found->second : std::u16string();
    }
    std::map<int32_t, std::u16string> texts;
};

TEST_F(PageDisplayTest, TheMessagesAreTheStationsTextsInTheLanguageInUse)
{
    Touch(mimics / "New.vemx");
    answers[3] = {{0, u"Gone.vemx"}};
    answers[5] = {{0, u"New.vemx"}};
    StationTexts texts;
    texts.texts = {{10841, u"Mimic bestand niet gevonden op de server"}, {10802, u"Fout bij openen bestand."}};
    // This display is made only to fill the fake's callbacks. The one under test is built below
    // from the same services with the station's texts added.
    PageDisplay display = Make();
    PageDisplayServices services = fake.Services();
    services.texts = &texts;
    PageDisplay shown(mimics, services);
    shown.DisplayPage(3, false);
    openSucceeds = false;
    shown.DisplayPage(5, false);
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"Mimic bestand niet gevonden op de server", "Fout bij openen bestand."}));

    // A station without a not-found text shows nothing for it.
    warnings.clear();
    texts.texts.clear();
    shown.DisplayPage(3, false);
    EXPECT_TRUE(warnings.empty());
}

// The opener receives the control settings of the cycle entry that holds the page. For page 19 the
// search leaves the index as it was, so the entry found there can belong to page 18; its number
// must match before its settings count. Without a match the opener gets no control, level 100 and
// lock channel 0.
TEST_F(PageDisplayTest, OpenerIsGivenThePageAndItsCyclePositionsControlSettings)
{
    Touch(mimics / "Tank.lxp");
    Touch(mimics / "Elsewhere.lxp");
    answers[18] = {{0, u"Tank.lxp"}};
    answers[19] = {{0, u"Elsewhere.lxp"}};
    PageDisplay display = Make();
    // Page 18 sits at position 17; page 19 is not in the cycle.
    fake.findNearestPageIndex = [](int32_t page, int32_t& index) {
        if (page == 18)
            index = 17;
    };
    fake.pageCycleEntry = [](int32_t position) {
        PageCycleEntry entry{};
        if (position == 17) {
            entry.number = 18;
            entry.allowControl = 1;
            entry.level = 2;
            entry.lockChannel = 2004;
        }
        return entry;
    };
    display.DisplayPage(18, false);
    EXPECT_EQ(fake.openSettings.page, 18);
    EXPECT_TRUE(fake.openSettings.allowControl);
    EXPECT_EQ(fake.openSettings.level, 2);
    EXPECT_EQ(fake.openSettings.lockChannel, 2004);
    display.DisplayPage(19, false);
    EXPECT_EQ(fake.openSettings.page, 19);
    EXPECT_FALSE(fake.openSettings.allowControl);
    EXPECT_EQ(fake.openSettings.level, 100);
    EXPECT_EQ(fake.openSettings.lockChannel, 0);
}

// The settings are looked up again at each call and not kept from the moment the page was opened.
// The entry is captured by reference, so changes made here reach the display the way an edited
// cycle would. Reading them for the page at position 17 leaves the index at 17.
TEST_F(PageDisplayTest, APagesCycleSettingsAreReadAsTheCycleIsNow)
{
    Touch(mimics / "Tank.lxp");
    answers[18] = {{0, u"Tank.lxp"}};
    PageDisplay display = Make();
    // Page 18 at position 17; the cycle's editor then changes its entry.
    PageCycleEntry entry{};
    entry.number = 18;
    entry.allowControl = 1;
    entry.level = 2;
    fake.findNearestPageIndex = [](int32_t page, int32_t& index) { index = page == 18 ? 17 : 0; };
    fake.pageCycleEntry = [&entry](int32_t position) { return position == 17 ? entry : PageCycleEntry{}; };
    display.DisplayPage(18, false);
    entry.allowControl = 0;
    entry.level = 100;
    entry.lockChannel = 2004;
    const PageOpenSettings now = display.CurrentPageSettings(18);
    EXPECT_EQ(now.page, 18);
    EXPECT_FALSE(now.allowControl);
    EXPECT_EQ(now.level, 100);
    EXPECT_EQ(now.lockChannel, 2004);
    EXPECT_EQ(display.GetPageIndex(), 17);
    // Moved to another position: found there.
    entry.level = 1;
    fake.findNearestPageIndex = [](int32_t page, int32_t& index) { index = page == 18 ? 20 : 0; };
    fake.pageCycleEntry = [&entry](int32_t position) { return position == 20 ? entry : PageCycleEntry{}; };
    EXPECT_EQ(display.CurrentPageSettings(18).level, 1);
    // A page the cycle no longer holds keeps only its number.
    entry.number = 5;
    EXPECT_EQ(display.CurrentPageSettings(18).lockChannel, 0);
}

// A reload can move or drop the page while it stays on screen, so its position is searched again.
// The search gives 0 for a page it does not find, which is also a real position; comparing the
// entry's number is what turns that into -1.
TEST_F(PageDisplayTest, TheShownPagesPositionIsFoundInTheReloadedCycle)
{
    Touch(mimics / "Tank.lxp");
    answers[18] = {{0, u"Tank.lxp"}};
    PageDisplay display = Make();
    std::map<int32_t, int32_t> cycle{{17, 18}};
    fake.findNearestPageIndex = [&cycle](int32_t page, int32_t& index) {
        const auto at = std::find_if(cycle.begin(), cycle.end(), [page](const auto& e) { return e.second == page; });
        index = at != cycle.end() ? at->first : 0;
    };
    fake.pageCycleEntry = [&cycle](int32_t position) {
        PageCycleEntry entry{};
        // Checks for the position first, because the map's index operator would insert an empty
        // entry for a position that is not there.
        entry.number = cycle.count(position) != 0 ? cycle[position] : 0;
        return entry;
    };
    display.DisplayPage(18, false);
    const struct {
        const char* what;
        std::map<int32_t, int32_t> reloaded;
        int32_t position;
    } cases[] = {
        {"as shown", {{17, 18}}, 17},
        {"moved by the reload", {{2, 7}, {20, 18}}, 20},
        {"left out by the reload", {{17, 5}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cycle = c.reloaded;
        EXPECT_EQ(display.ShownPagePosition(), c.position);
    }
}

// Built-in pages and the start switches: which page numbers get asked for.
class PageCommandTest : public PageDisplayTest {
protected:
    // Every page asked for answers its one file.
    PageDisplayFake& Services()
    {
        PageDisplayFake& services = Fake();
        services.getFileName = [this](bool, int32_t page, std::u16string& name, int32_t& kind) {
            kind = page;
            const auto answer = answers.find(page);
            if (answer == answers.end() || answer->second.empty())
                return 5;
            name = answer->second.front().second;
            return 0;
        };
        services.openCurrentFormatPage = [this](const fs::path& path) {
            opened.push_back(path.generic_string());
            return true;
        };
        return services;
    }
    // Every page asked for answers a file of its own.
    void AnswerEveryPage(std::initializer_list<int32_t> pages)
    {
        for (const int32_t page : pages) {
            const std::u16string name = u"P" + fs::path(std::to_string(page < 0 ? -page : page)).u16string()
                + (page < 0 ? u"n.vemx" : u".vemx");
            Touch(mimics / fs::path(name));
            answers[page] = {{0, name}};
        }
    }
    // Drops the folder, which differs per test and process, so that expectations can be written as
    // plain names.
    std::vector<std::string> OpenedNames() const
    {
        std::vector<std::string> names;
        for (const std::string& path : opened)
            names.push_back(fs::path(path).filename().string());
        return names;
    }
};

// Type 0 shows page -3. For types 1 and 3 to 9 the page is the type plus five, made negative: type
// 4 gives -9 and type 9 gives -14. Type 2 does not follow that pattern and shows nothing, and
// neither do types outside the range, such as 10 and -1.
TEST_F(PageCommandTest, PageCommandsShowTheirBuiltInPages)
{
    AnswerEveryPage({-3, -6, -8, -9, -10, -11, -12, -13, -14});
    const struct {
        int32_t type;
        const char* page; // nullptr: nothing shown
    } cases[] = {
        {0, "P3n.vemx"},  {1, "P6n.vemx"},  {2, nullptr},     {3, "P8n.vemx"},  {4, "P9n.vemx"}, {5, "P10n.vemx"},
        {6, "P11n.vemx"}, {7, "P12n.vemx"}, {8, "P13n.vemx"}, {9, "P14n.vemx"}, {10, nullptr},   {-1, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.type);
        opened.clear();
        PageDisplay display = Make();
        display.ExecutePageCommand(test.type);
        if (test.page == nullptr)
            EXPECT_TRUE(opened.empty());
        else
            EXPECT_EQ(OpenedNames(), std::vector<std::string>{test.page});
    }
}

// The wanted group is a request that is used once: ShowGroupPage takes it over as the page's group
// and sets it back to 0. With no group wanted, the remembered one is shown again. Command 1 opens
// the overview, page -6, and clears the remembered group.
TEST_F(PageCommandTest, GroupPageRemembersItsGroupUntilTheOverviewIsAskedFor)
{
    AnswerEveryPage({-6, -7});
    PageDisplay display = Make();
    display.SetWantedGroup(12);
    display.ShowGroupPage();
    EXPECT_EQ(display.GetGroupPageGroup(), 12);
    EXPECT_EQ(display.GetWantedGroup(), 0);
    EXPECT_EQ(OpenedNames().back(), "P7n.vemx");
    // Away on another page, the group command brings the same group back.
    display.SetWantedGroup(0);
    display.ExecutePageCommand(0);
    display.ShowGroupPage();
    EXPECT_EQ(OpenedNames().back(), "P7n.vemx");
    EXPECT_EQ(display.GetGroupPageGroup(), 12);
    // The group overview command forgets it.
    display.ExecutePageCommand(1);
    EXPECT_EQ(OpenedNames().back(), "P6n.vemx");
    EXPECT_EQ(display.GetGroupPageGroup(), 0);
}

// The function buttons 1023, 1024 and 1026 as a server usually assigns them
// (alarm page, group page, channel page).
void PressWithUsualFunctions(PageDisplay& display, int32_t button)
{
    if (button == PageDisplay::kAlarmPageButton)
        display.ShowAlarmPage();
    else if (button == PageDisplay::kGroupPageButton)
        display.ShowGroupPage();
    else if (button == PageDisplay::kChannelPageButton)
        display.ShowBuiltInPage(PageDisplay::kChannelPage);
}

// Switches are found in any letter case and in any order. Most of them press a function button
// through the callback, which then shows the page; GRAPHPAGE shows its page directly and leaves
// the button at 0. Its number counts from one, so 2 means position 1, and an empty position, 0 or
// no number leads to the default page. An equals sign with nothing after it does not count as a
// choice.
TEST_F(PageCommandTest, CommandLineSwitchesChooseTheStartPage)
{
    AnswerEveryPage({-3, -6, -7, -8, -9, 4});
    const struct {
        const char* commandLine;
        bool selected;
        const char* page; // nullptr: nothing shown
        int32_t wantedOrShownGroup;
        int32_t button;
    } cases[] = {
        {"/alarmpage", true, "P3n.vemx", 0, PageDisplay::kAlarmPageButton},
        {"/SCREEN2 /GROUPPAGE=7", true, "P7n.vemx", 7, PageDisplay::kGroupPageButton},
        {"/screen2 /grouppage=12", true, "P7n.vemx", 12, PageDisplay::kGroupPageButton},
        {"/GROUPPAGE=12 /SCREEN3", true, "P7n.vemx", 12, PageDisplay::kGroupPageButton},
        {"/GROUPPAGE", true, "P6n.vemx", 0, PageDisplay::kGroupPageButton},
        {"/GRAPHPAGE=2", true, "P4.vemx", 0, 0},  // position 1 holds page 4
        {"/GRAPHPAGE=9", true, "P8n.vemx", 0, 0}, // an empty position: the default page
        {"/GRAPHPAGE=0", true, "P8n.vemx", 0, 0},
        {"/GRAPHPAGE", true, "P8n.vemx", 0, 0},
        {"/SCREEN1 /GRAPHPAGE=", false, nullptr, 0, 0},
        {"/channelpage", true, "P9n.vemx", 0, PageDisplay::kChannelPageButton},
        {"/DIAGNOSTICPAGE", true, nullptr, 0, PageDisplay::kDiagnosticPageButton},
        {"/SCREEN1", false, nullptr, 0, 0},
        {"noxinput", false, nullptr, 0, 0},
        {"", false, nullptr, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.commandLine);
        opened.clear();
        int32_t button = 0;
        PageDisplayFake& services = Services();
        // The page cycle: position 1 holds page 4.
        services.pageCyclePage = [](int32_t position) { return position == 1 ? 4 : 0; };
        PageDisplay display(mimics, services.Services());
        // The callback works on the display that is still parsing, so a group number from the
        // switch has to be stored before the button is pressed; otherwise GROUPPAGE=7 would open
        // the overview.
        EXPECT_EQ(display.ParseCommandLine(test.commandLine,
                                           [&button, &display](int32_t pressed) {
                                               button = pressed;
                                               PressWithUsualFunctions(display, pressed);
                                           }),
                  test.selected);
        if (test.page == nullptr)
            EXPECT_TRUE(opened.empty());
        else
            EXPECT_EQ(OpenedNames(), std::vector<std::string>{test.page});
        EXPECT_EQ(display.GetGroupPageGroup(), test.wantedOrShownGroup);
        EXPECT_EQ(button, test.button);
    }
}

// The switch is recognised, so the result is true, but no button is pressed. Pressing it would let
// the alarm page choice move on from -3 or -4 to another variant.
TEST_F(PageCommandTest, AlarmSwitchOnAnAlarmPageCountsButShowsNothing)
{
    AnswerEveryPage({-3, -4, -5});
    for (const int32_t kind : {-3, -4}) {
        SCOPED_TRACE(kind);
        PageDisplay display(mimics, Services().Services());
        display.DisplayPage(kind, false);
        // The rest of the test means something only with an alarm page on screen, so it stops here
        // if the page did not open.
        ASSERT_EQ(display.GetCurrentPageKind(), kind);
        opened.clear();
        int32_t button = 0;
        EXPECT_TRUE(display.ParseCommandLine("/ALARMPAGE", [&button](int32_t pressed) { button = pressed; }));
        EXPECT_EQ(button, 0);
        EXPECT_TRUE(opened.empty());
    }
}

// The list is built while the server still answers and holds a page's names for both languages.
// Positions are kept separately, so page 4 at positions 0 and 3 gives two entries, while page 7 is
// left out because the server has no name for it.
TEST_F(PageCommandTest, LocalPageListStandsInWhileThePreferredServerIsAway)
{
    AnswerEveryPage({4, 9});
    Touch(mimics / "P4alt.vemx");
    bool serverAnswers = true;
    PageDisplayFake& services = Services();
    // A copy of the callback, captured by value below. The new callback takes the place of the old
    // one in the fake, so calling it through the fake would make it call itself.
    const auto answer = services.getFileName;
    services.getFileName = [&serverAnswers, answer](bool alt, int32_t page, std::u16string& name, int32_t& kind) {
        if (!serverAnswers)
            return PageDisplay::kStatusNoServer;
        const int32_t status = answer(alt, page, name, kind);
        if (alt && page == 4)
            name = u"P4alt.vemx";
        return status;
    };
    // Page 4 at positions 0 and 3, page 9 at 5, page 7 (no file name) at 6.
    services.pageCyclePage = [](int32_t position) {
        switch (position) {
        case 0:
        case 3:
            return 4;
        case 5:
            return 9;
        case 6:
            return 7;
        default:
            return 0;
        }
    };
    bool alt = false;
    services.useAltLanguage = [&alt] { return alt; };
    PageDisplay display(mimics, services.Services());
    display.BuildLocalPageList();
    const std::vector<LocalPageList::Entry>& entries = display.GetLocalPageList().Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].page, 4u);
    EXPECT_EQ(entries[1].page, 4u);
    EXPECT_EQ(entries[2].page, 9u);
    // The other language's name was collected although alt was false during the build, so a later
    // change of language needs no server.
    EXPECT_EQ(Narrow(entries[0].altName), "P4alt.vemx");

    serverAnswers = false;
    display.DisplayPage(4, false);
    EXPECT_TRUE(opened.empty()) << "without the list a lost server shows nothing";
    display.SetUseLocalPageList(true);
    display.DisplayPage(4, false);
    display.DisplayPage(9, false);
    // The language is read when a page is shown: the same page 4 now opens P4alt.vemx from the
    // list that was built earlier.
    alt = true;
    display.DisplayPage(4, false);
    EXPECT_EQ(OpenedNames(), (std::vector<std::string>{"P4.vemx", "P9.vemx", "P4alt.vemx"}));
    // A page the list does not hold shows nothing, as without a server.
    EXPECT_TRUE(display.FindLocalPageFile(false, 7).empty());
    display.DisplayPage(7, false);
    EXPECT_EQ(OpenedNames(), (std::vector<std::string>{"P4.vemx", "P9.vemx", "P4alt.vemx"}));
}

// The start page name is given in lower case and the start item supplies the group, so the display
// opens page -7 and remembers group 5, as it would after a wanted group of 5.
TEST_F(PageCommandTest, GroupStartPageShowsTheGroupOfItem)
{
    AnswerEveryPage({-7});
    PageDisplayFake& services = Services();
    services.startPage = [] { return std::string("grouppage"); };
    services.startItem = [] { return 5; };
    PageDisplay display(mimics, services.Services());
    display.ShowStartPage();
    EXPECT_EQ(OpenedNames(), std::vector<std::string>{"P7n.vemx"});
    EXPECT_EQ(display.GetGroupPageGroup(), 5);
}

} // namespace
