#include "main/wiring/AppPasswordPrompt.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/station/TextTable.h"
#include "connection/CServerConnection.h"
#include "frame/IDialogParent.h"
#include "frame/windows/CPasswordDlg.h"
#include "platform/IMessageBox.h"

AppPasswordPrompt::AppPasswordPrompt(CZentavialApp& app, platform::IMessageBox& messageBox, const IDialogParent& parent)
    : _app(app)
    , _messageBox(messageBox)
    , _parent(parent)
{}

bool AppPasswordPrompt::Ask(int32_t accessIndex, bool& refusalShown)
{
    CZentavialApp* app = &_app;
    CPasswordDlg::Services services;
    services.getPasswords = [app](std::array<UserPasswordEntry, kUserTableSize>& users, RequiredLevelTable& levels) {
        ShellLifecycle* lifecycle = app->GetLifecycle();
        CServerConnection* connection = lifecycle != nullptr ? lifecycle->Connection() : nullptr;
        return connection != nullptr && connection->GetPasswords(users.data(), levels);
    };
    services.text = [app](int32_t textId) {
        ShellLifecycle* lifecycle = app->GetLifecycle();
        TextTable* texts = lifecycle != nullptr ? lifecycle->Texts() : nullptr;
        return texts != nullptr ? texts->GetTextItem(textId, true) : std::u16string();
    };
    services.showError
        = [this](const std::u16string& text) { _messageBox.Show(text, platform::kMbOk | platform::kMbIconError); };
    CPasswordDlg dialog(accessIndex, std::move(services), _parent.DialogParent());
    dialog.exec();
    // A cancelled prompt needs no further word to the operator.
    refusalShown = dialog.IsCancelled();
    return dialog.IsAccepted();
}
