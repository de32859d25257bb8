/*
 * Answers a page's questions from the running application, which is looked up again on each call
 * and not kept. Without an application, or before its services have started, the calls fall back
 * to default settings, null or false, or do nothing. The host's own state is the tick source, the
 * choosers, the current dialog screen and a spare set of pick templates. The frame's hooks are
 * optional, and each is tested before it is called.
 */
#include "MimicServer/AppMimicInputHost.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/PickActionChoosers.h"
#include "app/CZentavialApp.h"
#include "app/station/PickTemplates.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "app/system/SystemTickSource.h"
#include "connection/PageCycleEntry.h"
#include "dialogs/CDlgMsgBox.h"
#include "dialogs/IDlgMsgBoxScreen.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QRect>
#include <QScreen>
#include <QString>

#include <algorithm>

namespace {

// The primary display: an older page's dialogs stay on this client's screen.
class PrimaryScreen final : public IDlgMsgBoxScreen {
public:
    void GetScreenSize(int& width, int& height) const override
    {
        // Without a display Qt returns null here; the fixed size then still gives the dialogs an
        // area to be placed in.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect box = screen != nullptr ? screen->geometry() : QRect(0, 0, 1280, 1024);
        width = box.width();
        height = box.height();
    }
    // False leaves the caller's rectangle unwritten, so that the size above is what this screen
    // has to offer.
    bool GetScreenRect(Rect&) const override { return false; }
};

// Null both without an application and while its services are not started. Callers test the result
// and use it within the same call, as a later call may find another application.
const CZentavialAppServices* Started()
{
    const CZentavialApp* app = CMOClientEditorInterface::Application();
    return app != nullptr ? app->Started() : nullptr;
}

} // namespace

// The screen pointer is never null: it starts at the own primary display and can be changed by
// SetDialogScreen alone. The connection is not owned; it records which client the spare templates
// were made for.
struct AppMimicInputHost::Parts {
    SystemTickSource ticks;
    PickActionChoosers choosers;
    PrimaryScreen primary;
    const IDlgMsgBoxScreen* screen = &primary;
    std::unique_ptr<PickTemplates> templates;
    CServerConnection* connection = nullptr;
};

AppMimicInputHost::AppMimicInputHost()
    : _parts(std::make_unique<Parts>())
{}

// Defined here, where Parts is complete, as the unique_ptr must be able to delete it.
AppMimicInputHost::~AppMimicInputHost() = default;

uint32_t AppMimicInputHost::GetTickCount() const { return _parts->ticks.GetTickCount(); }

MimicInputSettings AppMimicInputHost::GetInputSettings() const
{
    MimicInputSettings settings;
    const CZentavialAppServices* started = Started();
    if (started == nullptr)
        return settings;
    settings.touchScreen = started->settings.touchScreen != 0;
    settings.pickSingleClick = started->settings.pickActionSingleClick != 0;
    settings.printBackground = started->settings.printBackground != 0;
    settings.editorAllowed = started->permissions.IsEditorAllowed();
    return settings;
}

double AppMimicInputHost::GetApplicationNumber() const { return CMOClientEditorInterface().GetApplicationNumber(); }

void AppMimicInputHost::SetChangeValueSelection(int32_t channel, bool active)
{
    if (CZentavialApp* app = CMOClientEditorInterface::Application()) {
        // The channel is stored even when active is false, so readers must look at the active flag
        // first. Without an application the selection is dropped.
        app->GetChangeValueSelection().channel = channel;
        app->GetChangeValueSelection().active = active;
    }
}

bool AppMimicInputHost::HasChangeValueSelection() const
{
    CZentavialApp* app = CMOClientEditorInterface::Application();
    return app != nullptr && app->GetChangeValueSelection().active;
}

// Ask again for each use and do not keep the pointer: a change of client destroys the spare
// templates that an earlier call returned.
PickTemplates* AppMimicInputHost::GetPickTemplates()
{
    const CZentavialAppServices* started = Started();
    if (started == nullptr)
        return nullptr;
    // The application's, which its language timer refreshes and its exit drops.
    if (started->pickTemplates != nullptr)
        return started->pickTemplates;
    // Made again when the application's client changed (tests start anew).
    if (_parts->templates == nullptr || _parts->connection != &started->connection) {
        _parts->connection = &started->connection;
        _parts->templates = std::make_unique<PickTemplates>(&started->connection);
    }
    return _parts->templates.get();
}

IPickActionChoosers& AppMimicInputHost::GetPickActionChoosers() { return _parts->choosers; }

void AppMimicInputHost::SetDialogScreen(const IDlgMsgBoxScreen* screen)
{
    // Null switches back to the primary display, which lets GetDialogScreen and ShowMessage
    // dereference the pointer unchecked.
    _parts->screen = screen != nullptr ? screen : &_parts->primary;
}

const IDlgMsgBoxScreen& AppMimicInputHost::GetDialogScreen() const { return *_parts->screen; }

void AppMimicInputHost::ShowOrReloadMimic(int32_t number)
{
    if (reloadMimic)
        reloadMimic(number);
}

int32_t AppMimicInputHost::CurrentPagePosition() const { return pagePosition ? pagePosition() : 0; }

void AppMimicInputHost::ShowMessage(const std::u16string& text)
{
    // On the heap, because open() returns at once and the box outlives this call; WA_DeleteOnClose
    // frees it when the user closes it.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                                QString::fromStdU16String(text), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (dressMessage)
        dressMessage(*box);
    // The order matters: dressing can change the size the box needs, and Place works from the
    // final width and height.
    box->adjustSize();
    int x = 0;
    int y = 0;
    CDlgMsgBox::Place(*_parts->screen, false, 0, 0, box->width(), box->height(), x, y);
    box->move(x, y);
    box->open();
}

bool AppMimicInputHost::ShowPageFromTable(int32_t page)
{
    CZentavialApp* app = CMOClientEditorInterface::Application();
    if (app == nullptr || page == 0)
        return false;
    // The result tells whether the page is in the table. It is true even when no showPage hook is
    // set and nothing is shown.
    const auto& pages = app->GetHostConfiguration().GetPagePositions();
    if (std::none_of(pages.begin(), pages.end(), [page](const PageCycleEntry& entry) { return entry.number == page; }))
        return false;
    if (showPage)
        showPage(page);
    return true;
}

bool AppMimicInputHost::ShowGroupFromTable(int32_t group)
{
    CZentavialApp* app = CMOClientEditorInterface::Application();
    // Negative groups are refused outright, whereas a negative page is still looked up in its
    // table.
    if (app == nullptr || group <= 0)
        return false;
    const auto& groups = app->GetHostConfiguration().GetGroupPositions();
    if (std::none_of(groups.begin(), groups.end(),
                     [group](const PageCycleEntry& entry) { return entry.number == group; }))
        return false;
    app->RequestGroupPage(group, 0, true);
    return true;
}
