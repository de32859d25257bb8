#pragma once

#include "frame/windows/CZentavialView.h"

#include <cstdint>
#include <string>

class CBottomBarDlg;
class CRebarCtrl;
class PageDisplay;
class QWidget;

// What the start and settings work asks of the main frame: its window,
// bars and pages, the frame-wide state the connection messages and the
// settings commands read or set. The main frame implements it; GUI thread.
class IStartCommandTarget {
public:
    virtual ~IStartCommandTarget() = default;

    // The frame's window: the parent of the notices the connection opens.
    virtual QWidget& Window() = 0;
    virtual CRebarCtrl* GetStatusBar() const = 0;
    virtual CBottomBarDlg* GetBottomBar() const = 0;
    // Null until the program wires it in.
    virtual PageDisplay* GetPageDisplay() const = 0;
    virtual CZentavialView::ViewKind ActiveViewKind() const = 0;
    virtual bool IsFirstTickPending() const = 0;

    virtual bool DisplayPage(int32_t pageNumber, bool startFlag) = 0;
    // A bar control's command, as a start switch names it.
    virtual void OnBarCommand(int32_t commandId) = 0;
    virtual std::u16string GetCaption(int32_t textId) const = 0;
    // The caption texts again: 0 when the built-in texts stood in.
    virtual int32_t LoadTexts() = 0;
    virtual void RecalcLayout() = 0;
    virtual void RefreshBarsAndView() = 0;
    // The status bar, the alarm line and the bottom bar's icons take the
    // colours of the scheme now in use.
    virtual void RecolourBars() = 0;
    virtual void RepaintActiveView() = 0;

    // m_iConnectionState: the connection messages set it.
    virtual int32_t ConnectionState() const = 0;
    virtual void SetConnectionState(int32_t state) = 0;
    // Timer 4's work, run at once after a server switch.
    virtual void HandleTimerPart4() = 0;
    // The older page shown, if any, rebuilds its channels and restarts.
    virtual void RestartActiveOlderPage() = 0;
    // Makes a save-changes word differ, so that timer 4 reloads what it
    // stands for.
    virtual void InvertSaveChangesWord(int index) = 0;
    // The operator chose a colour scheme: the next dimming check leaves it.
    virtual void SkipNextDimmingSync() = 0;
};
