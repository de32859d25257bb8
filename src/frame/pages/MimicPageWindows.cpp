#include "frame/pages/MimicPageWindows.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/MimicDataSource.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "frame/pages/IPageSettings.h"
#include "frame/pages/PageDisplay.h"
#include "frame/windows/CChildD2DFrame.h"
#include "frame/windows/CMultiLingText.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include <utility>

namespace {

// Texts and messages of an older page's document and view. Messages do not
// block: the page goes on behind them.
class OlderPageHost : public IMimicDocHost, public IMimicViewHost {
public:
    explicit OlderPageHost(QWidget* parent)
        : _parent(parent)
    {}
    std::u16string GetTextItem(int32_t id) const override
    {
        std::u16string english;
        std::u16string dutch;
        CMultiLingText::GetBuiltInText(id, english, dutch);
        return english;
    }
    void ShowMessage(const std::u16string& text, bool) override { ShowMessage(text); }
    void ShowMessage(const std::u16string& text) override
    {
        qWarning("%s", QString::fromStdU16String(text).toUtf8().constData());
        auto* box = new QMessageBox(QMessageBox::Warning, QString(), QString::fromStdU16String(text), QMessageBox::Ok,
                                    _parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    void PostMimicCommand() override {}
    bool IsShowingEasMimic() const override { return false; }

private:
    QWidget* _parent;
};

} // namespace

struct MimicPageWindows::Page {
    std::unique_ptr<CMimicDocNew> document;
    QPointer<CChildD2DFrame> frame;
    QPointer<CMimicViewNew> view;
    // An older-format page instead.
    std::unique_ptr<OlderPageHost> olderHost;
    QPointer<QMdiSubWindow> olderFrame;
    QPointer<CMimicView> olderView;
    std::unique_ptr<CMimicDoc> olderDocument;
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
{}

MimicPageWindows::~MimicPageWindows()
{
    if (_current != nullptr) {
        delete _current->frame.data();
        delete _current->olderFrame.data();
    }
    _current.reset();
}

bool MimicPageWindows::Open(const std::filesystem::path& path)
{
    if (!PageDisplay::IsCurrentFormat(path.filename().u16string()))
        return OpenOlder(path);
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
    return true;
}

bool MimicPageWindows::OpenOlder(const std::filesystem::path& path)
{
    auto page = std::make_unique<Page>();
    page->olderFrame = new QMdiSubWindow(_area);
    page->olderHost = std::make_unique<OlderPageHost>(_area);
    page->olderDocument = std::make_unique<CMimicDoc>();
    page->olderView = new CMimicView(page->olderDocument.get(), page->olderHost.get());
    page->olderFrame->setWidget(page->olderView);
    MimicFitSpace space;
    if (_area != nullptr) {
        space.clientWidth = _area->width();
        space.clientHeight = _area->height();
    }
    if (!page->olderDocument->OnOpenDocument(path, page->olderView, 0, *page->olderHost, space)) {
        delete page->olderFrame.data();
        return false;
    }
    if (_area != nullptr)
        _area->addSubWindow(page->olderFrame);
    page->olderFrame->showMaximized();
    page->olderView->OnInitialUpdate();
    std::unique_ptr<Page> previous = std::exchange(_current, std::move(page));
    Close(previous);
    return true;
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
    if (_current != nullptr && _current->olderDocument != nullptr) {
        // An older page's text elements in graph order.
        LxGraph* graph = _current->olderDocument->GetGraph();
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
    if (page->olderView != nullptr)
        page->olderView->StopUpdates(false);
    if (page->olderFrame != nullptr) {
        // The view refers to its document: both go together, once the
        // window's events are done.
        page->olderFrame->hide();
        page->olderFrame->deleteLater();
        QObject::connect(page->olderFrame, &QObject::destroyed,
                         [document = page->olderDocument.release()] { delete document; });
    }
    page.reset();
}
