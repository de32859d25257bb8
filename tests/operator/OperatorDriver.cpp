#include "operator/OperatorDriver.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/PermissionLevelRequested.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "app/desktop/X11InputFocus.h"
#include "app/servers/CSplashDlg.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "frame/pages/PageDisplay.h"
#include "frame/textpages/CLastAlarmView.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"
#include "platform/Utf.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace OperatorDriver {

namespace {

std::vector<Met> g_met;
// The start-up dialog's text line as it was shown, once seen.
std::optional<QString> g_splashInfo;
int32_t g_wantedCommand = 0;
bool g_commandChosen = false;
std::optional<std::pair<QString, QString>> g_credentials;
bool g_credentialsAnswered = false;
std::optional<QString> g_fileName;
bool g_fileAnswered = false;
std::map<QString, std::function<void(QWidget&)>> g_dialogAnswers;
std::set<QString> g_dialogsAnswered;
std::optional<std::pair<QString, int>> g_messageAnswer;
bool g_messageAnswered = false;
std::function<void(QWidget&)> g_inspect;
QPointer<QWidget> g_inspected;
std::function<void(QMenu&)> g_inspectMenu;
QPointer<QMenu> g_inspectedMenu;
// Set while a step holds the watcher back.
bool g_watcherPaused = false;

bool AnswerWithFunction(QWidget& dialog)
{
    const auto found = g_dialogAnswers.find(dialog.objectName());
    if (found == g_dialogAnswers.end())
        return false;
    const std::function<void(QWidget&)> answer = std::move(found->second);
    g_dialogAnswers.erase(found);
    g_met.push_back({QStringLiteral("answered"), dialog.windowTitle()});
    g_dialogsAnswered.insert(dialog.objectName());
    // From outside the watcher's tick: what the answer opens in turn is the
    // watcher's to see.
    QPointer<QWidget> target(&dialog);
    QTimer::singleShot(0, &dialog, [target, answer] {
        if (target != nullptr)
            answer(*target);
    });
    return true;
}

bool AnswerMessageBox(QMessageBox& box)
{
    if (!g_messageAnswer || !box.text().contains(g_messageAnswer->first, Qt::CaseInsensitive))
        return false;
    QAbstractButton* button = box.button(static_cast<QMessageBox::StandardButton>(g_messageAnswer->second));
    if (button == nullptr)
        return false;
    g_messageAnswer.reset();
    g_messageAnswered = true;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// A file dialog gets the file name asked for typed into its name field.
bool AnswerWithFileName(QWidget& dialog)
{
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    auto* name = files != nullptr ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!g_fileName || name == nullptr)
        return false;
    g_met.push_back({QStringLiteral("file"), dialog.windowTitle()});
    name->clear();
    QTest::keyClicks(name, *std::exchange(g_fileName, std::nullopt));
    g_fileAnswered = true;
    QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    return true;
}

// A dialog with a user-name field and a password field gets the credentials
// asked for; false when the dialog is not one.
bool AnswerWithCredentials(QWidget& dialog)
{
    QLineEdit* userName = nullptr;
    QLineEdit* password = nullptr;
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (edit->echoMode() == QLineEdit::Password)
            password = edit;
        else if (userName == nullptr)
            userName = edit;
    }
    if (!g_credentials || userName == nullptr || password == nullptr)
        return false;
    const auto [name, secret] = *std::exchange(g_credentials, std::nullopt);
    g_met.push_back({QStringLiteral("credentials"), dialog.windowTitle()});
    QTest::keyClicks(userName, name);
    QTest::keyClicks(password, secret);
    g_credentialsAnswered = true;
    // Enter from outside the watcher's own tick: what the dialog opens in
    // turn (a refusal box) is then the watcher's to see.
    QTimer::singleShot(0, password, [password] { QTest::keyClick(password, Qt::Key_Return); });
    return true;
}

