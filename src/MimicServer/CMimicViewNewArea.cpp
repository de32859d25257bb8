#include "MimicServer/CMimicViewNewArea.h"

#include "MimicServer/IPageNavigation.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "app/desktop/IPasswordPrompt.h"

CMimicViewNewArea::CMimicViewNewArea(QWidget* parent, const Drawing::PixelRect& rect,
                                     Drawing::IEditorZentavialApplication* host, Drawing::Project* project,
                                     IPageNavigation* navigation, IPasswordPrompt* passwordPrompt)
    : PlayArea(parent, rect, host, project)
    , _host(host)
    , _navigation(navigation)
    , _passwordPrompt(passwordPrompt)
{}

int32_t CMimicViewNewArea::CheckUserActionPermission(Drawing::IContainer* container, Drawing::Element* element)
{
    if (container == nullptr)
        return kRefused;
    const Drawing::ContainerElement& settings = container->GetContainerElement();
    return CheckPassword(static_cast<int32_t>(settings.GetPermissionLevelRequested()),
                         settings.GetUserActionPasswordTimeout(), element);
}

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
    if (element != nullptr) {
        const int64_t remaining = element->GetPasswordSecondsLeft();
        _grantsSeen[element] = remaining;
        if (remaining != 0 && remaining <= static_cast<int64_t>(grantSeconds)) {
            element->StartPasswordCountdown(static_cast<int32_t>(grantSeconds));
            return kGranted;
        }
    }
    if (_passwordPrompt == nullptr)
        return kRefused;
    // The page view shows no word of its own after a refusal.
    if (!_passwordPrompt->Ask(requiredLevel, PasswordMode::Level).accepted)
        return kRefused;
    if (element != nullptr)
        element->StartPasswordCountdown(static_cast<int32_t>(grantSeconds));
    return kGrantedByPassword;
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
