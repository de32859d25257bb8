#include "frame/CMainFrame.h"

#include "frame/CChildD2DFrame.h"
#include "frame/CSplashView.h"
#include "frame/CZentavialDoc.h"

#include <QCursor>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>

CMainFrame::CMainFrame()
    : _mdiArea(new QMdiArea(this))
{
    _mdiArea->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setCentralWidget(_mdiArea);
}

// The pages' frames go while the MDI area is whole: a page frame puts the
// area's edge back when it goes.
CMainFrame::~CMainFrame()
{
    const QList<QMdiSubWindow*> frames = _mdiArea->subWindowList();
    for (QMdiSubWindow* frame : frames)
        delete frame;
}

void CMainFrame::RefreshBarsAndView() { update(); }

void CMainFrame::ApplyLanguageToActiveView(int32_t) {}

int32_t CMainFrame::LoadTexts() { return 1; }

std::u16string CMainFrame::GetCaption(int32_t) const { return {}; }

void CMainFrame::SetJobTexts(const std::u16string& jobName,
                             const std::array<std::u16string, kCabinTextCount>& cabinTexts)
{
    _jobName = jobName;
    _cabinTexts = cabinTexts;
}

std::u16string CMainFrame::GetCabinText(int32_t index) const
{
    return index >= 0 && index < kCabinTextCount ? _cabinTexts[static_cast<std::size_t>(index)] : std::u16string();
}

std::u16string CMainFrame::GetDateTimeFormat() const { return u"%d.%m.%Y %H:%M:%S"; }

bool CMainFrame::IsChannelPageShown() const { return false; }

int32_t CMainFrame::GetSelectedChannel() const { return _selectedChannel; }

bool CMainFrame::IsLocalHornSounding() const { return false; }

void CMainFrame::StopLocalHorn() {}

void CMainFrame::OnServerDetailsChanged(const IoServerDetails&) {}

void CMainFrame::ExecutePageCommand(int32_t) {}

void CMainFrame::OnBarButton(int32_t) {}

void CMainFrame::HandleAckButton() {}

int32_t CMainFrame::GetCurrentGroupNumber() const { return _currentGroup; }

void CMainFrame::SetCurrentGroupNumber(int32_t group) { _currentGroup = group; }

void CMainFrame::PostCommand(int32_t) {}

bool CMainFrame::GetTopButtonPageRecord(int32_t, TopButtonFlags&) const { return false; }

void CMainFrame::OnSelectColorScheme(int32_t) {}

void CMainFrame::SetSelectedChannel(int32_t channelNumber) { _selectedChannel = channelNumber; }

void CMainFrame::OnUseAlternativeLanguage() {}

void CMainFrame::OnDisplayLocalTime() {}

void CMainFrame::SelectServer(int32_t) {}

void CMainFrame::StopClusterTimer() {}

void CMainFrame::ShowMaximized() { showMaximized(); }

bool CMainFrame::OpenSplashPage()
{
    auto* document = new CZentavialDoc(this);
    auto* frame = new CChildD2DFrame(_mdiArea);
    frame->setWidget(new CSplashView(*document));
    _mdiArea->addSubWindow(frame);
    frame->showMaximized();
    return true;
}

void CMainFrame::CloseMainWindow() { close(); }

void CMainFrame::BringToFront()
{
    raise();
    activateWindow();
    setFocus();
}

void CMainFrame::PlaceCursorAtBottomRight() { QCursor::setPos(frameGeometry().bottomRight()); }

void CMainFrame::OnServerStatusMessage(uint32_t wParam, int32_t lParam) { _lastServerStatus = {wParam, lParam}; }

void CMainFrame::OnDeskKeyboardKey(int32_t, bool, bool, bool) {}

void CMainFrame::EndReplayOnExit() {}

void CMainFrame::SetSaveChangesNumber(int32_t byteOffset, int32_t changeNumber)
{
    _saveChangesNumbers[byteOffset] = changeNumber;
}

// --- pages by number ---

void CMainFrame::SetPageDisplay(std::unique_ptr<PageDisplay> pageDisplay)
{
    _pageDisplay = std::move(pageDisplay);
}

bool CMainFrame::DisplayPage(int32_t pageNumber, bool startFlag)
{
    return _pageDisplay != nullptr && _pageDisplay->DisplayPage(pageNumber, startFlag);
}

void CMainFrame::ShowAlarmPage()
{
    if (_pageDisplay != nullptr)
        _pageDisplay->ShowAlarmPage();
}

void CMainFrame::ShowStartPage()
{
    if (_pageDisplay != nullptr)
        _pageDisplay->ShowStartPage();
}
