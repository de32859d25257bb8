#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Logs an operator in to the pages' login session, with the stored user
// name and password or through the login dialog. The run loop records a
// login under the stored user name, or under the user the dialog logged in,
// and a refusal as a refusal, under nobody. The password is never logged or
// shown. GUI thread only.
class UserLoginClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> OpenDialogPD;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> UserNamePD;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> PasswordPD;

    UserLoginClickAction();
    UserLoginClickAction(const UserLoginClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    // Names the user the dialog logged in at the last run, else the stored
    // user name; a refused run says so.
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    bool GetOpenDialog() const noexcept { return _openDialog; }
    void SetOpenDialog(bool openDialog);
    const StringBuffer& GetUserName() const noexcept { return _userName; }
    void SetUserName(const StringBuffer& userName);
    const StringBuffer& GetPassword() const noexcept { return _password; }
    void SetPassword(const StringBuffer& password);

private:
    StringBuffer _userName;
    StringBuffer _password;
    bool _openDialog = false;
    // Whom the dialog logged in at the last run; empty for nobody.
    StringBuffer _dialogUser;
    // The last run logged nobody in.
    bool _refused = false;
};

} // namespace Drawing::Windows
