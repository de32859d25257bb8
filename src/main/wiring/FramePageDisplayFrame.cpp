#include "main/wiring/FramePageDisplayFrame.h"

#include "frame/CMainFrame.h"

FramePageDisplayFrame::FramePageDisplayFrame(CMainFrame& frame)
    : _frame(frame)
{}

void FramePageDisplayFrame::RunLayout() { _frame.RecalcLayout(); }

void FramePageDisplayFrame::PrepareForPageChange() { _frame.RestartRemindCount(); }
