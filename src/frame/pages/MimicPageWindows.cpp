#include "frame/pages/MimicPageWindows.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/AppMimicInputHost.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/MimicDataSource.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "app/station/PickTemplates.h"
#include "frame/colors/SchemeDialogColors.h"
#include "frame/pages/IPageSettings.h"
#include "frame/pages/PageDisplay.h"
#include "frame/windows/CChildD2DFrame.h"
#include "frame/windows/CMDIChildStack.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

// Texts and messages of an older page's document and view. Messages do not
// block: the page goes on behind them.
class MimicPageWindows::OlderPageHost : public IMimicDocHost, public IMimicViewHost {
public:
    explicit OlderPageHost(QWidget* parent)
        : _parent(parent)
    {}
    // The server's text table, in the language the station shows.
    std::u16string GetTextItem(int32_t id) const override { return _client.GetText(id); }
    void ShowMessage(const std::u16string& text, bool) override { ShowMessage(text); }
    void ShowMessage(const std::u16string& text) override
    {
        qWarning("%s", QString::fromStdU16String(text).toUtf8().constData());
        auto* box = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                                    QString::fromStdU16String(text), QMessageBox::Ok, _parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        SchemeDialogColors::Apply(*box);
        box->open();
        _message = box;
        TakeKeyboard();
    }
    // The box holds the keyboard while it is open: without a window manager
    // to hand it over, the keys would still reach the main window and its
    // pages behind the box. Asked again once the page behind has given way,
    // as showing that page may take the keyboard back to the main window.
    void TakeKeyboard()
    {
        if (_message.isNull() || !_message->isVisible())
            return;
        _message->raise();
        _message->activateWindow();
    }
    // The rejected page gives way to the requested page 0 once the events
    // that opened it are done.
    void PostMimicCommand() override
    {
        if (_mimicCommand)
            _mimicCommand();
    }
    // Into the templates the pages' pick actions and buttons take theirs from.
    void LoadPickDialogTemplate(const std::u16string& name, int32_t number) override
    {
        if (PickTemplates* templates = _input != nullptr ? _input->GetPickTemplates() : nullptr)
            templates->LoadPickDialogTemplate(name, number);
    }
    bool IsShowingEasMimic() const override { return _easMimic; }
    void GetEasMimicControl(bool& allowControl, int32_t& level) const override
    {
        int32_t allow = 0;
        _client.GetEasMimicControl(allow, level);
        allowControl = allow != 0;
    }
    bool IsDimmingSchemeBeyondDefault() const override { return _client.IsDimmingSchemeBeyondDefault(); }
    uint32_t GetSchemeColor(uint32_t color) const override { return _client.GetSchemeColor(color); }
    std::u16string GetCabinDescriptionText(int32_t cabin) const override
    {
        return _client.GetCabinDescriptionText(cabin);
    }
    std::filesystem::path MimicFolder() const override { return _client.GetMimicFolder(); }
    bool GetRemoteImageFolder(std::u16string& folder) const override { return _client.GetGroupLogPath(6, folder); }
    MimicFitSpace GetMainWindowSpace() const override { return _space ? _space() : MimicFitSpace{}; }
    void StartDrawingEnhancement() override { _client.StartDrawingEnhancement(); }
    LxSmoothing GetDrawingEnhancement() const override
    {
        LxSmoothing smoothing;
        smoothing.on = _client.GetDrawingEnhancement(smoothing.minimumPixels);
        return smoothing;
    }
    void EndDrawingEnhancement() { _client.EndDrawingEnhancement(); }
    int32_t GetMimicRefreshTime() const override
    {
        const int32_t period = _client.GetMimicRefreshTime();
        return period > 0 ? period : IMimicViewHost::GetMimicRefreshTime();
    }
    Drawing::ILoginSession* GetLoginSession() const override
    {
        return _pagesHost != nullptr ? _pagesHost->GetLoginSession() : nullptr;
    }
    bool GetCurrentPageSettings(MimicPageSettings& settings) const override
    {
        if (!_pageSettings)
            return false;
        const PageOpenSettings current = _pageSettings(settings.page);
        settings = MimicPageSettings{current.page, current.allowControl, current.level, current.lockChannel};
        return true;
    }

