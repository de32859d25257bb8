#pragma once

#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Logs the operator out of the pages' login session; the entry names the
// user who left. GUI thread only.
class UserLogoutClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;

    UserLogoutClickAction() noexcept = default;
    UserLogoutClickAction(const UserLogoutClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
};

} // namespace Drawing::Windows
