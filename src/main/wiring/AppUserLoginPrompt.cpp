/*
 * Runs the login dialog modally and reports acceptance; the level found is written to the caller
 * even when the dialog is cancelled.
 */
#include "main/wiring/AppUserLoginPrompt.h"

#include "dialogs/CUserLoginDlg.h"

AppUserLoginPrompt::AppUserLoginPrompt(CZentavialApp& app, platform::IMessageBox& messageBox)
    : _services(app, messageBox)
{}

bool AppUserLoginPrompt::Ask(ILoggedInUserSink& session, int32_t& level)
{
    CUserLoginDlg dialog(session, _services.Services());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    level = dialog.FoundLevel();
    return accepted;
}