QAction* FindCommand(QMenu& menu, int32_t commandId, bool& inSubmenu)
{
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            bool deeper = false;
            if (FindCommand(*action->menu(), commandId, deeper) != nullptr) {
                inSubmenu = true;
                return action;
            }
        } else if (action->data().isValid() && action->data().toInt() == commandId) {
            return action;
        }
    }
    return nullptr;
}

void HandleMenu(QMenu& menu)
{
    if (g_inspectMenu && g_inspectedMenu != &menu) {
        g_inspectedMenu = &menu;
        g_inspectMenu(menu);
    }
    if (g_wantedCommand != 0) {
        bool inSubmenu = false;
        if (QAction* action = FindCommand(menu, g_wantedCommand, inSubmenu)) {
            const QPoint point = menu.actionGeometry(action).center();
            if (inSubmenu) {
                // Opening the sub-menu: the next round finds the command in
                // it. A sub-menu still on its way is left to open: a second
                // click on its item before it shows would close it again.
                static QPointer<QAction> opening;
                static QElapsedTimer openedAt;
                if (action->menu()->isVisible()
                    || (opening == action && openedAt.isValid() && openedAt.elapsed() < 1500))
                    return;
                opening = action;
                openedAt.start();
                QTest::mouseMove(&menu, point);
                QTest::mouseClick(&menu, Qt::LeftButton, {}, point);
                return;
            }
            g_wantedCommand = 0;
            g_commandChosen = true;
            g_met.push_back({QStringLiteral("menu"), action->text()});
            QTest::mouseClick(&menu, Qt::LeftButton, {}, point);
            return;
        }
    }
    QStringList items;
    for (const QAction* action : menu.actions())
        items << action->text();
    g_met.push_back({QStringLiteral("menu"), items.join(QStringLiteral("|"))});
    QTest::keyClick(&menu, Qt::Key_Escape);
}

// The start-up dialog shows before any step runs: its text line is noted and
// its picture kept among the artefacts while it is up.
void NoteStartupDialog()
{
    if (g_splashInfo)
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* splash = dynamic_cast<CSplashDlg*>(window);
        if (splash == nullptr || !splash->isVisible())
            continue;
        g_splashInfo = splash->InfoText();
        KeepPicture(splash->grab().toImage(), "startup-dialog.png");
    }
}

void WatchOnce()
{
    NoteStartupDialog();
    if (g_watcherPaused)
        return;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(popup))
            HandleMenu(*menu);
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return;
    if (g_inspect && g_inspected != modal) {
        g_inspected = modal;
        // The inspection waits in the event loop, where the dialog may go.
        const QPointer<QWidget> inspected(modal);
        g_inspect(*modal);
        if (inspected.isNull())
            return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        g_met.push_back({QStringLiteral("message"), box->text()});
        if (AnswerMessageBox(*box))
            return;
        QAbstractButton* button = box->escapeButton();
        if (button == nullptr)
            button = box->defaultButton();
        if (button == nullptr && !box->buttons().isEmpty())
            button = box->buttons().front();
        if (button != nullptr)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    // The start-up dialog closes by itself.
    if (MainFrame() == nullptr)
        return;
    if (AnswerWithCredentials(*modal) || AnswerWithFileName(*modal) || AnswerWithFunction(*modal))
        return;
    g_met.push_back({QStringLiteral("dialog"), modal->windowTitle()});
    QTest::keyClick(modal, Qt::Key_Escape);
}

} // namespace

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        Settle(50);
    }
    return true;
}

void Settle(int ms)
{
    // Sleeps in the event loop until the next event instead of looking a
    // hundred times a second: the runs share their cores with the others.
    const QDeadlineTimer deadline(std::max(ms, 0), Qt::PreciseTimer);
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    do {
        if (!end.isActive())
            end.start(std::max(static_cast<int>(deadline.remainingTime()), 0));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

CMainFrame* MainFrame()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* frame = dynamic_cast<CMainFrame*>(widget); frame != nullptr && frame->isVisible())
            return frame;
    }
    return nullptr;
}

