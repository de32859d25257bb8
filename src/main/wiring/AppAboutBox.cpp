/*
 * Shows the about dialog modally, looking up the logo folder anew at each call; without a
 * lifecycle or its folders the dialog gets an empty path.
 */
#include "main/wiring/AppAboutBox.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/station/AppFolders.h"
#include "dialogs/CAboutDlg.h"

AppAboutBox::AppAboutBox(CZentavialApp& app)
    : _app(app)
{}

void AppAboutBox::Run(QWidget* parent)
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const AppFolders* folders = lifecycle != nullptr ? lifecycle->Folders() : nullptr;
    CAboutDlg dialog(CAboutDlg::Sources{.logoFolder = folders != nullptr ? folders->Logo() : std::filesystem::path()},
                     parent);
    dialog.exec();
}
