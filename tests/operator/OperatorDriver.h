#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDebug;
class CLastAlarmView;
class CMainFrame;
class CZEVButton;
class CMimicView;
class CMimicViewNew;
class QImage;
class QMenu;
class QWidget;

namespace Drawing {
class Element;
class ILoginSession;
class ListView;
class ListViewItem;
class ProjectRootElement;
struct Vector;
} // namespace Drawing

// What the suite does to the running program, the way an operator does it:
// key and mouse events on its real windows. It reads the windows' state only
// to know where to click and what came of it. GUI thread.
namespace OperatorDriver {

// Polls until done answers true, handling events between the polls; false
// after timeoutMs. The waits are wide: they bound a hang, they time nothing.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 60000);
// Handles events for a while.
void Settle(int ms = 300);

CMainFrame* MainFrame();
// The page view shown in the MDI area, null for none or a text page.
CMimicViewNew* ActivePageView();
// The file name of the page shown, empty for none.
std::string ActivePageFile();
Drawing::ProjectRootElement* ActivePageRoot();
// The same root as an element.
Drawing::Element* ActivePageElement();
std::vector<std::u16string> ActivePageTexts();
// The texts of the older-format page shown, in the page's order; empty for
// none.
std::vector<std::u16string> ActiveOlderPageTexts();
// The older-format page's view shown; null for none.
CMimicView* ActiveOlderPageView();
// A point of the older page shown, in its view's pixels.
QPoint OlderPagePoint(CMimicView& view, int x, int y);

// A key on the main window, as typed.
void TypeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key as the keyboard gives it: to the widget that holds the keyboard
// focus, or the active window; false when no window of the program holds it.
bool TypeKeyWhereFocused(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left (or right) click in widget at point.
void Click(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
// A wheel notch in widget at point, the pointer moved there first: delta
// 120 away from the operator, -120 towards.
void Wheel(QWidget* widget, QPoint point, int delta = 120);
// The widget and point under the middle of a page element of the active page.
bool ElementTarget(const Drawing::Element& element, QWidget*& widget, QPoint& point);
// Clicks a point of an element, in the element's own coordinates, on the page
// shown: through the placements of the panels it lies in, then the page's
// zoom. False when the point is out of sight.
bool ClickAt(Drawing::Element& element, Drawing::Vector local);
// The status bar's page buttons, then Page Down through their pages, until
// the page of that file shows.
bool ShowPageThroughStatusBar(const std::string& wanted);
// Clicks the active page's button of that caption.
bool ClickButtonCaptioned(const std::string& caption);
// The pages' login session.
Drawing::ILoginSession* PagesLoginSession();

// The main window as a picture, also kept as <name>.png among the artefacts.
QImage Screenshot(const std::string& name);
// Keeps a picture among the artefacts under the file name given.
void KeepPicture(const QImage& picture, const std::string& file);
// The lines of the station's diagnostic logs so far.
std::vector<std::string> DiagnosticLogLines();

// What the dialog watcher met: each modal dialog's or message box's text,
// each pop-up menu's item texts.
struct Met {
    QString kind; // "message", "dialog", "menu"
    QString text;
};
// Starts the watcher: every modal dialog or pop-up menu that opens is noted
// and closed with Escape, unless a menu command was asked for (ChooseMenuCommand).
void WatchDialogs();
std::vector<Met> TakeMet();
// The start-up dialog's text line, once the watcher saw the dialog.
std::optional<QString> StartupDialogInfo();
// What was met as "kind: text" lines, for a failure's message.
std::string MetTexts(const std::vector<Met>& met);
// open (a click or key that pops up a menu) and the command (its action
// data) clicked in the menu, through its sub-menus when it lies in one. Under load a window manager-less display now
// and then loses the opening input, or a late message box takes it: the menu is opened again, up to three times, each
// miss told on the error output. True once chosen.
bool ChooseMenuCommand(int32_t commandId, const std::function<void()>& open);
// The same through the bottom bar's General button.
bool ChooseGeneralMenuCommand(int32_t commandId);
// The Client Properties sheet behind Ctrl+A, opened with the Chief's
// password: work runs on the page of tab, then OK (save) or Cancel closes
// the sheet. False when the sheet did not open and close.
bool RunClientProperties(int tab, const std::function<void(QWidget& page)>& work, bool save = true);
// A visible button of the bottom bar by its caption; null for none.
CZEVButton* BottomBarButton(const std::string& caption);
// The next dialog that asks for a user name and a password gets these typed
// into its two fields and Enter, instead of being closed.
void AnswerCredentials(const QString& userName, const QString& password);
bool CredentialsAnswered();
// The next modal dialog of this object name is handed to answer, which
// fills it in and closes it, instead of being closed.
void AnswerDialog(const QString& objectName, std::function<void(QWidget& dialog)> answer);
bool DialogAnswered(const QString& objectName);
// The next message box whose text holds part (any case) gets the button of
// this standard kind (QMessageBox::StandardButton) clicked.
void AnswerMessage(const QString& part, int standardButton);
bool MessageAnswered();
// The next file dialog gets this name typed into its name field and Enter.
void AnswerFileName(const QString& fileName);
bool FileNameAnswered();
// Every modal dialog and message box the watcher meets is handed to inspect
// once, before it is answered or closed; an empty function stops it.
void InspectDialogs(std::function<void(QWidget& dialog)> inspect);
// Every pop-up menu the watcher meets, a sub-menu as it opens, is handed to
// inspect once before the watcher acts on it; an empty function stops it.
void InspectMenus(std::function<void(QMenu& menu)> inspect);
// While paused the watcher leaves every window alone: an inspection that
// waits for the program keeps the window it reads open.
void PauseWatcher(bool paused);
// The main window made the active one, as an operator's click on it does
// under a window manager: without one, a closed window leaves none active
// and typed keys reach no page. True once it is active.
bool ActivateMainWindow();
// Texts as "[first][second]", for a failure's message.
std::string Joined(const std::vector<std::u16string>& texts);
// Every element below element, element first.
void CollectElements(Drawing::Element* element, std::vector<Drawing::Element*>& elements);
// The elements of type T below root, root first.
template <class T>
std::vector<T*> ElementsOf(Drawing::Element* root)
{
    std::vector<Drawing::Element*> elements;
    CollectElements(root, elements);
    std::vector<T*> found;
    for (Drawing::Element* element : elements) {
        if (auto* typed = dynamic_cast<T*>(element))
            found.push_back(typed);
    }
    return found;
}
// A list row's cell text as last laid out; empty for a cell without one.
std::u16string CellText(const Drawing::ListViewItem& item, uint32_t cell);
// Where a channel list's column of columnId stands among its columns.
std::optional<uint32_t> ColumnPosition(const Drawing::ListView& list, uint32_t columnId);
// The shown row of a channel list whose Tag cell reads tag; none without one.
std::optional<std::size_t> RowOfTag(const Drawing::ListView& list, const std::u16string& tag);
// The cell of a column in that row; empty without one.
std::u16string CellOfTag(const Drawing::ListView& list, const std::u16string& tag, uint32_t columnId);
// The first shown row whose cell at position reads text; -1 for none.
int RowWith(const Drawing::ListView& list, std::size_t position, const std::u16string& text);
// The play area and a point of a shown row of the list on the page shown:
// inset from the rows' left edge, halfway down the row. False when it is out
// of sight.
bool RowTarget(const Drawing::ListView& list, int row, QWidget*& widget, QPoint& point, float inset = 20.0f);
// The panel of the page shown that asks for level 2 before its controls
// act (the last such); null without one.
Drawing::Element* PanelAskingForLevel2();
// The elements right under the page shown's root.
std::vector<Drawing::Element*> PageChildren();
// The first of them of type T; null without one.
template <class T>
T* FindChildOfPage()
{
    for (Drawing::Element* child : PageChildren()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    }
    return nullptr;
}
// The first element of type T on the page shown; null without one.
template <class T>
T* FindOnPage()
{
    const std::vector<T*> found = ElementsOf<T>(ActivePageElement());
    return found.empty() ? nullptr : found.front();
}
// The service console; null while it was never opened.
CDebug* DebugConsole();
// Types a line into the console and answers what it shows then.
QString ConsoleCommand(CDebug& console, const QString& line);
// Opens the console with the captain's password and shows page number
// through its MPG command; null when the console did not open.
QPointer<CDebug> ShowPageFromConsole(int number);
// The same through the console already open, if it is, then the console
// closed with Escape; false when it did not open or did not close.
bool ShowPageFromConsoleAndClose(int number);
// The page the server's page table lists under number: its file and title;
// empty where it lists none.
struct NumberedPage {
    std::string file;
    std::string title;
};
NumberedPage PageOfNumber(int number);
// ShowPageFromConsoleAndClose, then the page shown is the one the page
// table lists under number, as its title names it: false when another (or
// none) shows.
bool ShowNumberedPage(int number);
// The General menu's Dimming items, in the order the operator meets them.
struct ColourScheme {
    const char* name;
    int32_t command;
};
inline constexpr ColourScheme kColourSchemes[] = {{"day", 35000}, {"dusk", 35002}, {"night", 35003}};
// A channel's value as the program holds it; -1 when it has none.
double ChannelValue(int32_t channel);
// Where input goes now (active, popup and modal windows, focus, shown
// windows), for the message of a step whose input went nowhere.
std::string InputState();
// parent's children of class T by their C++ type: the program's own widgets
// mostly have no meta-object of their own, and findChildren<T*> would give
// any widget of the nearest Qt class.
template <typename T>
std::vector<T*> ChildrenOfType(const QObject& parent)
{
    std::vector<T*> found;
    for (QObject* child : parent.findChildren<QObject*>()) {
        if (auto* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
    }
    return found;
}
// The program's own buttons among parent's children.
std::vector<CZEVButton*> ZevButtonsIn(const QWidget* parent);
// The first text box of the current-format page shown: its title.
std::u16string ActivePageTitle();
// The group whose page the frame shows (0: none, the overview).
int32_t ShownGroup();
// The visible Last Alarms page, or null.
CLastAlarmView* ShownLastAlarms();
// Empty when the page shown is the group page of group (1 Engine, 2 Tanks,
// 3 Electrical, 4 Safety) as the operator reads it: its list lists channels,
// each of that group (the demo's channel numbers begin with their group's
// number), under the group's name; else what it shows instead.
std::string GroupPageProblem(int32_t group);
// The same for the group page or the group overview, whichever is shown: the
// overview lists the demo's four groups.
std::string GroupPagesProblem();
// F4 until the group overview shows: away from a group page F4 shows the
// group page of the group chosen last, if any. True once it shows.
bool ShowGroupOverview();
// A click, or a double click, on the row of the group of that name in the
// page's group overview list: on its first column, away from the Log cell,
// whose click also switches logging. False without such a row.
bool ClickGroup(const std::u16string& name, bool twice = false);

} // namespace OperatorDriver
