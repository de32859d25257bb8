#pragma once

#include "operator/ScreenChecks.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <set>
#include <string>
#include <vector>

class QMenu;
class QWidget;

// Screens read as an operator reads them, through the screen checks: the
// main window with its page and every other window shown, each in both
// flash phases; each screen is kept as a picture among the run's artefacts.
// GUI thread.
class ScreenWalk {
public:
    // A screen is named "<name>-<scheme>"; its picture is kept as
    // "<picturePrefix><screen>.png".
    explicit ScreenWalk(std::string scheme, std::string picturePrefix = {});

    // The main window and every other window shown, with the page in view;
    // the caller has let the screen settle.
    void Check(const std::string& name);
    // A modal dialog or message box as the watcher meets it.
    void CheckDialog(QWidget& dialog);
    // A pop-up menu as the watcher meets it, a sub-menu as it opens: clear
    // of the alarm line and the bottom bar's buttons.
    void CheckMenu(QMenu& menu);
    int DialogsChecked() const { return _dialogsChecked; }
    // A window the walk asked for and never saw is a screen left unread.
    void NotShown(const std::string& name);
    // A finding of the caller's own reading of a screen.
    void Add(const ScreenChecks::Finding& finding);
    const std::vector<ScreenChecks::Finding>& Findings() const { return _findings; }

    // The run's findings kept beside its pictures: described, and by their
    // stable keys.
    static void WriteReport(const std::vector<ScreenChecks::Finding>& findings);
    // What the screens are still known to show amiss on this run, one
    // stable key a line after the run's name ("offscreen: ..."): a finding
    // listed there is reported, any other fails.
    static std::set<QString> KnownFindings();
    // The findings the known list does not name.
    static std::vector<ScreenChecks::Finding> Unknown(const std::vector<ScreenChecks::Finding>& findings);

private:
    struct Shown {
        QString screen;
        QPointer<QWidget> window;
        // What the window shows at the time of asking: live rows come and go.
        std::function<std::vector<ScreenChecks::ShownText>()> texts;
        std::function<std::vector<ScreenChecks::ShownCover>()> covers;
        std::function<std::vector<ScreenChecks::ShownGraphic>()> graphics;
    };

    // A window beside the main one, read by its widgets' texts.
    static Shown WindowShown(const QString& screen, QWidget& window);
    // Where no other window may lie: the alarm line and the bottom bar's
    // buttons, where the operator reads and answers alarms.
    static std::vector<QRect> KeepClear();
    // Each window is read in both flash phases: a text readable in one
    // phase only is not readable.
    void CheckWindows(const std::vector<Shown>& windows);
    // What the display shows: on an X display the screen itself, where
    // windows overlap as they do for the operator.
    void Keep(const QString& screen, QWidget& window) const;

    std::string _scheme;
    std::string _picturePrefix;
    int _dialogsChecked = 0;
    std::vector<ScreenChecks::Finding> _findings;
    std::set<std::string> _seen;
};
