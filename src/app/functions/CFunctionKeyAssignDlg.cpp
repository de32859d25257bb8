#include "app/functions/CFunctionKeyAssignDlg.h"

#include "app/desktop/IPasswordPrompt.h"
#include "app/functions/CSetupKeyAssign.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/FunctionDialogs.h"
#include "app/station/KeyAssignment.h"

#include <utility>

CFunctionKeyAssignDlg::CFunctionKeyAssignDlg(KeyAssignment& keys, int32_t screenNumber, Services services)
    : _keys(keys)
    , _screenNumber(screenNumber)
    , _services(std::move(services))
{}

bool CFunctionKeyAssignDlg::Save(const KeyAssignment& keys)
{
    CSetupKeyAssign setup(_services.database.GetODBCConnectionString(), _services.database.ClientID(), _screenNumber);
    if (!setup.SaveFrom(keys)) {
        _services.database.ShowException(setup.LastError());
        return false;
    }
    // The marker follows every save, whichever copy it reached.
    _services.database.OpenSetupChanges();
    return true;
}

bool CFunctionKeyAssignDlg::Read(KeyAssignment& keys)
{
    // The editor shows the rows its save replaces, read from the copy it
    // writes first: a table the station could not read (an empty one after
    // a failed start-up load) would be saved over every key.
    CSetupKeyAssign setup(_services.database.GetODBCConnectionString(), _services.database.ClientID(), _screenNumber);
    if (setup.LoadInto(keys))
        return true;
    _services.database.ShowException(setup.LastError());
    return false;
}

int32_t CFunctionKeyAssignDlg::Run(QWidget* parent)
{
    int32_t result = 0;
    const PasswordAnswer answer = _services.password != nullptr
        ? _services.password->Ask(kProtectedAction, PasswordMode::Action)
        : PasswordAnswer::WithoutDialog();
    KeyAssignment edited;
    if (answer.accepted && Read(edited)) {
        bool changed = false;
        if (_services.editKeys) {
            result = _services.editKeys(edited, changed);
        } else {
            CQORFunctionKeyAssignDlg dialog(edited, parent);
            result = dialog.Run();
            changed = dialog.IsChanged();
            edited = dialog.GetKeyAssign();
        }
        if (result != 0 && changed) {
            // The first save reaches the server's copy, the second the local one.
            if (Save(edited) && _services.database.UsesServerDatabase()) {
                _services.database.EndServerDatabaseUse();
                Save(edited);
            }
            _keys = edited;
        }
    }
    // A refused password ends here without a message of its own: this editor
    // is one of the password dialog's callers that show none.
    _services.database.EndServerDatabaseUse();
    return result;
}
