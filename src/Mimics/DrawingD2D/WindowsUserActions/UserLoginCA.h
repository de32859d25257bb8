#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Logs an operator in to the pages' login session, with the stored user
// name and password or through the login dialog. Accepted or refused, the
// run loop records the attempt under the stored user name; a refusal's
// record is the last one under the user it logged out. The password is
// never logged or shown. GUI thread only.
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
    // Names the stored user name, also when the dialog asks.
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
};

} // namespace Drawing::Windows
