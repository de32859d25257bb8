#pragma once

#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"

#include <cstdint>

class IPageNavigation;
class IPasswordPrompt;

namespace Drawing {
class Project;
}

// The play window of a current-format page view: adds the password check
// of protected elements and the page operations that need the shell.
// GUI thread.
class CMimicViewNewArea final : public Drawing::Windows::PlayArea, public Drawing::IEditorZentavialPlayWindow {
public:
    static constexpr int32_t kLevelNotProtected = 100;
    static constexpr int32_t kRefused = 0;
    static constexpr int32_t kNotProtected = 1;
    static constexpr int32_t kGranted = 2;
    static constexpr int32_t kGrantedByPassword = 3;

    // navigation and passwordPrompt may be null: no page changes, and
    // protected elements that need a password are refused.
    CMimicViewNewArea(QWidget* parent, const Drawing::PixelRect& rect, Drawing::IEditorZentavialApplication* host,
                      Drawing::Project* project, IPageNavigation* navigation, IPasswordPrompt* passwordPrompt);

    int32_t CheckUserActionPermission(Drawing::IContainer* container, Drawing::Element* element) override;
    // 0 refused, 1 not protected, 2 granted by the login or a running
    // grant, 3 granted after the password dialog.
    int32_t CheckPassword(int32_t requiredLevel, uint32_t grantSeconds, Drawing::Element* element);
    // The page lists and the navigation buttons reach these through the play window.
    void DisplayPage(int32_t pageNumber) override;
    void ShowAlarmPage() override;
    void ShowStartPage();
    // Named after this window's page file; a folder from a page may be a
    // Windows path. Throws Drawing::Exception "No current mimic filename."
    // when the window shows no file.
    void TakeScreenshot(const Drawing::StringBuffer& folder) override;
    // The folder a snapshot goes to: the given one mapped onto this system,
    // or the host's snapshot folder when it is empty.
    static Drawing::StringBuffer SnapshotFolder(const Drawing::StringBuffer& folder,
                                                Drawing::IEditorZentavialApplication* host);

protected:
    // To the diagnostic log, and shown after the paint as the page's other
    // errors are.
    void OnSnapshotNotWritten(const std::u16string& message) override;

private:
    static void OnLoggedOut(void* context);
    // A page's timeout cut to what the element's count holds.
    static int32_t GrantTimeout(uint32_t grantSeconds);

    Drawing::IEditorZentavialApplication* _host;
    IPageNavigation* _navigation;
    IPasswordPrompt* _passwordPrompt;
    // What the operator holds on the page goes with the login.
    Drawing::EventConnection _loggedOut;
};