    std::function<MimicFitSpace()> _space;
    std::function<PageOpenSettings(int32_t page)> _pageSettings;
    std::function<void()> _mimicCommand;
    QPointer<QMessageBox> _message;
    IMimicInputHost* _input = nullptr;
    // The pages' host, whose login session the older pages follow too.
    Drawing::IEditorZentavialApplication* _pagesHost = nullptr;
    // The page being shown is the EAS mimic.
    bool _easMimic = false;

private:
    QWidget* _parent;
    CMOClientEditorInterface _client;
};

struct MimicPageWindows::Page {
    std::unique_ptr<CMimicDocNew> document;
    QPointer<CChildD2DFrame> frame;
    QPointer<CMimicViewNew> view;
    // An older-format page instead; its view owns its document.
    QPointer<QMdiSubWindow> olderFrame;
    CMimicView* olderView = nullptr;
    // Hidden behind another kind of page, stopped until shown again.
    bool left = false;
};

MimicPageWindows::MimicPageWindows(QMdiArea* area, Drawing::IEditorZentavialApplication* host,
                                   Drawing::ProjectServices services, IPageNavigation* navigation,
                                   IPasswordPrompt* passwordPrompt, const IPageSettings& settings)
    : _area(area)
    , _host(host)
    , _services(std::move(services))
    , _navigation(navigation)
    , _passwordPrompt(passwordPrompt)
    , _settings(settings)
    , _olderHost(std::make_unique<OlderPageHost>(area))
    , _ownStack(std::make_unique<CMDIChildStack>())
    , _stack(_ownStack.get())
    , _inputHost(std::make_unique<AppMimicInputHost>())
    , _alive(std::make_shared<MimicPageWindows*>(this))
{
    // A page asks for the next from inside its own window's events: the move
    // waits until they are done.
    const auto show = [this](int32_t page) {
        QObject* context = _area != nullptr ? static_cast<QObject*>(_area) : QCoreApplication::instance();
        QTimer::singleShot(0, context, [this, page] {
            if (_navigation != nullptr)
                _navigation->DisplayPage(page, false);
        });
    };
    _inputHost->showPage = show;
    // The older page shown restarts instead of being shown anew.
    _inputHost->reloadMimic = [this](int32_t page) {
        QObject* context = _area != nullptr ? static_cast<QObject*>(_area) : QCoreApplication::instance();
        QTimer::singleShot(0, context, [this, page] {
            if (CMimicView* older = GetActiveOlderView(); older != nullptr && older->PageNumber() == page)
                older->RestartUpdates();
            else if (_navigation != nullptr)
                _navigation->DisplayPage(page, false);
        });
    };
    _olderHost->_mimicCommand = [this] {
        QObject* context = _area != nullptr ? static_cast<QObject*>(_area) : QCoreApplication::instance();
        QTimer::singleShot(0, context, [this] {
            if (_navigation != nullptr)
                _navigation->GiveWayToDefaultPage();
            _olderHost->TakeKeyboard();
        });
    };
    _inputHost->dressMessage = [](QWidget& box) { SchemeDialogColors::Apply(box); };
    _olderHost->_input = _inputHost.get();
    _olderHost->_pagesHost = host;
    SetChildStack(nullptr);
}

MimicPageWindows::~MimicPageWindows()
{
    // The stack may outlive this object: its listener finds it gone.
    _alive.reset();
    if (_current != nullptr)
        delete _current->frame.data();
    _current.reset();
    // The older pages' views use the host this object owns.
    for (const QPointer<QMdiSubWindow>& frame : _olderFrames)
        delete frame.data();
}

void MimicPageWindows::SetChildStack(CMDIChildStack* stack)
{
    if (_stack != _ownStack.get())
        _stack->SetHideListener({});
    _stack = stack != nullptr ? stack : _ownStack.get();
    _stack->SetHideListener([alive = std::weak_ptr<MimicPageWindows*>(_alive)](QMdiSubWindow* frame) {
        if (const std::shared_ptr<MimicPageWindows*> self = alive.lock())
            (*self)->OnFrameHidden(frame);
    });
}

