/*
 * Adds one path property to the shared navigation action, and overrides the running check so that
 * it reflects the frame's current page.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

// Moves the named navigation frame to an address; running while that
// address is shown.
class NavigateToAddressUserAction : public NavigateUserAction {
public:
    static const TypeDescriptor StaticType;
    static PathPropertyDescriptor AddressPD;
    static Object* Create();

    NavigateToAddressUserAction() = default;
    NavigateToAddressUserAction(const NavigateToAddressUserAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Navigate(NavFrame* navFrame) override;
    bool IsRunning(IPlayWindow* window, IProjectOrFrame* projectOrFrame) override;

    const StringBuffer& GetAddress() const noexcept { return _address; }
    // Assign through this setter rather than to the field, so the change is reported against
    // AddressPD.
    void SetAddress(const StringBuffer& address);

private:
    // Holds both the navigation target and the value IsRunning compares against.
    StringBuffer _address;
};

} // namespace Drawing
