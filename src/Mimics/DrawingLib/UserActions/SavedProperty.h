#pragma once

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"

namespace Drawing {

// An older way of storing a pop-up's property value in a page file: read
// into the open-frame action's pop-up and never written again.
class SavedProperty : public Object {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> NamePD;
    static StaticValuePropertyDescriptor<StringPDTraits> ValuePD;
    static TypedObjectPropertyDescriptor<Binding> BindingPD;

    static Object* Create();

    const TypeDescriptor* GetType() const override;

    const StringBuffer& GetName() const noexcept { return _name; }
    void SetName(const StringBuffer& name) { _name = name; }
    const StringBuffer& GetValue() const noexcept { return _value; }
    void SetValue(const StringBuffer& value) { _value = value; }
    Binding* GetBinding() const noexcept { return _binding.Get(); }
    void SetBinding(Binding* binding) { _binding.Reset(binding); }

private:
    StringBuffer _name;
    StringBuffer _value;
    ObjectRef<Binding> _binding;
};

} // namespace Drawing
