#pragma once

#include "MimicServer/IPageNavigation.h"
#include "frame/pages/IPageOpener.h"
#include "frame/pages/IPageSettings.h"
#include "frame/pages/LocalPageList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class IPageCyclePositions;
class IPageDisplayFrame;
class IPageFileSource;
class IPageOpener;
class IStartPageRetry;
class ITextItems;
class IWarnings;

// What the page display asks of the shell. Every service outlives the
// display.
struct PageDisplayServices {
    IPageFileSource& files;
    const IPageSettings& settings;
    IPageCyclePositions& cycle;
    IPageOpener& opener;
    IWarnings& warnings;
    // Null: nothing runs around a page change.
    IPageDisplayFrame* frame = nullptr;
    // The messages' texts in the language in use; null: the English ones.
    const ITextItems* texts = nullptr;
};

// Shows pages by number: asks the server for a page's file name, finds the
// file in the page folder or the matching template folder, and opens it.
// Names from a server or a page never reach outside the page folders.
// Older-format page files go to the opener as well; it picks their renderer.
// GUI thread.
class PageDisplay : public IPageNavigation {
public:
    static constexpr int32_t kGroupOverviewPage = -6;
    static constexpr int32_t kGroupPage = -7;
    static constexpr int32_t kDefaultPage = -8;
    static constexpr int32_t kChannelPage = -9;
    static constexpr int32_t kFunctionEightPage = -10;
    static constexpr int32_t kSkipPage = -11;
    static constexpr int32_t kInhibitPage = -12;
    static constexpr int32_t kActiveInhibitPage = -13;
    static constexpr int32_t kUnavailablePage = -14;
    static constexpr int32_t kEasPage = -1;
    // The bottom-bar function buttons the start switches press.
    static constexpr int32_t kAlarmPageButton = 1023;
    static constexpr int32_t kGroupPageButton = 1024;
    static constexpr int32_t kChannelPageButton = 1026;
    static constexpr int32_t kDiagnosticPageButton = 1027;
    static constexpr int32_t kEasCabinPage = -19;
    static constexpr int32_t kStatusNoServer = 1;
    static constexpr int32_t kFileNameTries = 3;
    static constexpr std::size_t kMaxFileNameLength = 255;

    // A start page whose file was not found is tried again through
    // startRetry (the frame runs its start logic on its next tick); null:
    // it is not.
    PageDisplay(std::filesystem::path mimicFolder, PageDisplayServices services, IStartPageRetry* startRetry = nullptr);

    bool DisplayPage(int32_t pageNumber, bool startFlag) override;
    void ShowAlarmPage() override;
    // The start page of [Startup]: the page-cycle page of ITEM ("GRAPHPAGE"),
    // the alarm page ("ALARMPAGE") or the group page of group ITEM
    // ("GROUPPAGE").
    void ShowStartPage() override;
    // The default page instead of a page that refused itself; the position
    // in the cycle stays the refused page's.
    void GiveWayToDefaultPage() override;
    bool OnDisplayMimic(bool startFlag);
    // The page commands of the host (0 alarm page, 1 group overview, 3
    // default page, 4 channel page, 5 page -10, 6 skip, 7 inhibit, 8 active
    // inhibit, 9 unavailable page); other types do nothing.
    void ExecutePageCommand(int32_t type);
    // The group page of the wanted group, else the group overview.
    void ShowGroupPage();
    void SetWantedGroup(int32_t group) noexcept { _wantedGroup = group; }
    int32_t GetWantedGroup() const noexcept { return _wantedGroup; }
    // The page OnDisplayMimic shows next (0: the default page).
    void RequestPage(int32_t page) noexcept { _pageNumber = page; }
    // The group of the group page shown, which a group list without a group
    // of its own lists (0: none, the group overview).
    int32_t GetGroupPageGroup() const noexcept { return _groupPageGroup; }
    // A group overview beside a group list names the group that list shows.
    void SetGroupPageGroup(int32_t group) noexcept { _groupPageGroup = group; }
    // The group page's group is not shown again by the next group-page command.
    void ForgetGroupPageGroup() noexcept { _groupPageGroup = 0; }
    // A built-in page by number, after the page-change preparation.
    void ShowBuiltInPage(int32_t pageNumber);
    // The start switches of a command line ("/ALARMPAGE", "/GROUPPAGE[=n]",
    // "/GRAPHPAGE[=n]", "/CHANNELPAGE", "/DIAGNOSTICPAGE", any case); true
    // when one selected a page. pressButton presses a bottom-bar function
    // button (1021..1028), which runs whatever function it carries.
    bool ParseCommandLine(const std::string& commandLine, const std::function<void(int32_t)>& pressButton = {});