CMimicViewNew* ActivePageView()
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->MdiArea() == nullptr)
        return nullptr;
    QMdiSubWindow* child = frame->MdiArea()->currentSubWindow();
    if (child == nullptr)
        child = frame->MdiArea()->activeSubWindow();
    return child != nullptr ? dynamic_cast<CMimicViewNew*>(child->widget()) : nullptr;
}

std::string ActivePageFile()
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetPageDisplay() == nullptr || ActivePageView() == nullptr)
        return {};
    return frame->GetPageDisplay()->GetCurrentFile().filename().string();
}

Drawing::ProjectRootElement* ActivePageRoot()
{
    CMimicViewNew* view = ActivePageView();
    if (view == nullptr || view->GetDocument().GetProject() == nullptr)
        return nullptr;
    return view->GetDocument().GetProject()->GetProjectRootElement();
}

Drawing::Element* ActivePageElement() { return ActivePageRoot(); }

std::u16string CellText(const Drawing::ListViewItem& item, uint32_t cell)
{
    const Drawing::ListViewSubItem* subItem = item.GetSubItem(cell);
    return subItem != nullptr && subItem->GetTextLayout() != nullptr
        ? std::u16string(subItem->GetTextLayout()->GetText().View())
        : std::u16string();
}

std::optional<uint32_t> ColumnPosition(const Drawing::ListView& list, uint32_t columnId)
{
    const Drawing::ListView::Columns& columns = list.GetColumns();
    for (uint32_t i = 0; i < columns.size(); ++i) {
        const auto* column = dynamic_cast<const Drawing::Windows::ChannelXXXListColumn*>(columns[i].get());
        if (column != nullptr && column->GetColumnId() == columnId)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> RowOfTag(const Drawing::ListView& list, const std::u16string& tag)
{
    const std::optional<uint32_t> tagColumn = ColumnPosition(list, Drawing::Windows::ChannelXXXList::kTag);
    if (!tagColumn)
        return std::nullopt;
    const Drawing::ListView::Items& items = list.GetItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] && CellText(*items[i], *tagColumn) == tag)
            return i;
    }
    return std::nullopt;
}

std::u16string CellOfTag(const Drawing::ListView& list, const std::u16string& tag, uint32_t columnId)
{
    const std::optional<std::size_t> row = RowOfTag(list, tag);
    const std::optional<uint32_t> column = ColumnPosition(list, columnId);
    return row && column ? CellText(*list.GetItems()[*row], *column) : std::u16string();
}

int RowWith(const Drawing::ListView& list, std::size_t position, const std::u16string& text)
{
    const auto& items = list.GetItems();
    for (std::size_t row = 0; row < items.size(); ++row) {
        const auto& item = items[row];
        if (item == nullptr || item->GetSubItemCount() <= position)
            continue;
        const Drawing::ListViewSubItem* cell = item->GetSubItem(position);
        if (cell->GetTextLayout() != nullptr && cell->GetTextLayout()->GetText().View() == text)
            return static_cast<int>(row);
    }
    return -1;
}

bool RowTarget(const Drawing::ListView& list, int row, QWidget*& widget, QPoint& point, float inset)
{
    CMimicViewNew* view = ActivePageView();
    if (view == nullptr || view->GetPlayArea() == nullptr || row < 0)
        return false;
    const Drawing::Rect rows = list.GetRowsArea();
    // The items are the rows on show, the first at the top.
    const float y = rows.y + (static_cast<float>(row) + 0.5f) * list.GetRowHeight();
    const Drawing::Vector at = view->GetPlayArea()->GetZoomTransform().TransformPoint({rows.x + inset, y});
    widget = view->GetPlayArea()->GetHwnd();
    point = QPoint(static_cast<int>(at.x), static_cast<int>(at.y));
    return widget != nullptr && widget->rect().contains(point);
}

Drawing::Element* PanelAskingForLevel2()
{
    Drawing::Element* panel = nullptr;
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* container = dynamic_cast<Drawing::Panel*>(element);
        if (container != nullptr
            && container->GetContainerElement().GetPermissionLevelRequested()
                == Drawing::PermissionLevelRequested::Level2)
            panel = element;
    }
    return panel;
}

