/*
 * Adds one unsigned index to the shared navigation action, keeping the list itself in the frame.
 */
#pragma once

#include "Mimics/DrawingLib/UserActions/NavigateUserAction.h"

namespace Drawing {

// Moves the named navigation frame to an entry of its address list.
class NavigateToIndexUserAction : public NavigateUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> AddressIndexPD;
    static Object* Create();

    NavigateToIndexUserAction() = default;
    NavigateToIndexUserAction(const NavigateToIndexUserAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Navigate(NavFrame* navFrame) override;

    uint32_t GetAddressIndex() const noexcept { return _addressIndex; }
    void SetAddressIndex(uint32_t index);

private:
    // Repeats the default of 0 given to AddressIndexPD. Change both together, or a new action will
    // start with a value other than its declared default.
    uint32_t _addressIndex = 0;
};

} // namespace Drawing