void MimicPageWindows::OnFrameHidden(QMdiSubWindow* frame)
{
    if (_current == nullptr || _current->olderFrame == nullptr || _current->olderFrame != frame || _current->left)
        return;
    _current->left = true;
    _current->olderView->StopUpdates(true);
    _olderHost->EndDrawingEnhancement();
}

void MimicPageWindows::SetPageSettingsSource(std::function<PageOpenSettings(int32_t page)> source)
{
    _olderHost->_pageSettings = std::move(source);
}

void MimicPageWindows::SetPagePositionSource(std::function<int32_t()> source)
{
    _inputHost->pagePosition = std::move(source);
}

void MimicPageWindows::SetDialogScreen(const IDlgMsgBoxScreen* screen) { _inputHost->SetDialogScreen(screen); }

void MimicPageWindows::SetWindowSpaceSource(std::function<MimicFitSpace()> source)
{
    _olderHost->_space = std::move(source);
}

bool MimicPageWindows::Open(const std::filesystem::path& path, const PageOpenSettings& settings)
{
    if (!PageDisplay::IsCurrentFormat(path.filename().u16string()))
        return OpenOlder(path, settings);
    auto page = std::make_unique<Page>();
    const bool alternative = _settings.UseAltLanguage();
    page->document = std::make_unique<CMimicDocNew>(_host, _services, alternative);
    if (!page->document->OnOpenDocument(Drawing::StringBuffer(path.generic_u16string())))
        return false;
    page->frame = new CChildD2DFrame(_area);
    page->view = new CMimicViewNew(*page->document, _host, _navigation, _passwordPrompt, nullptr, _shell);
    page->frame->setWidget(page->view);
    if (_area != nullptr)
        _area->addSubWindow(page->frame);
    page->frame->showMaximized();
    page->view->OnActivateView(true);
    std::unique_ptr<Page> previous = std::exchange(_current, std::move(page));
    Close(previous);
    _olderHost->EndDrawingEnhancement();
    return true;
}

namespace {

MimicPageSettings ViewSettings(const PageOpenSettings& settings)
{
    return MimicPageSettings{settings.page, settings.allowControl, settings.level, settings.lockChannel};
}

} // namespace

bool MimicPageWindows::OpenOlder(const std::filesystem::path& path, const PageOpenSettings& settings)
{
    const std::string key = path.string();
    const int32_t scheme = _schemeIndex ? _schemeIndex() : 0;
    _olderHost->_easMimic = settings.easMimic;
    // The same file read again only for another scheme: what its objects
    // gathered (an XY plot's trail) goes on in the new colours.
    QPointer<CMimicView> recoloured;
    if (QMdiSubWindow* kept = _stack->Find(key)) {
        auto* view = dynamic_cast<CMimicView*>(kept->widget());
        const CMimicDoc* document = view != nullptr ? view->Document() : nullptr;
        if (document != nullptr && !document->Mimic().FileChanged() && document->Mimic().SchemeChanged(scheme))
            recoloured = view;
        if (document != nullptr && !document->Mimic().FileChanged() && !document->Mimic().SchemeChanged(scheme)) {
            // Shown again as it was left: no reading.
            if (_current == nullptr || _current->olderFrame != kept) {
                auto page = std::make_unique<Page>();
                page->olderFrame = kept;
                page->olderView = view;
                std::unique_ptr<Page> previous = std::exchange(_current, std::move(page));
                Close(previous);
            }
            // A text page may have hidden it while it was the current one.
            kept->showMaximized();
            if (_area != nullptr)
                _area->setActiveSubWindow(kept);
            view->SetPageSettings(ViewSettings(settings));
            view->RestartUpdates();
            _current->left = false;
            return true;
        }
    }
    auto page = std::make_unique<Page>();
    // The same frameless child as a current page's, named after the page.
    page->olderFrame = new CChildD2DFrame(_area);
    page->olderFrame->setWindowTitle(QString::fromStdU16String(path.stem().u16string()));
    auto document = std::make_unique<CMimicDoc>();
    CMimicDoc* opened = document.get();
    page->olderView = new CMimicView(std::move(document), _olderHost.get());
    page->olderView->SetPasswordPrompt(_passwordPrompt);
    page->olderView->SetInputHost(_inputHost.get());
    page->olderView->SetPageViewShell(_shell);
    page->olderFrame->setWidget(page->olderView);
    // The main window's space and bars as the page's own layer asks for
    // them, not as the page shown before laid them out.
    MimicFitSpace space = _olderHost->GetMainWindowSpace();
    if (space.clientWidth <= 0 && _area != nullptr)
        space = MimicFitSpace{_area->width(), _area->height()};
    if (!opened->OnOpenDocument(path, page->olderView, scheme, *_olderHost, space)) {
        delete page->olderFrame.data();
        return false;
    }
    if (_area != nullptr)
        _area->addSubWindow(page->olderFrame);
    page->olderFrame->showMaximized();
    page->olderView->SetPageSettings(ViewSettings(settings));
    const bool built = page->olderView->OnInitialUpdate() == CMimicView::InitialUpdate::Built;
    if (built && !recoloured.isNull() && recoloured->Document() != nullptr)
        opened->Mimic().CarryOverFrom(recoloured->Document()->Mimic());
    QMdiSubWindow* frame = page->olderFrame;
    std::unique_ptr<Page> previous = std::exchange(_current, std::move(page));
    Close(previous);
    _olderFrames.erase(std::remove_if(_olderFrames.begin(), _olderFrames.end(),
                                      [](const QPointer<QMdiSubWindow>& kept) { return kept == nullptr; }),
                       _olderFrames.end());
    _olderFrames.emplace_back(frame);
    // A page refused at its start is never shown again without its
    // message: it goes when it is left.
    if (built) {
        // A window kept for the same file before (changed on disk or
        // coloured for another scheme) goes now.
        _stack->Add(key, frame);
    }
    return true;
}

