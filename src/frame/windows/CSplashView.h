#pragma once

#include "frame/windows/CZentavialView.h"

#include <cstdint>

class IStartupDialogOpener;

// The first page after start: an empty page in one colour that, the first
// time in the process, opens the start-up dialog which brings the servers
// up and then starts the main frame's timers. GUI thread.
class CSplashView : public CZentavialView {
public:
    static constexpr const char* kObjectName = "CSplashView";
    static constexpr uint32_t kDefaultBackgroundColor = 2631206;

    // backgroundColor is a COLORREF (red in the low byte); opener outlives
    // the view.
    CSplashView(CZentavialDoc& document, IStartupDialogOpener& opener, QWidget* parent = nullptr,
                uint32_t backgroundColor = kDefaultBackgroundColor);

    ViewKind Kind() const override { return ViewKind::Splash; }
    // Opens the start-up dialog when no splash view of this process did yet.
    void OnInitialUpdate();
    QColor BackgroundColor() const;

    // Whether the start-up dialog is still to be opened in this process.
    static bool IsStartupDialogPending();
    static void SetStartupDialogPending(bool pending);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t _backgroundColor;
    IStartupDialogOpener& _opener;
};