std::vector<Drawing::Element*> PageChildren()
{
    std::vector<Drawing::Element*> children;
    if (Drawing::ProjectRootElement* root = ActivePageRoot()) {
        for (const auto& child : root->GetChildren())
            children.push_back(child.Get());
    }
    return children;
}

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

std::vector<std::u16string> ActivePageTexts()
{
    std::vector<std::u16string> texts;
    CollectTexts(ActivePageRoot(), texts);
    return texts;
}

std::vector<std::u16string> ActiveOlderPageTexts()
{
    std::vector<std::u16string> texts;
    CMainFrame* frame = MainFrame();
    QMdiSubWindow* child
        = frame != nullptr && frame->MdiArea() != nullptr ? frame->MdiArea()->currentSubWindow() : nullptr;
    const auto* view = child != nullptr ? dynamic_cast<CMimicView*>(child->widget()) : nullptr;
    LxGraph* graph = view != nullptr && view->Document() != nullptr ? view->Document()->GetGraph() : nullptr;
    if (graph == nullptr)
        return texts;
    for (LxPrimitive* primitive = graph->nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph->nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            if (element->graphicClass() == 1 || element->graphicClass() == 13)
                texts.push_back(QString::fromUtf8(element->string()).toStdU16String());
        }
    }
    return texts;
}

CMimicView* ActiveOlderPageView()
{
    CMainFrame* frame = MainFrame();
    QMdiSubWindow* child
        = frame != nullptr && frame->MdiArea() != nullptr ? frame->MdiArea()->currentSubWindow() : nullptr;
    return child != nullptr ? dynamic_cast<CMimicView*>(child->widget()) : nullptr;
}

QPoint OlderPagePoint(CMimicView& view, int x, int y)
{
    const double zoom = view.Document()->GetGraph()->zoom();
    return QPoint(static_cast<int>(x * zoom), static_cast<int>(y * zoom));
}

void TypeKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to the main window's focus, as the desktop gives them: the
    // offscreen platform leaves the start-up dialog the active window after
    // it closed. An open dialog or menu takes them itself.
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr)
        target = QApplication::activeModalWidget();
    if (target == nullptr) {
        if (CMainFrame* frame = MainFrame()) {
            // Keys reach no page of an inactive window: the operator's click
            // on it comes first.
            ActivateMainWindow();
            QWidget* focus = QApplication::focusWidget();
            target = focus != nullptr && focus->window() == frame ? focus : frame;
        }
    }
    if (target != nullptr)
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

bool TypeKeyWhereFocused(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    if (target == nullptr)
        return false;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    return true;
}

void Click(QWidget* widget, QPoint point, Qt::MouseButton button)
{
    if (widget == nullptr)
        return;
    QTest::mouseMove(widget, point);
    QTest::mouseClick(widget, button, {}, point);
}