CMimicView* MimicPageWindows::GetActiveOlderView() const
{
    return _current != nullptr && _current->olderFrame != nullptr && !_current->left ? _current->olderView : nullptr;
}

CMimicViewNew* MimicPageWindows::GetActiveView() const { return _current != nullptr ? _current->view.data() : nullptr; }

namespace {

void CollectTexts(Drawing::Element* element, std::vector<std::u16string>& texts)
{
    if (element == nullptr)
        return;
    if (const auto* textBox = dynamic_cast<const Drawing::TextBox*>(element))
        texts.emplace_back(textBox->GetText().View());
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectTexts(child.Get(), texts);
    }
}

} // namespace

std::vector<std::u16string> MimicPageWindows::ActivePageTexts() const
{
    std::vector<std::u16string> texts;
    if (CMimicView* older = GetActiveOlderView()) {
        // An older page's text elements in graph order.
        LxGraph* graph = older->Document() != nullptr ? older->Document()->GetGraph() : nullptr;
        for (LxPrimitive* primitive = graph != nullptr ? graph->nextPrimitive(nullptr) : nullptr; primitive != nullptr;
             primitive = graph->nextPrimitive(primitive)) {
            for (LxElement* element = primitive->firstElement(); element != nullptr;
                 element = primitive->nextElement(element)) {
                if (element->graphicClass() == 1 || element->graphicClass() == 13)
                    texts.push_back(FromLooxText(element->string()));
            }
        }
        return texts;
    }
    if (_current == nullptr || _current->document == nullptr || _current->document->GetProject() == nullptr)
        return texts;
    CollectTexts(_current->document->GetProject()->GetProjectRootElement(), texts);
    return texts;
}

void MimicPageWindows::Close(std::unique_ptr<Page>& page)
{
    if (page == nullptr)
        return;
    // A page may ask for the next one from inside an event of its own
    // window: the window goes once that event is done. Its play window keeps
    // the project alive until then; the document empties the page now.
    if (page->frame != nullptr) {
        page->frame->hide();
        page->frame->deleteLater();
    }
    if (page->olderFrame != nullptr) {
        // Left: kept hidden for the next showing, or gone once the window's
        // events are done.
        page->olderView->StopUpdates(true);
        _stack->HideOrDestroy(page->olderFrame);
    }
    page.reset();
}
