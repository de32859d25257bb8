/*
 * Turns a page request into an opened page file and keeps track of which page, cycle position and
 * group are current. Start page, command line, page commands and buttons end up in OnDisplayMimic,
 * which takes the number left in _pageNumber, gets a file name from the server or the local list,
 * confines it to the page folder, falls back to a template and calls the opener. _pageIndex is
 * both the starting point and the result of the cycle search, so callers set it before the
 * display. A failure to find the file resets the page state through ShowPageNotFound, which also
 * informs the cycle.
 */
#include "frame/pages/PageDisplay.h"

#include "platform/Utf.h"

#include "app/station/ITextItems.h"
#include "frame/pages/IPageCyclePositions.h"
#include "frame/pages/IPageDisplayFrame.h"
#include "frame/pages/IPageFileSource.h"
#include "frame/pages/IPageOpener.h"
#include "frame/pages/IStartPageRetry.h"
#include "frame/services/IWarnings.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr char16_t kCurrentFormatExtension[] = u".vemx";
constexpr std::size_t kCurrentFormatExtensionLength = 5;
constexpr std::size_t kMinOtherNameLength = 3;
constexpr int32_t kNotFoundTextId = 10841;
constexpr char16_t kNotFoundText[] = u"Mimic file couldn't be found on the server";
constexpr int32_t kOpenErrorTextId = 10802;
constexpr char16_t kOpenErrorText[] = u"Error opening file.";

std::u16string ToU16(const std::filesystem::path& path) { return path.generic_u16string(); }

bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    // Whole path parts are compared, so a folder "pages" does not contain "pages2/a". The folder
    // itself does not count as inside, since nothing of the path is left after it.
    const auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathAt != path.end();
}

