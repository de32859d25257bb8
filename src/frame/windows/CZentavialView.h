#pragma once

#include <QWidget>

class CZentavialDoc;

// The base of the shell's page views: its background is never erased, since
// every derived view paints its whole area, and it draws nothing itself.
// GUI thread.
class CZentavialView : public QWidget {
public:
    // What the main frame's layout and timers tell apart.
    enum class ViewKind { Other, Splash, CurrentPage, OlderPage, TextPage };

    CZentavialView(CZentavialDoc& document, QWidget* parent = nullptr);

    virtual ViewKind Kind() const { return ViewKind::Other; }
    // The print command sent to the active view; a view without printing
    // ignores it.
    virtual void OnFilePrint() {}
    // The print preview command (Ctrl+P): what the print command would
    // print, in a preview window; a view without printing ignores it.
    virtual void OnFilePrintPreview() {}

    CZentavialDoc* GetDocument() const { return _document; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CZentavialDoc* _document;
};