void Wheel(QWidget* widget, QPoint point, int delta)
{
    if (widget == nullptr)
        return;
    QTest::mouseMove(widget, point);
    QWheelEvent wheel(QPointF(point), QPointF(widget->mapToGlobal(point)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

bool ElementTarget(const Drawing::Element& element, QWidget*& widget, QPoint& point)
{
    const auto* rectangular = dynamic_cast<const Drawing::RectangularElement*>(&element);
    CMimicViewNew* view = ActivePageView();
    if (rectangular == nullptr || view == nullptr || view->GetPlayArea() == nullptr)
        return false;
    const Drawing::Rect rect = rectangular->GetRect();
    const Drawing::Vector middle
        = view->GetPlayArea()->GetZoomTransform().TransformPoint({rect.x + rect.width / 2, rect.y + rect.height / 2});
    widget = view->GetPlayArea()->GetHwnd();
    point = QPoint(static_cast<int>(middle.x), static_cast<int>(middle.y));
    return widget != nullptr && widget->rect().contains(point);
}

bool ClickAt(Drawing::Element& element, Drawing::Vector local)
{
    CMimicViewNew* view = ActivePageView();
    if (view == nullptr || view->GetPlayArea() == nullptr)
        return false;
    const Drawing::Vector onPage = Drawing::GetTransformToWindow(&element).TransformPoint(local);
    const Drawing::Vector at = view->GetPlayArea()->GetZoomTransform().TransformPoint(onPage);
    QWidget* widget = view->GetPlayArea()->GetHwnd();
    const QPoint point(static_cast<int>(at.x), static_cast<int>(at.y));
    if (widget == nullptr || !widget->rect().contains(point))
        return false;
    Click(widget, point);
    return true;
}

void KeepPicture(const QImage& picture, const std::string& file)
{
    // Light compression: a run keeps hundreds of whole-screen pictures, and
    // the default takes half as long again for files hardly smaller.
    constexpr int kFastPngQuality = 80;
    picture.save(QString::fromStdString((OperatorStation::ArtefactFolder() / file).string()), "PNG", kFastPngQuality);
}

QImage Screenshot(const std::string& name)
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr)
        return {};
    const QImage image = frame->grab().toImage();
    KeepPicture(image, name + ".png");
    return image;
}

std::vector<std::string> DiagnosticLogLines()
{
    std::vector<std::string> lines;
    std::error_code code;
    const std::filesystem::path work = OperatorRun::Station().Work();
    for (auto it = std::filesystem::recursive_directory_iterator(work, code);
         it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
        if (code || !it->is_regular_file() || it->path().string().find("DIAGNOSTICLOG") == std::string::npos)
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    return lines;
}

void WatchDialogs()
{
    static QTimer* timer = nullptr;
    if (timer != nullptr)
        return;
    timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] { WatchOnce(); });
    timer->start(100);
}

std::vector<Met> TakeMet() { return std::exchange(g_met, {}); }

std::optional<QString> StartupDialogInfo() { return g_splashInfo; }

namespace {

// The next pop-up menu that offers the command gets it clicked.
void ChooseCommand(int32_t commandId)
{
    g_wantedCommand = commandId;
    g_commandChosen = false;
}

bool CommandChosen() { return g_commandChosen; }

} // namespace

bool ChooseMenuCommand(int32_t commandId, const std::function<void()>& open)
{
    constexpr int kTries = 3;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        // What is still open from before would take the input.
        WaitFor(
            [] { return QApplication::activePopupWidget() == nullptr && QApplication::activeModalWidget() == nullptr; },
            5000);
        ChooseCommand(commandId);
        open();
        if (WaitFor([] { return CommandChosen(); }, 15000))
            return true;
        ChooseCommand(0);
        std::cerr << "menu command " << commandId << " not chosen, try " << attempt << " of " << kTries << ": "
                  << InputState() << std::endl;
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
    }
    return false;
}

CZEVButton* BottomBarButton(const std::string& caption)
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetBottomBar() == nullptr)
        return nullptr;
    for (CZEVButton* button : ZevButtonsIn(frame->GetBottomBar())) {
        if (button->isVisible() && QString::fromStdU16String(button->GetButtonText()).toStdString() == caption)
            return button;
    }
    return nullptr;
}

bool ChooseGeneralMenuCommand(int32_t commandId)
{
    return ChooseMenuCommand(commandId, [] {
        if (CZEVButton* general = BottomBarButton("General"))
            Click(general, general->rect().center());
    });
}

