#pragma once

#include <QWidget>

class CMimicDocNew;
class CMimicViewNewArea;
class IPageNavigation;
class IPasswordPrompt;

namespace Drawing {
class IEditorZentavialApplication;
}

// The view of a current-format page: owns the page's play window, sizes it
// with the view, fits the page when the view is activated and lets keys
// other than F1 to F12 go straight to an element that takes keyboard input.
// GUI thread.
class CMimicViewNew : public QWidget {
public:
    CMimicViewNew(CMimicDocNew& document, Drawing::IEditorZentavialApplication* host, IPageNavigation* navigation,
                  IPasswordPrompt* passwordPrompt, QWidget* parent = nullptr);
    ~CMimicViewNew() override;

    CMimicDocNew& GetDocument() const noexcept { return *_document; }
    CMimicViewNewArea* GetPlayArea() const noexcept { return _playArea; }
    void OnActivateView(bool activate);
    // The main frame's acknowledge button: every alarm list of the page and
    // of its floating frames acknowledges the alarms it shows.
    void AcknowledgeShownAlarms();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMimicDocNew* _document;
    CMimicViewNewArea* _playArea; // counted: released when the view goes
};
