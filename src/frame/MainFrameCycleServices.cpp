/*
 * Lets the page cycle and the choosers work on the main frame through narrow interfaces. View,
 * user-action and layout calls go to the frame, page position and group calls to its page display,
 * and channel reads to the channel values. A missing display is tolerated: the getters have a
 * fallback and the setters do nothing.
 */
#include "frame/MainFrameCycleServices.h"

#include "frame/CMainFrame.h"
#include "frame/pages/PageDisplay.h"
#include "frame/services/IChannelValues.h"

MainFrameCycleServices::MainFrameCycleServices(CMainFrame& frame, IChannelValues& channels)
    : _frame(frame)
    , _channels(channels)
{}

const StationSettings* MainFrameCycleServices::Settings() const { return &_frame.GetSettings(); }

ICycleFrame::ActiveView MainFrameCycleServices::CurrentView() const { return _frame.CycleActiveView(); }

bool MainFrameCycleServices::TakeUserAction() { return _frame.TakeUserAction(); }

void MainFrameCycleServices::NoteUserAction() { _frame.NoteUserAction(); }

bool MainFrameCycleServices::StepCurrentButton(bool pageDown) { return _frame.StepCurrentButton(pageDown); }

ITextPageView* MainFrameCycleServices::ActiveTextPage() const { return _frame.ActiveTextPage(); }

int32_t MainFrameCycleServices::PageIndex() const
{
    const PageDisplay* display = _frame.GetPageDisplay();
    // Callers cannot tell a missing display from a real index of 0.
    return display != nullptr ? display->GetPageIndex() : 0;
}

void MainFrameCycleServices::SetPageIndex(int32_t index)
{
    // Without a display the index is dropped, not kept for a later one.
    if (PageDisplay* display = _frame.GetPageDisplay())
        display->SetPageIndex(index);
}

void MainFrameCycleServices::DisplayPage(int32_t page) { _frame.DisplayPage(page, false); }

int32_t MainFrameCycleServices::CurrentPageKind() const
{
    const PageDisplay* display = _frame.GetPageDisplay();
    // The frame's own page kind stands in for a missing display, unlike PageIndex and
    // GroupPageGroup, which fall back to 0.
    return display != nullptr ? display->GetCurrentPageKind() : _frame.CurrentPageKind();
}

bool MainFrameCycleServices::EasPageShown() const
{
    const PageDisplay* display = _frame.GetPageDisplay();
    return display != nullptr && display->IsEasPageShown();
}

void MainFrameCycleServices::ShowGroupPage(int32_t group)
{
    PageDisplay* display = _frame.GetPageDisplay();
    if (display == nullptr)
        return;
    // The group has to be set first, because ShowGroupPage takes no argument and relies on the
    // display's wanted group.
    display->SetWantedGroup(group);
    display->ShowGroupPage();
}

int32_t MainFrameCycleServices::GroupPageGroup() const
{
    const PageDisplay* display = _frame.GetPageDisplay();
    return display != nullptr ? display->GetGroupPageGroup() : 0;
}

bool MainFrameCycleServices::ReadChannelInt(int32_t channel, int32_t& value)
{
    return _channels.ReadChannelInt(channel, value);
}

void MainFrameCycleServices::RunLayout() { _frame.RecalcLayout(); }