bool RunClientProperties(int tab, const std::function<void(QWidget& page)>& work, bool save)
{
    constexpr int kSheetWaitMs = 30000;
    TakeMet();
    AnswerDialog(QStringLiteral("clientProperties"), [tab, work, save](QWidget& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        if (tabs == nullptr)
            return;
        tabs->setCurrentIndex(tab);
        if (QWidget* page = tabs->widget(tab))
            work(*page);
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(save ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    return WaitFor(CredentialsAnswered, kSheetWaitMs)
        && WaitFor([] { return DialogAnswered(QStringLiteral("clientProperties")); }, kSheetWaitMs);
}

void AnswerCredentials(const QString& userName, const QString& password)
{
    g_credentials = std::make_pair(userName, password);
    g_credentialsAnswered = false;
}

bool CredentialsAnswered() { return g_credentialsAnswered; }

void AnswerFileName(const QString& fileName)
{
    g_fileName = fileName;
    g_fileAnswered = false;
}

bool FileNameAnswered() { return g_fileAnswered; }

void AnswerDialog(const QString& objectName, std::function<void(QWidget& dialog)> answer)
{
    g_dialogAnswers[objectName] = std::move(answer);
    g_dialogsAnswered.erase(objectName);
}

bool DialogAnswered(const QString& objectName) { return g_dialogsAnswered.count(objectName) != 0; }

void AnswerMessage(const QString& part, int standardButton)
{
    g_messageAnswer = std::make_pair(part, standardButton);
    g_messageAnswered = false;
}

bool MessageAnswered() { return g_messageAnswered; }

void InspectDialogs(std::function<void(QWidget& dialog)> inspect) { g_inspect = std::move(inspect); }

void InspectMenus(std::function<void(QMenu& menu)> inspect) { g_inspectMenu = std::move(inspect); }

void PauseWatcher(bool paused) { g_watcherPaused = paused; }

void CollectElements(Drawing::Element* element, std::vector<Drawing::Element*>& elements)
{
    if (element == nullptr)
        return;
    elements.push_back(element);
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectElements(child.Get(), elements);
    }
}

CDebug* DebugConsole()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->Commands().DebugConsole() : nullptr;
}

QString ConsoleCommand(CDebug& console, const QString& line)
{
    CDebugEdit& edit = console.Edit();
    QTest::keyClicks(&edit, line);
    QTest::keyClick(&edit, Qt::Key_Return);
    Settle(100);
    return edit.toPlainText();
}

QPointer<CDebug> ShowPageFromConsole(int number)
{
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    if (!WaitFor(CredentialsAnswered)
        || !WaitFor([] { return DebugConsole() != nullptr && DebugConsole()->isVisible(); }))
        return nullptr;
    QPointer<CDebug> console = DebugConsole();
    ConsoleCommand(*console, QStringLiteral("MPG %1").arg(number));
    return console;
}

bool ShowPageFromConsoleAndClose(int number)
{
    QPointer<CDebug> console = DebugConsole();
    if (console != nullptr && console->isVisible())
        ConsoleCommand(*console, QStringLiteral("MPG %1").arg(number));
    else
        console = ShowPageFromConsole(number);
    if (console == nullptr)
        return false;
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    return WaitFor([&] { return console.isNull(); });
}

NumberedPage PageOfNumber(int number)
{
    // The simulator serves the demo's page table.
    std::ifstream table(ZV_DEMO_DIR "/configuration.txt");
    const std::string section = "[page " + std::to_string(number) + "]";
    NumberedPage page;
    bool inside = false;
    for (std::string line; std::getline(table, line);) {
        if (!line.empty() && line.front() == '[') {
            if (inside)
                break;
            inside = line == section;
            continue;
        }
        const std::size_t equals = line.find(" = ");
        if (!inside || equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 3);
        if (key == "file")
            page.file = value;
        else if (key == "title")
            page.title = value;
    }
    return page;
}

bool ShowNumberedPage(int number)
{
    const NumberedPage page = PageOfNumber(number);
    if (page.file.empty() || !ShowPageFromConsoleAndClose(number))
        return false;
    const auto shown = [] {
        CMainFrame* frame = MainFrame();
        return frame != nullptr && frame->GetPageDisplay() != nullptr
            ? frame->GetPageDisplay()->GetCurrentFile().filename().string()
            : std::string();
    };
    if (WaitFor([&] { return shown() == page.file; }, 30000))
        return true;
    std::cerr << "page " << number << " (\"" << page.title << "\", " << page.file << ") asked, " << shown()
              << " shown\n";
    return false;
}

std::string MetTexts(const std::vector<Met>& met)
{
    std::string all;
    for (const Met& one : met)
        all += one.kind.toStdString() + ": " + one.text.toStdString() + "\n";
    return all;
}

std::string Joined(const std::vector<std::u16string>& texts)
{
    std::string joined;
    for (const std::u16string& text : texts)
        joined += "[" + platform::ToUtf8(text) + "]";
    return joined;
}

bool ActivateMainWindow()
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr)
        return false;
    if (frame->isActiveWindow())
        return true;
    frame->raise();
    frame->activateWindow();
    if (WaitFor([frame] { return frame->isActiveWindow(); }, 1000))
        return true;
    GiveX11InputFocus(*frame);
    if (WaitFor([frame] { return frame->isActiveWindow(); }, 5000))
        return true;
    std::cerr << "the main window stays inactive: " << InputState() << std::endl;
    return false;
}

