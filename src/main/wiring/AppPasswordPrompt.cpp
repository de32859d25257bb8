#include "main/wiring/AppPasswordPrompt.h"

#include "app/station/TextTable.h"
#include "dialogs/CPasswordDlg.h"
#include "frame/IDialogParent.h"
#include "platform/IMessageBox.h"

AppPasswordPrompt::AppPasswordPrompt(CZentavialApp& app, platform::IMessageBox& messageBox, const IDialogParent& parent)
    : _messageBox(messageBox)
    , _parent(parent)
    , _services(app, messageBox)
{}

PasswordAnswer AppPasswordPrompt::Ask(int32_t value, PasswordMode mode)
{
    CPasswordDlg dialog(_parent.DialogParent(), value, mode, _services.Services());
    dialog.exec();
    return dialog.Answer();
}

void AppPasswordPrompt::ShowWrongPassword()
{
    // As the application's text-item message shows it.
    _messageBox.Show(_services.TextItem(TextTable::kPasswordRefusedTextId), platform::kMbOk);
}