    // While set, page file names come from the local page list instead of
    // the server (the preferred server is not connected).
    void SetUseLocalPageList(bool use) noexcept { _useLocalPageList = use; }
    bool IsUsingLocalPageList() const noexcept { return _useLocalPageList; }
    // Asks the server for the names of the page cycle's pages.
    void BuildLocalPageList();
    const LocalPageList& GetLocalPageList() const noexcept { return _localPageList; }
    std::u16string FindLocalPageFile(bool useAltLanguage, int32_t page) const;
    // The page at a page-cycle position, 0 for none.
    int32_t PageAtCyclePosition(int32_t position) const;
    // Shows the page shown now again (after its file changed).
    void RedisplayCurrentPage();
    // What a page takes from the page cycle as it is now: the position
    // nearest the current one that holds the page, or none.
    PageOpenSettings CurrentPageSettings(int32_t page) const;

    // Whether the answer of a file-name request names a page file.
    static bool IsValidFileName(const std::u16string& name);
    static bool IsCurrentFormat(const std::u16string& name);
    // The page file for a name given by a server or a page: below folder, or
    // none when the name is empty, absolute outside the folder, or climbs
    // out of it.
    static std::optional<std::filesystem::path> ConfinedPagePath(const std::filesystem::path& folder,
                                                                 const std::u16string& name);
    // The same page under the template folder: ".../SETUP/<...>/MIMICS/p"
    // becomes ".../Template/MIMICS/p"; empty when the path has no such part.
    static std::filesystem::path TemplatePath(const std::filesystem::path& path);
    // The page the alarm-page command shows, 0 for none.
    static int32_t ChooseAlarmPage(int32_t currentKind, bool hasActivePage, const AlarmPageSettings& settings);

    int32_t GetPageNumber() const noexcept { return _pageNumber; }
    int32_t GetLastPage() const noexcept { return _lastPage; }
    int32_t GetCurrentPageKind() const noexcept { return _currentPageKind; }
    // Long away from a page: the next built-in page request starts from its
    // default variant.
    void ForgetCurrentPageKind() noexcept { _currentPageKind = 0; }
    int32_t GetPageIndex() const noexcept { return _pageIndex; }
    void SetPageIndex(int32_t index) noexcept { _pageIndex = index; }
    // Where the shown page stands in the page cycle as it is now, which a
    // reload may have changed since the page was shown; -1 when the cycle
    // no longer holds it.
    int32_t ShownPagePosition() const;
    bool HasActivePage() const noexcept { return !_currentFile.empty(); }
    const std::filesystem::path& GetCurrentFile() const noexcept { return _currentFile; }
    bool IsPageMessageGiven() const noexcept { return _pageMessageGiven; }
    // The last page asked for was the EAS page and its file was found; the
    // next page change ends it.
    bool IsEasPageShown() const noexcept { return _easPageShown; }

private:
    void ShowPageNotFound(int32_t page, const std::u16string& pathText);
    void Warn(const std::u16string& text) const;
    std::u16string Text(int32_t textId, const char16_t* english) const;
    void RunLayout() const;
    void PrepareForPageChange();

    std::filesystem::path _mimicFolder;
    PageDisplayServices _services;
    int32_t _pageNumber = 0;
    int32_t _pageIndex = 0;
    int32_t _lastPage = 0;
    int32_t _currentPageKind = 0;
    bool _pageMessageGiven = false;
    bool _easPageShown = false;
    int32_t _wantedGroup = 0;
    int32_t _groupPageGroup = 0;
    std::filesystem::path _currentFile;
    IStartPageRetry* _startRetry;
    bool _useLocalPageList = false;
    LocalPageList _localPageList;
};