bool Exists(const std::filesystem::path& path)
{
    // The overload with an error code does not throw on a file system error; such a path simply
    // counts as not existing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

PageDisplay::PageDisplay(std::filesystem::path mimicFolder, PageDisplayServices services, IStartPageRetry* startRetry)
    : _mimicFolder(std::move(mimicFolder))
    , _services(services)
    , _startRetry(startRetry)
{}

bool PageDisplay::IsCurrentFormat(const std::u16string& name)
{
    // The size is tested first because the subtraction would wrap for a shorter name. The
    // comparison respects case, so ".VEMX" is not the current format.
    return name.size() >= kCurrentFormatExtensionLength
        && name.compare(name.size() - kCurrentFormatExtensionLength, kCurrentFormatExtensionLength,
                        kCurrentFormatExtension)
        == 0;
}

bool PageDisplay::IsValidFileName(const std::u16string& name)
{
    // A bare ".vemx" has five characters and would pass the length rule below, so it is refused
    // here; "a.vemx" and "abc" are accepted, "ab" is not.
    if (IsCurrentFormat(name))
        return name.size() > kCurrentFormatExtensionLength;
    return name.size() >= kMinOtherNameLength;
}

// Gives the full path of a page file inside the folder, or nothing when the name is empty, climbs
// with "..", names a folder or lies elsewhere. The check uses the path's text alone; whether the
// file exists is the caller's question.
std::optional<std::filesystem::path> PageDisplay::ConfinedPagePath(const std::filesystem::path& folder,
                                                                   const std::u16string& name)
{
    // File functions taking C strings stop at a null character, so the file opened could differ
    // from the name checked here.
    if (name.empty() || name.find(u'\0') != std::u16string::npos)
        return std::nullopt;
    // Names come in the server's own separators.
    std::u16string portable = name;
    std::replace(portable.begin(), portable.end(), u'\\', u'/');
    const std::filesystem::path relative(portable);
    for (const auto& part : relative) {
        // Refused before normalizing, so "a/../b" is turned down too, although it would stay
        // inside the folder.
        if (part == "..")
            return std::nullopt;
    }
    // A folder written with a trailing separator normalizes to a path with an empty last part.
    // IsInside would compare that part with the file name and fail, so it is taken off.
    std::filesystem::path base = folder.lexically_normal();
    if (base.filename().empty())
        base = base.parent_path();
    // An absolute name is kept as it is and must then lie inside the folder like a relative one.
    const std::filesystem::path full = (relative.is_absolute() ? relative : base / relative).lexically_normal();
    // A page is a file: a name that ends in a separator or "." names a folder.
    if (full.filename().empty() || !IsInside(base, full))
        return std::nullopt;
    return full;
}

// Replaces everything from the setup part up to the mimics part by "Template":
// "X/SETUP/P1/MIMICS/a.vemx" becomes "X/Template/MIMICS/a.vemx". The result is empty when either
// part is missing or they stand in the other order.
std::filesystem::path PageDisplay::TemplatePath(const std::filesystem::path& path)
{
    // Our folders are upper case; either spelling of the two parts counts.
    auto isPart = [](const std::filesystem::path& part, const char* mixed, const char* upper) {
        return part == mixed || part == upper;
    };
    std::vector<std::filesystem::path> parts(path.begin(), path.end());
    const auto setup
        = std::find_if(parts.begin(), parts.end(), [&](const auto& part) { return isPart(part, "Setup", "SETUP"); });
    if (setup == parts.end())
        return {};
    const auto mimics
        = std::find_if(setup + 1, parts.end(), [&](const auto& part) { return isPart(part, "Mimics", "MIMICS"); });
    if (mimics == parts.end())
        return {};
    std::filesystem::path result;
    for (auto it = parts.begin(); it != setup; ++it)
        result /= *it;
    result /= "Template";
    for (auto it = mimics; it != parts.end(); ++it)
        result /= *it;
    return result;
}

// Picks the alarm page from the one on show, so repeated calls move through the pages. With both
// enable flags and defaultAlarmPageSort set but defaultAlarmPage clear, the calls give -3, -4, -5
// and -3 again. With all four set, they alternate between -4 and -3. A result of 0 means that no
// page is to be opened.
int32_t PageDisplay::ChooseAlarmPage(int32_t currentKind, bool hasActivePage, const AlarmPageSettings& settings)
{
    const bool e = settings.enableAlarmPage;
    const bool s = settings.enableAlarmPageSort;
    const bool d = settings.defaultAlarmPage;
    const bool ds = settings.defaultAlarmPageSort;
    if (hasActivePage && currentKind == -3)
        return e && s && ds ? -4 : -5;
    if (hasActivePage && currentKind == -4)
        return e && s && d ? -3 : -5;
    if (!e)
        return -3;
    if (!s || d)
        return -4;
    return ds ? -3 : 0;
}

// The index set here is where the search for the page's position begins; page 12 starts from 11.
// At the start the configured item gives the index instead, so a page listed several times is
// found at its configured place. The result is true even when the page did not open.
bool PageDisplay::DisplayPage(int32_t pageNumber, bool startFlag)
{
    const int32_t place = _pageIndex;
    if (pageNumber != 0 && startFlag)
        _pageIndex = _services.settings.StartItem() - 1;
    else
        _pageIndex = pageNumber != 0 ? pageNumber - 1 : 0;
    _pageNumber = pageNumber;
    // A page that did not open leaves the cycle where it was: page down and
    // up go on from there, not from a place its number made up.
    if (!OnDisplayMimic(startFlag) && !startFlag)
        _pageIndex = place;
    return true;
}

void PageDisplay::GiveWayToDefaultPage()
{
    // The default page holds no position of its own, so its search would
    // take the cycle back to its start: page down and page up would then
    // come back to the refused page instead of going on past it.
    const int32_t index = _pageIndex;
    _pageNumber = 0;
    OnDisplayMimic(false);
    _pageIndex = index;
}

void PageDisplay::ShowAlarmPage()
{
    // Preparing comes before the choice, and OnDisplayMimic prepares again, so the frame has to
    // accept the call twice in one change.
    PrepareForPageChange();
    const AlarmPageSettings settings = _services.settings.AlarmPages();
    const int32_t page = ChooseAlarmPage(_currentPageKind, HasActivePage(), settings);
    if (page != 0)
        DisplayPage(page, false);
    else
        RunLayout();
}

void PageDisplay::ShowStartPage()
{
    std::string page = _services.settings.StartPage();
    // Only ASCII letters are raised, independent of the locale. A setting that matches none of the
    // three names shows nothing.
    std::transform(page.begin(), page.end(), page.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    if (page == "GROUPPAGE") {
        _wantedGroup = _services.settings.StartItem();
        ShowGroupPage();
    } else if (page == "GRAPHPAGE") {
        // Without an active server the cycle page is not tried; the alarm page takes its place.
        if (!_services.files.HasActiveServer()) {
            ShowAlarmPage();
            return;
        }
        const int32_t item = _services.settings.StartItem();
        // Start items count from 1 and cycle positions from 0, so item 3 reads position 2. Item 0
        // or a position without a positive page number leads to the default page.
        const int32_t cyclePage = item != 0 ? _services.cycle.PageCyclePage(item - 1) : 0;
        if (cyclePage > 0)
            DisplayPage(cyclePage, true);
        else
            DisplayPage(0, false);
    } else if (page == "ALARMPAGE") {
        ShowAlarmPage();
    }
}

void PageDisplay::ShowBuiltInPage(int32_t pageNumber)
{
    PrepareForPageChange();
    DisplayPage(pageNumber, false);
}

// A wanted group opens its page. Without one, the group remembered from before is reopened, unless
// the group page is already on show: then the overview opens and the group is forgotten. With
// group 5 remembered, a first call from another page shows group 5 and a second one the overview.
void PageDisplay::ShowGroupPage()
{
    if (_wantedGroup == 0 && _groupPageGroup != 0 && _currentPageKind != kGroupPage)
        _wantedGroup = _groupPageGroup;
    if (_wantedGroup != 0) {
        // The group is stored before the page opens, so it is already current during the opening.
        // _wantedGroup is cleared afterwards, as a request counts once.
        _groupPageGroup = _wantedGroup;
        ShowBuiltInPage(kGroupPage);
        _wantedGroup = 0;
    } else {
        ShowBuiltInPage(kGroupOverviewPage);
        _groupPageGroup = 0;
    }
}

void PageDisplay::ExecutePageCommand(int32_t type)
{
    switch (type) {
    case 0:
        ShowAlarmPage();
        break;
    case 1:
        // Both groups are cleared so that ShowGroupPage cannot return to a remembered one and
        // opens the overview.
        _wantedGroup = 0;
        _groupPageGroup = 0;
        ShowGroupPage();
        break;
    case 3:
        _pageNumber = 0;
        // With _lastPage at 0 the rule for text pages in OnDisplayMimic does not apply, so this
        // command leads to the default page even over a text page.
        _lastPage = 0;
        OnDisplayMimic(false);
        break;
    case 4:
        ShowBuiltInPage(kChannelPage);
        break;
    case 5:
        ShowBuiltInPage(kFunctionEightPage);
        break;
    case 6:
        ShowBuiltInPage(kSkipPage);
        break;
    case 7:
        ShowBuiltInPage(kInhibitPage);
        break;
    case 8:
        ShowBuiltInPage(kActiveInhibitPage);
        break;
    case 9:
        ShowBuiltInPage(kUnavailablePage);
        break;
    default:
        break;
    }
}

namespace {

// The number after "/SWITCH=" (leading digits, 0 when none); nothing when
// the text from the switch on is only "/SWITCH=".
std::optional<int32_t> SwitchNumber(const std::string& text, std::size_t at, std::string_view name)
{
    // For "/GROUPPAGE=12 X" the rest becomes "12 X" and the value 12. Without "=" the switch
    // itself stays in the rest, and its slash ends the loop at 0.
    std::string rest = text.substr(at);
    const std::string withEquals = std::string(name) + "=";
    if (const auto found = rest.find(withEquals); found != std::string::npos)
        rest.erase(found, withEquals.size());
    // A bare switch still reads as 0.
    if (rest.empty())
        return std::nullopt;
    int32_t value = 0;
    for (const char c : rest) {
        // Stopping above 100000000 keeps the next multiplication within 32 bits: the largest
        // result is 1000000009.
        if (c < '0' || c > '9' || value > 100000000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// Returns true when a page switch was carried out. The order of the tests decides, not the order
// in the text: an alarm page switch wins over a group switch standing before it. An empty
// pressButton is accepted and presses nothing.
bool PageDisplay::ParseCommandLine(const std::string& commandLine, const std::function<void(int32_t)>& pressButton)
{
    const auto press = [&pressButton](int32_t button) {
        if (pressButton)
            pressButton(button);
    };
    std::string text = commandLine;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    for (const std::string_view screen : {"/SCREEN1", "/SCREEN2", "/SCREEN3"}) {
        if (const auto at = text.find(screen); at != std::string::npos) {
            text.erase(at, screen.size());
            break;
        }
    }
    if (text.find("/ALARMPAGE") != std::string::npos) {
        // An alarm page on show stays; the switch still counts as selected.
        if (_currentPageKind != -3 && _currentPageKind != -4)
            press(kAlarmPageButton);
        return true;
    }
    if (const auto at = text.find("/GROUPPAGE"); at != std::string::npos) {
        // The group is stored before the button is pressed, so the button's action can use it. A
        // bare switch stores 0, while "/GROUPPAGE=" without a number leaves the earlier wish in
        // place.
        if (const std::optional<int32_t> group = SwitchNumber(text, at, "/GROUPPAGE"))
            _wantedGroup = *group;
        press(kGroupPageButton);
        return true;
    }
    if (const auto at = text.find("/GRAPHPAGE"); at != std::string::npos) {
        const std::optional<int32_t> item = SwitchNumber(text, at, "/GRAPHPAGE");
        if (!item)
            return false;
        const int32_t cyclePage = *item >= 1 ? _services.cycle.PageCyclePage(*item - 1) : 0;
        if (cyclePage > 0) {
            // Number and index are set directly because DisplayPage would take the index from the
            // start item setting or from the page number. For "/GRAPHPAGE=3" the search has to
            // begin at position 2.
            _pageNumber = cyclePage;
            _pageIndex = *item - 1;
            OnDisplayMimic(true);
        } else {
            DisplayPage(0, false);
        }
        return true;
    }
    if (text.find("/CHANNELPAGE") != std::string::npos) {
        press(kChannelPageButton);
        return true;
    }
    if (text.find("/DIAGNOSTICPAGE") != std::string::npos) {
        press(kDiagnosticPageButton);
        return true;
    }
    return false;
}

void PageDisplay::BuildLocalPageList() { _localPageList.Build(_services.cycle, _services.files); }

int32_t PageDisplay::PageAtCyclePosition(int32_t position) const { return _services.cycle.PageCyclePage(position); }

std::u16string PageDisplay::FindLocalPageFile(bool useAltLanguage, int32_t page) const
{
    return _localPageList.Find(useAltLanguage, page);
}

int32_t PageDisplay::ShownPagePosition() const
{
    if (_lastPage == 0)
        return -1;
    // The search works on a copy, so asking for the position does not move the cycle. It yields an
    // index even for a page that is not listed, hence the comparison of the entry with the page.
    int32_t index = _pageIndex;
    _services.cycle.FindNearestPageIndex(_lastPage, index);
    return _services.cycle.PageCycleEntryAt(index).number == _lastPage ? index : -1;
}

PageOpenSettings PageDisplay::CurrentPageSettings(int32_t page) const
{
    PageOpenSettings settings;
    settings.page = page;
    int32_t index = _pageIndex;
    _services.cycle.FindNearestPageIndex(page, index);
    const PageCycleEntry entry = _services.cycle.PageCycleEntryAt(index);
    // A page outside the cycle keeps the default settings and carries just its number.
    if (entry.number == page) {
        settings.allowControl = entry.allowControl != 0;
        settings.level = entry.level;
        settings.lockChannel = entry.lockChannel;
    }
    return settings;
}

void PageDisplay::RedisplayCurrentPage()
{
    if (_lastPage != 0)
        DisplayPage(_lastPage, false);
}

// Opens the page in _pageNumber and returns whether it opened; DisplayPage relies on a false
// result to restore the cycle position. A startFlag of true additionally asks for a retry when no
// file name was found.
bool PageDisplay::OnDisplayMimic(bool startFlag)
{
    PrepareForPageChange();
    const bool leavesTextPage = _services.frame != nullptr && _services.frame->IsTextPageShown();
    // Over a text page the page asked for without a number is the page shown
    // before it.
    if (_pageNumber == 0 && _lastPage != 0 && leavesTextPage)
        _pageNumber = _currentPageKind;
    if (_pageNumber == 0) {
        // Nothing asked for: the default page.
        _pageNumber = kDefaultPage;
        // The flag is dropped here, so a default page that cannot be found does not set off the
        // start page retry.
        return OnDisplayMimic(false);
    }
    const int32_t page = _pageNumber;
    _lastPage = page;
    // The request is used up before anything can fail, so a later call without a number does not
    // repeat it.
    _pageNumber = 0;

    const bool alt = _services.settings.UseAltLanguage();
    std::u16string name;
    int32_t status = kStatusNoServer;
    bool found = false;
    // An error status or an unusable name is worth another try, but a missing server ends the loop
    // at once. The local list reports a missing name as no server, so it is asked just once.
    for (int32_t attempt = 0; attempt < kFileNameTries; ++attempt) {
        name.clear();
        if (_useLocalPageList) {
            name = FindLocalPageFile(alt, page);
            status = name.empty() ? kStatusNoServer : 0;
        } else {
            int32_t kind = 0;
            status = _services.files.GetFileName(alt, page, name, kind);
            _currentPageKind = kind;
        }
        if (name.size() > kMaxFileNameLength)
            name.resize(kMaxFileNameLength);
        if (status == 0 && IsValidFileName(name)) {
            found = true;
            break;
        }
        if (status == kStatusNoServer)
            break;
    }
    if (!found) {
        char text[64];
        std::snprintf(text, sizeof text, ", Error: %X", static_cast<unsigned>(status));
        _services.warnings.LogError("Error Finding File: " + platform::ToUtf8(name) + text);
        RunLayout();
        // A failed start sets _pageMessageGiven, so its retries do not bring up the message again;
        // the flag is cleared as soon as a file name is found.
        if (!_pageMessageGiven)
            ShowPageNotFound(page, name);
        if (startFlag) {
            _pageMessageGiven = true;
            if (_startRetry != nullptr)
                _startRetry->RetryStartPage();
        }
        return false;
    }
    _pageMessageGiven = false;

    std::optional<std::filesystem::path> path;
    // The station's own file name goes before the server's, provided it lies in the page folder
    // and exists; otherwise the server's name is used.
    if (page == kEasPage) {
        const std::u16string easName = _services.settings.EasFileName();
        if (!easName.empty()) {
            path = ConfinedPagePath(_mimicFolder, easName);
            if (path && !Exists(*path))
                path.reset();
        }
    }
    if (!path)
        path = ConfinedPagePath(_mimicFolder, name);
    if (!path) {
        // A name that points outside the page folders is never opened.
        _services.warnings.LogError("Page file name refused: " + platform::ToUtf8(name));
        ShowPageNotFound(page, name);
        return false;
    }
    if (!Exists(*path)) {
        // A page missing from its folder may still exist as a template; the refusal below names
        // the original path, not the template's.
        const std::filesystem::path templatePath = TemplatePath(*path);
        if (templatePath.empty() || !Exists(templatePath)) {
            ShowPageNotFound(page, ToU16(*path));
            return false;
        }
        path = templatePath;
    }
    PageOpenSettings settings;
    settings.page = page;
    if (page != kEasPage && page != kEasCabinPage) {
        // This search moves _pageIndex itself to the page's position, which is where page down and
        // page up go on from.
        _services.cycle.FindNearestPageIndex(page, _pageIndex);
        settings = CurrentPageSettings(page);
    } else {
        // The EAS pages are refused without a word while the server does
        // not offer the function.
        if (!_services.settings.EasFunctionAvailable())
            return false;
        _easPageShown = true;
        settings.easMimic = true;
    }
    // An older page's window comes in front of what is shown when it opens;
    // a current page's only once it opened, the text page staying otherwise.
    const bool currentFormat = IsCurrentFormat(path->filename().u16string());
    if (leavesTextPage && !currentFormat)
        _services.frame->CloseTextPage();
    const bool opened = _services.opener.Open(*path, settings);
    if (!opened) {
        Warn(Text(kOpenErrorTextId, kOpenErrorText));
    } else {
        // Stored only after a successful opening, so a failure keeps the file opened before.
        _currentFile = *path;
        if (leavesTextPage && currentFormat)
            _services.frame->CloseTextPage();
    }
    RunLayout();
    return opened;
}

void PageDisplay::ShowPageNotFound(int32_t page, const std::u16string& pathText)
{
    // The state is cleared before the message, so nothing counts as shown: ShownPagePosition gives
    // -1 and RedisplayCurrentPage does nothing.
    _lastPage = 0;
    _pageNumber = 0;
    _currentPageKind = 0;
    _services.cycle.PageNotFound();
    if (page == kEasPage) {
        std::u16string shown = pathText;
        if (const std::u16string easName = _services.settings.EasFileName(); !easName.empty())
            shown = easName;
        // Neither the server nor the station names a file: say what was
        // asked for and where it would have been looked for.
        if (shown.empty()) {
            Warn(u"Template file of the Watch Responsibility System (page -1) couldn't be found on this client: "
                 u"the server names none and EASMIMICFILENAME is not set (looked for in "
                 + _mimicFolder.u16string() + u")");
            return;
        }
        Warn(u"Template file '" + shown + u"' couldn't be found on this client");
        return;
    }
    // The station may have no text for it: then nothing is shown.
    if (const std::u16string text = Text(kNotFoundTextId, kNotFoundText); !text.empty())
        Warn(text);
}

std::u16string PageDisplay::Text(int32_t textId, const char16_t* english) const
{
    // The English text stands in only when there is no text source; an empty text from the source
    // is passed on as it is.
    return _services.texts != nullptr ? _services.texts->TextItem(textId) : std::u16string(english);
}

void PageDisplay::Warn(const std::u16string& text) const { _services.warnings.ShowWarning(text); }

void PageDisplay::RunLayout() const
{
    if (_services.frame != nullptr)
        _services.frame->RunLayout();
}

void PageDisplay::PrepareForPageChange()
{
    // Each page change starts with the flag off; OnDisplayMimic sets it again once an EAS page is
    // allowed.
    _easPageShown = false;
    if (_services.frame != nullptr)
        _services.frame->PrepareForPageChange();
}
