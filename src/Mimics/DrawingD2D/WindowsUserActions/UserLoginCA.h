#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Logs an operator in to the pages' login session, with the stored user
// name and password or through the login dialog. A login that leaves nobody
// logged in is not taken as input, so the run loop records nothing; the
// session has shown the refusal. The password is never logged or shown.
// GUI thread only.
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
    // Names the user the session holds after Execute.
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
    // False after a login that left nobody logged in.
    bool WasInputAccepted() override { return _loggedIn; }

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
    bool _loggedIn = true;
};

} // namespace Drawing::Windows
