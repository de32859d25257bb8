/*
 * Extends the play window with permission checks, page changes and snapshots. A permission check
 * reads level and timeout from the element's container and hands them to the password check, which
 * tries the login, then a grant still running on the element, then the dialog. Page changes are
 * forwarded to the navigation object. A snapshot builds its path from the page file, the folder
 * and the wall clock, and a failed write is logged at once but shown later. A logout ends whatever
 * the operator holds on the page.
 */
#include "MimicServer/CMimicViewNewArea.h"

#include "MimicServer/IPageNavigation.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Events/LoggedOutEvent.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/PathMapping.h"
#include "app/desktop/IPasswordPrompt.h"
#include "platform/ProgramClock.h"
#include "platform/Utf.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {
constexpr int32_t kSnapshotFolderKind = 4;
} // namespace

CMimicViewNewArea::CMimicViewNewArea(QWidget* parent, const Drawing::PixelRect& rect,
                                     Drawing::IEditorZentavialApplication* host, Drawing::Project* project,
                                     IPageNavigation* navigation, IPasswordPrompt* passwordPrompt)
    : PlayArea(parent, rect, host, project)
    , _host(host)
    , _navigation(navigation)
    , _passwordPrompt(passwordPrompt)
{
    // Host and session may both be missing; then there is no logout to listen for. The connection
    // is kept as a member for as long as the window lives.
    if (Drawing::ILoginSession* session = _host != nullptr ? _host->GetLoginSession() : nullptr)
        _loggedOut
            = Drawing::ConnectEventHandler<Drawing::LoggedOutEvent>(session, &CMimicViewNewArea::OnLoggedOut, this);
}

// The event takes a plain function and a context pointer, so the window passes itself as the
// context.
void CMimicViewNewArea::OnLoggedOut(void* context) { static_cast<CMimicViewNewArea*>(context)->OnCaptureLost(); }

int32_t CMimicViewNewArea::CheckUserActionPermission(Drawing::IContainer* container, Drawing::Element* element)
{
    // Without a container there is no level to check against, so the action is refused rather than
    // let through.
    if (container == nullptr)
        return kRefused;
    const Drawing::ContainerElement& settings = container->GetContainerElement();
    return CheckPassword(static_cast<int32_t>(settings.GetPermissionLevelRequested()),
                         settings.GetUserActionPasswordTimeout(), element);
}

// The checks run from the cheapest to the one that disturbs the operator, and the first that
// grants decides. With a required level of 3, a session logged in at level 2 is granted at once;
// one at level 4 needs a running grant or the dialog.
int32_t CMimicViewNewArea::CheckPassword(int32_t requiredLevel, uint32_t grantSeconds, Drawing::Element* element)
{
    if (requiredLevel == kLevelNotProtected)
        return kNotProtected;
    // A lower level has more rights; a logged-out session grants nothing.
    if (Drawing::ILoginSession* session = _host != nullptr ? _host->GetLoginSession() : nullptr) {
        const int32_t level = session->GetLoginState();
        if (session->IsLoggedIn() && (level == PasswordAnswer::kAutoLoginLevel || level <= requiredLevel))
            return kGranted;
    }
    // A grant lives while its count is above 0; a timeout of 0 asks every time.
    const int32_t timeout = GrantTimeout(grantSeconds);
    if (element != nullptr && timeout > 0) {
        const int32_t remaining = element->GetPasswordSecondsLeft();
        // A count above this container's timeout does not pass: with 300 seconds left from a
        // longer grant and a timeout of 60, the operator is asked again.
        if (remaining > 0 && remaining <= timeout) {
            // Each use restarts the full count, so a grant runs out only after the element has
            // been left alone for the whole timeout.
            element->StartPasswordCountdown(timeout);
            return kGranted;
        }
    }
    if (_passwordPrompt == nullptr)
        return kRefused;
    // The page view shows no word of its own after a refusal.
    if (!_passwordPrompt->Ask(requiredLevel, PasswordMode::Level).accepted)
        return kRefused;
    // With a timeout of 0 the count starts at 0, so the next action asks again. The acceptance
    // does not change the login session.
    if (element != nullptr)
        element->StartPasswordCountdown(timeout);
    return kGrantedByPassword;
}

int32_t CMimicViewNewArea::GrantTimeout(uint32_t grantSeconds)
{
    // Without the cut, a large unsigned timeout would turn negative and count as no grant at all:
    // 4294967295 becomes 2147483647 instead of -1.
    constexpr uint32_t kLongest = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::min(grantSeconds, kLongest));
}

void CMimicViewNewArea::DisplayPage(int32_t pageNumber)
{
    if (_navigation != nullptr)
        _navigation->DisplayPage(pageNumber, false);
}

void CMimicViewNewArea::ShowAlarmPage()
{
    if (_navigation != nullptr)
        _navigation->ShowAlarmPage();
}

void CMimicViewNewArea::ShowStartPage()
{
    if (_navigation != nullptr)
        _navigation->ShowStartPage();
}

Drawing::StringBuffer CMimicViewNewArea::SnapshotFolder(const Drawing::StringBuffer& folder,
                                                        Drawing::IEditorZentavialApplication* host)
{
    // An empty folder without a host gives an empty result, not an error.
    if (folder.IsEmpty())
        return host != nullptr ? host->GetDataFolder(kSnapshotFolderKind) : Drawing::StringBuffer();
    // The path is turned to UTF-8 for the mapping, matched without regard to case, and turned back
    // to UTF-16 for the drawing code.
    const std::string native
        = PathMapping::FindCaseInsensitive(PathMapping::ToNative(platform::ToUtf8(folder.View()))).string();
    const std::u16string text = platform::ToUtf16(native);
    return Drawing::StringBuffer(text.data(), text.data() + text.size());
}

void CMimicViewNewArea::OnSnapshotNotWritten(const std::u16string& message)
{
    CQORLog::AddLog(platform::ToUtf8(message), CQORLog::kReportError, "CMimicViewNewArea::TakeScreenshot");
    // Never a modal box inside the paint.
    if (QWidget* widget = GetHwnd()) {
        // The zero timer runs from the event loop, after the current paint has returned. Tying it
        // to the widget drops the call if the widget is destroyed first, and the message is copied
        // because the reference ends with this call.
        QTimer::singleShot(0, widget, [this, message] {
            ShowError(Drawing::StringBuffer(message.data(), message.data() + message.size()));
        });
    }
}

void CMimicViewNewArea::TakeScreenshot(const Drawing::StringBuffer& folder)
{
    Drawing::IProjectOrFrame* project = GetProject();
    const Drawing::StringBuffer page = project != nullptr ? project->GetPath() : Drawing::StringBuffer();
    // The page is checked before the folder is looked up, since the file name is built from it.
    if (page.IsEmpty())
        throw Drawing::Exception(u"No current mimic filename.");
    const std::u16string path = BuildScreenshotPath(page, SnapshotFolder(folder, _host), platform::WallNowSeconds());
    RequestSnapshot(path.c_str());
}
