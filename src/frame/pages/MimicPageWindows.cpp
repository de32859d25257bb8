#include "frame/pages/MimicPageWindows.h"

#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicViewNew.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "frame/pages/IPageSettings.h"
#include "frame/windows/CChildD2DFrame.h"

#include <QMdiArea>

#include <utility>

struct MimicPageWindows::Page {
    std::unique_ptr<CMimicDocNew> document;
    QPointer<CChildD2DFrame> frame;
    QPointer<CMimicViewNew> view;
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
    if (_current != nullptr)
        delete _current->frame.data();
    _current.reset();
}

bool MimicPageWindows::Open(const std::filesystem::path& path)
{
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
    page.reset();
}