double ChannelValue(int32_t channel)
{
    _CHANUPDATERECORD record{};
    return CMOClientEditorInterface().UpdateChannelData(channel, record) ? record.value : -1;
}

std::string InputState()
{
    const auto name = [](const QWidget* widget) {
        if (widget == nullptr)
            return QStringLiteral("none");
        return QStringLiteral("%1 '%2' '%3'")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), widget->windowTitle());
    };
    QString state = QStringLiteral("active: %1; popup: %2; modal: %3; focus: %4; windows:")
                        .arg(name(QApplication::activeWindow()), name(QApplication::activePopupWidget()),
                             name(QApplication::activeModalWidget()), name(QApplication::focusWidget()));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            state += QStringLiteral(" [%1%2]").arg(name(window),
                                                   window->isModal() ? QStringLiteral(" modal") : QString());
    }
    return state.toStdString();
}

std::vector<CZEVButton*> ZevButtonsIn(const QWidget* parent)
{
    return parent != nullptr ? ChildrenOfType<CZEVButton>(*parent) : std::vector<CZEVButton*>();
}

namespace {

void CollectButtons(Drawing::Element* element, std::vector<Drawing::Button*>& buttons)
{
    if (element == nullptr)
        return;
    if (auto* button = dynamic_cast<Drawing::Button*>(element))
        buttons.push_back(button);
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectButtons(child.Get(), buttons);
    }
}

} // namespace

bool ShowPageThroughStatusBar(const std::string& wanted)
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetStatusBar() == nullptr)
        return false;
    for (const int button : {1, 2}) {
        Click(frame->GetStatusBar()->Button(button), frame->GetStatusBar()->Button(button)->rect().center());
        if (!WaitFor([] { return !ActivePageFile().empty(); }))
            return false;
        std::set<std::string> seen;
        while (seen.insert(ActivePageFile()).second) {
            if (ActivePageFile() == wanted)
                return true;
            const std::string page = ActivePageFile();
            TypeKey(Qt::Key_PageDown);
            WaitFor([&] { return ActivePageFile() != page; }, 5000);
        }
    }
    return false;
}

bool ClickButtonCaptioned(const std::string& caption)
{
    std::vector<Drawing::Button*> buttons;
    CollectButtons(ActivePageRoot(), buttons);
    for (Drawing::Button* button : buttons) {
        QWidget* widget = nullptr;
        QPoint point;
        if (platform::ToUtf8(button->GetText().View()) == caption && ElementTarget(*button, widget, point)) {
            Click(widget, point);
            return true;
        }
    }
    return false;
}

Drawing::ILoginSession* PagesLoginSession()
{
    auto* host = dynamic_cast<Drawing::IEditorZentavialApplication*>(Drawing::Application);
    return host != nullptr ? host->GetLoginSession() : nullptr;
}

std::u16string ActivePageTitle()
{
    const auto* box = FindChildOfPage<Drawing::TextBox>();
    return box != nullptr ? std::u16string(box->GetText().View()) : std::u16string();
}

int32_t ShownGroup()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr && frame->GetPageDisplay() != nullptr ? frame->GetPageDisplay()->GetGroupPageGroup() : 0;
}

