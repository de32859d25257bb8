/*
 * Hosts a page's play window inside a Qt widget and turns widget events into calls on it. The
 * constructor creates the play window and installs the view as event filter on its widget; the
 * destructor undoes both. Resizing sets the play widget's geometry, hiding ends a held press, and
 * a right click first tries to bring back a hidden bar and only then builds the menu, whose
 * actions come back through the command handler. Without a shell the bar and menu steps do
 * nothing, while the page itself works as usual.
 */
#include "MimicServer/CMimicViewNew.h"

#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "MimicServer/ChannelUtilMenu.h"
#include "MimicServer/IPageViewShell.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>

#include <filesystem>
#include <string>

namespace {

bool IsFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F12; }

} // namespace

// The document and the shell are kept as plain pointers and must outlive the view. Host,
// navigation and password prompt are only handed on to the play window.
CMimicViewNew::CMimicViewNew(CMimicDocNew& document, Drawing::IEditorZentavialApplication* host,
                             IPageNavigation* navigation, IPasswordPrompt* passwordPrompt, QWidget* parent,
                             IPageViewShell* shell)
    : QWidget(parent)
    , _document(&document)
    , _playArea(nullptr)
    , _shell(shell)
{
    // Every pixel is painted by the play window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const Drawing::PixelRect client{0, 0, width(), height()};
    _playArea = new CMimicViewNewArea(this, client, host, document.GetProject(), navigation, passwordPrompt);
    _playArea->SetZoomEnabled(false);
    // The play window may have no widget, so each use of GetHwnd here checks for null.
    if (QWidget* window = _playArea->GetHwnd())
        window->installEventFilter(this);
}

CMimicViewNew::~CMimicViewNew()
{
    // The filter goes first, so that events raised by the steps below no longer reach a view that
    // is being destroyed.
    if (QWidget* window = _playArea->GetHwnd())
        window->removeEventFilter(this);
    // While the window is whole: letting go may run the page's actions.
    _playArea->OnCaptureLost();
    // This gives up the view's count; _playArea must not be used after it.
    _playArea->Release();
}

void CMimicViewNew::OnActivateView(bool activate)
{
    // Only activation fits the page; losing activation leaves the zoom as it is.
    if (!activate)
        return;
    Drawing::ProjectRootElement* root = _document->GetProject()->GetProjectRootElement();
    _playArea->ZoomToRect(root->GetRect(), 0.0f, 0.0f, false);
}

void CMimicViewNew::AcknowledgeShownAlarms()
{
    // Only the three list kinds themselves; a kind built on one of them
    // acknowledges in its own way.
    const Drawing::IContainer::Visitor acknowledge = [](Drawing::Element* element, bool*) {
        // Comparing the descriptor's address matches the exact type, which is also what makes the
        // static_cast valid. An IsA-style test would let derived kinds in.
        const Drawing::TypeDescriptor* type = element->GetType();
        if (type == &Drawing::Windows::AlarmList::StaticType)
            static_cast<Drawing::Windows::AlarmList*>(element)->AcknowledgeShownAlarms();
        else if (type == &Drawing::Windows::ChannelList::StaticType)
            static_cast<Drawing::Windows::ChannelList*>(element)->AcknowledgeShownChannels();
        else if (type == &Drawing::Windows::GroupList::StaticType)
            static_cast<Drawing::Windows::GroupList*>(element)->AcknowledgeShownChannels();
    };
    _document->GetProject()->GetProjectRootElement()->VisitElements(true, acknowledge);
    // Floating frames have root elements of their own, so each is visited separately. A frame
    // without a root is skipped.
    for (Drawing::FloatingFrame* frame : _playArea->GetFloatingFrames()) {
        if (Drawing::RootElement* root = frame->GetRootElement())
            root->VisitElements(true, acknowledge);
    }
}

