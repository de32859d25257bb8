#pragma once

#include "dialogs/IDlgMsgBoxScreen.h"

class CZentavialApp;

// This client's screen for the message boxes: the screen instance's monitor,
// else the primary display. Looked up at each call; app must outlive it.
// GUI thread.
class AppDlgMsgBoxScreen : public IDlgMsgBoxScreen {
public:
    explicit AppDlgMsgBoxScreen(const CZentavialApp& app);

    void GetScreenSize(int& width, int& height) const override;
    bool GetScreenRect(Rect& rect) const override;

private:
    const CZentavialApp& _app;
};
