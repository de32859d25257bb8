#include "MimicServer/CMimicViewNew.h"

#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"

#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>

namespace {

bool IsFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}

} // namespace

CMimicViewNew::CMimicViewNew(CMimicDocNew& document, Drawing::IEditorZentavialApplication* host,
                             IPageNavigation* navigation, IPasswordPrompt* passwordPrompt, QWidget* parent)
    : QWidget(parent)
    , _document(&document)
    , _playArea(nullptr)
{
    // Every pixel is painted by the play window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const Drawing::PixelRect client{0, 0, width(), height()};
    _playArea = new CMimicViewNewArea(this, client, host, document.GetProject(), navigation, passwordPrompt);
    _playArea->SetZoomEnabled(false);
    if (QWidget* window = _playArea->GetHwnd())
        window->installEventFilter(this);
}

CMimicViewNew::~CMimicViewNew()
{
    if (QWidget* window = _playArea->GetHwnd())
        window->removeEventFilter(this);
    _playArea->Release();
}

void CMimicViewNew::OnActivateView(bool activate)
{
    if (!activate)
        return;
    Drawing::ProjectRootElement* root = _document->GetProject()->GetProjectRootElement();
    _playArea->ZoomToRect(root->GetRect(), 0.0f, 0.0f, false);
}

void CMimicViewNew::AcknowledgeShownAlarms()
{
    const Drawing::IContainer::Visitor acknowledge = [](Drawing::Element* element, bool*) {
        if (auto* list = dynamic_cast<Drawing::Windows::AlarmList*>(element))
            list->AcknowledgeShownAlarms();
    };
    _document->GetProject()->GetProjectRootElement()->VisitElements(true, acknowledge);
    for (Drawing::FloatingFrame* frame : _playArea->GetFloatingFrames()) {
        if (Drawing::RootElement* root = frame->GetRootElement())
            root->VisitElements(true, acknowledge);
    }
}

void CMimicViewNew::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (QWidget* window = _playArea->GetHwnd()) {
        window->setGeometry(0, 0, event->size().width(), event->size().height());
        window->show();
    }
}

void CMimicViewNew::paintEvent(QPaintEvent*)
{
    // Nothing erased: the play window covers the view.
}

bool CMimicViewNew::eventFilter(QObject* watched, QEvent* event)
{
    // An element that takes keyboard input gets every key but the function
    // keys before any shortcut of the main window sees it.
    if (event->type() == QEvent::ShortcutOverride && watched == _playArea->GetHwnd() &&
        _playArea->GetKeyboardInputElement() != nullptr &&
        !IsFunctionKey(static_cast<QKeyEvent*>(event)->key())) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