bool CMimicViewNew::RestoreHiddenBar(int viewY)
{
    if (_shell == nullptr)
        return false;
    const ChannelUtilMenu::Bars bars = _shell->GetBars();
    switch (ChannelUtilMenu::RestoreBar(bars, viewY, _shell->GetMainClientHeight())) {
    case ChannelUtilMenu::BarRestore::Top:
        // WriteBarSettings takes the bottom bar first and the top bar second. Each case switches
        // on its own bar and passes the other's state on unchanged: with both hidden, a top
        // restore writes (false, true).
        _shell->WriteBarSettings(bars.bottom, true);
        return true;
    case ChannelUtilMenu::BarRestore::Bottom:
        _shell->WriteBarSettings(true, bars.top);
        return true;
    case ChannelUtilMenu::BarRestore::None:
        break;
    }
    return false;
}

std::unique_ptr<QMenu> CMimicViewNew::CreateChannelUtilMenu()
{
    if (_shell == nullptr)
        return nullptr;
    // One reading of the rights decides both whether there is a menu and which items it has, so
    // the two cannot disagree.
    const ChannelUtilMenu::Rights rights = _shell->GetMenuRights();
    if (!ChannelUtilMenu::IsShown(rights))
        return nullptr;
    // Owned by the main window, as the menu of the whole station.
    auto menu = std::make_unique<QMenu>(window());
    menu->setTitle(QStringLiteral("Channel Util"));
    for (const ChannelUtilMenu::Item& item : ChannelUtilMenu::Items(rights)) {
        // The text is passed with its length, so it need not end in a null character.
        QAction* action
            = menu->addAction(QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
        action->setData(item.command);
        // The command is captured by value because item is a loop reference that is gone when the
        // action fires.
        QObject::connect(action, &QAction::triggered, this,
                         [this, command = item.command] { OnChannelUtilCommand(command); });
    }
    return menu;
}

void CMimicViewNew::OnChannelUtilCommand(int32_t command)
{
    if (_shell == nullptr)
        return;
    switch (command) {
    case ChannelUtilMenu::kCommandConfig:
        // The rights are read again here, so the tool gets the channel selected when the command
        // runs, not the one selected when the menu was built.
        _shell->LaunchConfigTool(_shell->GetMenuRights().selectedChannel);
        break;
    case ChannelUtilMenu::kCommandAcknowledge:
        _shell->AcknowledgeSelectedChannel();
        break;
    case ChannelUtilMenu::kCommandGraphicBuilder:
        _shell->LaunchMimicEditor(std::filesystem::path(std::u16string(_document->GetProject()->GetPath().View())));
        break;
    default:
        break;
    }
}

void CMimicViewNew::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The global position is mapped to this view because RestoreHiddenBar expects y in view
    // coordinates.
    if (RestoreHiddenBar(mapFromGlobal(event->globalPos()).y()))
        return;
    // exec returns only after the menu has closed, so the chosen command has run before the
    // unique_ptr deletes the menu.
    if (std::unique_ptr<QMenu> menu = CreateChannelUtilMenu())
        menu->exec(event->globalPos());
}

void CMimicViewNew::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (QWidget* window = _playArea->GetHwnd()) {
        // The play widget fills the view from its top left corner, the same rectangle the
        // constructor gave it.
        window->setGeometry(0, 0, event->size().width(), event->size().height());
        window->show();
    }
}

void CMimicViewNew::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    _playArea->OnCaptureLost();
}

void CMimicViewNew::paintEvent(QPaintEvent*)
{
    // Nothing erased: the play window covers the view.
}

bool CMimicViewNew::eventFilter(QObject* watched, QEvent* event)
{
    // An element that takes keyboard input gets every key but the function
    // keys before any shortcut of the main window sees it.
    if (event->type() == QEvent::ShortcutOverride && watched == _playArea->GetHwnd()
        && _playArea->GetKeyboardInputElement() != nullptr && !IsFunctionKey(static_cast<QKeyEvent*>(event)->key())) {
        // Accepting a ShortcutOverride makes Qt send the key on as an ordinary key press instead
        // of running a shortcut. With an input element active, A goes to the element while F5
        // stays available as a shortcut.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
