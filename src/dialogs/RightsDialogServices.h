#pragma once

class IDialogStation;
class ITextItems;
class IUserDirectory;

namespace platform {
class IMessageBox;
}

// What the password and login dialogs ask of the application; every
// service outlives the dialogs given it.
struct RightsDialogServices {
    IUserDirectory& users;
    const ITextItems& texts;
    const IDialogStation& station;
    platform::IMessageBox& messageBox;
};
