#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/HostValueKinds.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// One of the host's time texts: the label of the time base in use, alone or
// followed by the current date and time.
class MiscellaneousStringBinding : public HostBinding<TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<MiscStringPDTraits> StringTypePD; // "StringType"
    static StaticValuePropertyDescriptor<UInt32PDTraits> ItemIndexPD;      // "ItemIndex"

    MiscellaneousStringBinding() noexcept;
    MiscellaneousStringBinding(const MiscellaneousStringBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    _ENUM_MISC_STRING_BINDING GetStringType() const noexcept { return _stringType; }
    void SetStringType(_ENUM_MISC_STRING_BINDING value);
    uint32_t GetItemIndex() const noexcept { return _itemIndex; }
    void SetItemIndex(uint32_t value);

protected:
    StringBuffer Compute(IEditorZentavialApplication& host) override;

private:
    _ENUM_MISC_STRING_BINDING _stringType;
    uint32_t _itemIndex;
};

} // namespace Drawing::Windows
