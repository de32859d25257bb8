#pragma once

#include "MimicServer/Project.h"
#include "frame/pages/IPageOpener.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppMimicInputHost;
class CChildD2DFrame;
class CMDIChildStack;
class CMimicDoc;
struct MimicFitSpace;
class CMimicDocNew;
class CMimicView;
class CMimicViewNew;
class IDlgMsgBoxScreen;
class IPageNavigation;
class IPageSettings;
class IPageViewShell;
class IPasswordPrompt;
class QMdiArea;
class QMdiSubWindow;

namespace Drawing {
class IEditorZentavialApplication;
}

// Opens pages in child windows of the MDI area: a document, its view and
// the child frame; the page shown before closes only after the new one
// opened. Older-format pages stay in the child stack while hidden and are
// shown again without reading unless their file or the colour scheme
// changed. GUI thread.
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
    // The frame's stack; null: one of this object's own.
    void SetChildStack(CMDIChildStack* stack);
    // The colour scheme's index an older page is coloured for; unset: 0.
    void SetSchemeIndexSource(std::function<int32_t()> source) { _schemeIndex = std::move(source); }
    // The main window's space an older page is fitted to; unset: the MDI
    // area's size.
    void SetWindowSpaceSource(std::function<MimicFitSpace()> source);
    // The page cycle's settings of a page as they are now, which an older
    // page takes again at each restart of its updates; unset: those it was
    // shown with.
    void SetPageSettingsSource(std::function<PageOpenSettings(int32_t page)> source);
    // The main frame's position in its page list (0-based), which the older
    // pages' pick actions compare their page bindings with; unset: 0.
    void SetPagePositionSource(std::function<int32_t()> source);
    // The screen the older pages' message boxes are placed on; null: the
    // primary display. Must outlive this object.
    void SetDialogScreen(const IDlgMsgBoxScreen* screen);
    bool Open(const std::filesystem::path& path, const PageOpenSettings& settings) override;
    // Null while no page is open.
    CMimicViewNew* GetActiveView() const;
    // Null unless an older page is shown.
    CMimicView* GetActiveOlderView() const;
    // The texts of the open page's text boxes in the page's order; empty
    // while no page is open.
    std::vector<std::u16string> ActivePageTexts() const;

private:
    struct Page;
    class OlderPageHost;
    void Close(std::unique_ptr<Page>& page);
    // The stack hid the window: an older page shown there stops and lets
    // its lock go until it is shown again.
    void OnFrameHidden(QMdiSubWindow* frame);
    bool OpenOlder(const std::filesystem::path& path, const PageOpenSettings& settings);

    QMdiArea* _area;
    Drawing::IEditorZentavialApplication* _host;
    Drawing::ProjectServices _services;
    IPageNavigation* _navigation;
    IPasswordPrompt* _passwordPrompt;
    IPageViewShell* _shell = nullptr;
    const IPageSettings& _settings;
    std::unique_ptr<Page> _current;
    std::unique_ptr<OlderPageHost> _olderHost;
    std::unique_ptr<CMDIChildStack> _ownStack;
    CMDIChildStack* _stack;
    std::vector<QPointer<QMdiSubWindow>> _olderFrames;
    std::function<int32_t()> _schemeIndex;
    // The older pages' input: settings, pick templates and page moves.
    std::unique_ptr<AppMimicInputHost> _inputHost;
    std::shared_ptr<MimicPageWindows*> _alive;
};
