/*
 * Runs the password dialog modally for each question and shows the refusal message. Both take
 * their texts and other services from one AppRightsDialogServices member.
 */
#include "main/wiring/AppPasswordPrompt.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/station/TextTable.h"
#include "dialogs/CPasswordDlg.h"
#include "frame/IDialogParent.h"
#include "platform/IMessageBox.h"

AppPasswordPrompt::AppPasswordPrompt(CZentavialApp& app, platform::IMessageBox& messageBox, const IDialogParent& parent)
    : _app(app)
    , _messageBox(messageBox)
    , _parent(parent)
    , _services(app, messageBox)
{}

PasswordAnswer AppPasswordPrompt::Ask(int32_t value, PasswordMode mode)
{
    // The parent window is asked for at each call, so the dialog belongs to the one current at
    // that time.
    CPasswordDlg dialog(_parent.DialogParent(), value, mode, _services.Services());
    dialog.exec();
    PasswordAnswer answer = dialog.Answer();
    // The quit ends every event loop, this dialog's too, with no answer given.
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // An accepted answer is never marked as closed by the quit, even if the application is
    // quitting by then.
    answer.closedByQuit = !answer.accepted && lifecycle != nullptr && lifecycle->IsQuitting();
    return answer;
}

void AppPasswordPrompt::ShowWrongPassword()
{
    // As the application's text-item message shows it.
    _messageBox.Show(_services.TextItem(TextTable::kPasswordRefusedTextId), platform::kMbOk);
}
