#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

class CMimicDocNew;
class CMimicViewNewArea;
class IPageNavigation;
class IPageViewShell;
class IPasswordPrompt;
class QMenu;

namespace Drawing {
class IEditorZentavialApplication;
}

// The view of a current-format page: owns the page's play window, sizes it
// with the view, fits the page when the view is activated and lets keys
// other than F1 to F12 go straight to an element that takes keyboard input.
// A right click brings back hidden full-screen bars or offers the "Channel
// Util" menu. GUI thread.
class CMimicViewNew : public QWidget {
public:
    CMimicViewNew(CMimicDocNew& document, Drawing::IEditorZentavialApplication* host, IPageNavigation* navigation,
                  IPasswordPrompt* passwordPrompt, QWidget* parent = nullptr, IPageViewShell* shell = nullptr);
    ~CMimicViewNew() override;

    CMimicDocNew& GetDocument() const noexcept { return *_document; }
    CMimicViewNewArea* GetPlayArea() const noexcept { return _playArea; }
    void OnActivateView(bool activate);
    // The main frame's acknowledge button: every alarm, channel and group
    // list of the page and of its floating frames acknowledges what it shows.
    void AcknowledgeShownAlarms();

    // The right click's steps: true when a click at viewY brought a hidden
    // bar back (then there is no menu); the menu for the operator's rights,
    // null when none is offered; and the menu's commands.
    bool RestoreHiddenBar(int viewY);
    std::unique_ptr<QMenu> CreateChannelUtilMenu();
    void OnChannelUtilCommand(int32_t command);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A page taken out of sight lets go of what the operator holds on it.
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMimicDocNew* _document;
    CMimicViewNewArea* _playArea; // counted: released when the view goes
    IPageViewShell* _shell;
};
