#pragma once

#include "MimicServer/Project.h"
#include "frame/pages/IPageOpener.h"

#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CChildD2DFrame;
class CMimicDoc;
class CMimicDocNew;
class CMimicViewNew;
class IPageNavigation;
class IPageSettings;
class IPageViewShell;
class IPasswordPrompt;
class QMdiArea;

namespace Drawing {
class IEditorZentavialApplication;
}

// Opens pages in child windows of the MDI area: a document, its view and
// the child frame (older-format pages: their document and view); the page shown before closes only after the
// new one opened. GUI thread.
class MimicPageWindows : public IPageOpener {
public:
    MimicPageWindows(QMdiArea* area, Drawing::IEditorZentavialApplication* host, Drawing::ProjectServices services,
                     IPageNavigation* navigation, IPasswordPrompt* passwordPrompt, const IPageSettings& settings);
    ~MimicPageWindows();
    MimicPageWindows(const MimicPageWindows&) = delete;
    MimicPageWindows& operator=(const MimicPageWindows&) = delete;

    // navigation may be null (no page changes from a page).
    void SetNavigation(IPageNavigation* navigation) noexcept { _navigation = navigation; }
    // shell may be null (no right-click menu on the pages opened later).
    void SetPageViewShell(IPageViewShell* shell) noexcept { _shell = shell; }
    bool Open(const std::filesystem::path& path) override;
    // Null while no page is open.
    CMimicViewNew* GetActiveView() const;
    // The texts of the open page's text boxes in the page's order; empty
    // while no page is open.
    std::vector<std::u16string> ActivePageTexts() const;

private:
    struct Page;
    void Close(std::unique_ptr<Page>& page);
    bool OpenOlder(const std::filesystem::path& path);

    QMdiArea* _area;
    Drawing::IEditorZentavialApplication* _host;
    Drawing::ProjectServices _services;
    IPageNavigation* _navigation;
    IPasswordPrompt* _passwordPrompt;
    IPageViewShell* _shell = nullptr;
    const IPageSettings& _settings;
    std::unique_ptr<Page> _current;
};
