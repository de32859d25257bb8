/*
 * Overrides only the navigation step and the type data, and inherits the frame lookup, error
 * display and log category from its base.
 */
#pragma once

#include "Mimics/DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

// Moves the named navigation frame: navigate backward.
class NavigateBackwardUserAction : public NavigateUserAction {
public:
    static const TypeDescriptor StaticType;
    static Object* Create();

    NavigateBackwardUserAction() = default;
    // Clone relies on this copy, which carries the base's frame name along.
    NavigateBackwardUserAction(const NavigateBackwardUserAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Navigate(NavFrame* navFrame) override;
};

} // namespace Drawing
