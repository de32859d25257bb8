#pragma once

#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// Names a channel by its tag name instead of its number. The page's data
// provider looks the name up and writes the number once when the page is
// registered for play; the binding itself never polls and never writes.
class NameLookupBinding : public TypedBinding<ChannelNumberPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> NamePD; // "Name"

    NameLookupBinding() noexcept = default;
    NameLookupBinding(const NameLookupBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    const StringBuffer& GetName() const noexcept { return _name; }
    void SetName(const StringBuffer& value);

private:
    StringBuffer _name;
};

} // namespace Drawing::Windows