CLastAlarmView* ShownLastAlarms()
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr)
        return nullptr;
    for (CLastAlarmView* view : ChildrenOfType<CLastAlarmView>(*frame)) {
        if (view->isVisible())
            return view;
    }
    return nullptr;
}

namespace {

const std::map<int32_t, std::string> kDemoGroups{{1, "Engine"}, {2, "Tanks"}, {3, "Electrical"}, {4, "Safety"}};

} // namespace

std::string GroupPageProblem(int32_t group)
{
    if (ActivePageFile() != "Group.vemx")
        return "shown: " + ActivePageFile();
    const auto* list = FindChildOfPage<Drawing::Windows::GroupList>();
    if (list == nullptr)
        return "the group page has no group list";
    const auto name = kDemoGroups.find(group);
    if (name == kDemoGroups.end())
        return "no demo group " + std::to_string(group);
    std::string title;
    std::vector<std::string> tags;
    const QRegularExpression tag(QStringLiteral("^[A-Z]{2}(\\d)\\d{3}$"));
    for (const Drawing::ListView::ShownText& shown : list->GetShownTexts()) {
        const std::string text = platform::ToUtf8(shown.whole.View());
        if (shown.column < 0)
            title = text;
        else if (!shown.header && tag.match(QString::fromStdString(text)).hasMatch())
            tags.push_back(text);
    }
    const std::string opened = "group " + std::to_string(group) + " (" + name->second + ")";
    if (tags.empty())
        return "no channels listed for " + opened + ", titled '" + title + "'";
    for (const std::string& shown : tags) {
        if (shown[2] - '0' != group)
            return shown + " listed for " + opened;
    }
    if (title != name->second)
        return "titled '" + title + "' for " + opened;
    return {};
}

std::string GroupPagesProblem()
{
    if (ActivePageFile() == "Group.vemx")
        return GroupPageProblem(ShownGroup());
    if (ActivePageFile() != "GroupOverview.vemx")
        return "shown: " + ActivePageFile();
    const auto* list = FindChildOfPage<Drawing::Windows::GroupOverviewList>();
    if (list == nullptr)
        return "the group overview has no list";
    std::set<std::string> shown;
    for (const Drawing::ListView::ShownText& text : list->GetShownTexts())
        shown.insert(platform::ToUtf8(text.whole.View()));
    for (const auto& [number, name] : kDemoGroups) {
        if (shown.count(name) == 0)
            return "the group overview does not list " + name;
    }
    return {};
}

namespace {

// The shown row of the overview whose description (its last column) reads
// name; -1 for none.
int OverviewRowOf(const Drawing::Windows::GroupOverviewList& list, const std::u16string& name)
{
    return RowWith(list, list.GetColumns().size() - 1, name);
}

} // namespace

bool ClickGroup(const std::u16string& name, bool twice)
{
    const auto* list = FindChildOfPage<Drawing::Windows::GroupOverviewList>();
    if (list == nullptr || !WaitFor([&] { return OverviewRowOf(*list, name) >= 0; }, 30000))
        return false;
    QWidget* widget = nullptr;
    QPoint point;
    if (!RowTarget(*list, OverviewRowOf(*list, name), widget, point, 12.0f))
        return false;
    Click(widget, point);
    if (twice) {
        // The second press of a double click comes as Qt gives it, then its
        // release, before the first click's page request ran.
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, point);
    }
    return true;
}

bool ShowGroupOverview()
{
    for (int press = 0; press < 2 && ActivePageFile() != "GroupOverview.vemx"; ++press) {
        const bool onGroupPage = ActivePageFile() == "Group.vemx";
        TypeKey(Qt::Key_F4);
        WaitFor(
            [onGroupPage] {
                const std::string shown = ActivePageFile();
                return shown == "GroupOverview.vemx" || (!onGroupPage && shown == "Group.vemx");
            },
            10000);
    }
    return ActivePageFile() == "GroupOverview.vemx";
}

} // namespace OperatorDriver
