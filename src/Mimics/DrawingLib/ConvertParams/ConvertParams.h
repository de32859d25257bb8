#pragma once

#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/IClonable.h"

#include <memory>

namespace Drawing {

class Binding;
class PropertyDescriptor;
class TypeDescriptor;
class ValuePropertyDescriptor;

// A binding's converter: turns each source value into the target property's
// type by the rules of its own properties and stores it. Construction has no
// side effects, so temporary instances are cheap to make and drop.
class ConvertParams : public BindableObject, public IClonable {
public:
    static const TypeDescriptor StaticType; // "ConvertParams", no factory

    ConvertParams() noexcept;
    // The copy belongs to no binding.
    ConvertParams(const ConvertParams& other);
    ~ConvertParams() override;

    const TypeDescriptor* GetType() const override;

    // An exported descriptor of the source type, owned by the caller.
    virtual std::unique_ptr<ValuePropertyDescriptor> CreateExportedPD(const char16_t* name, Object* owner) const = 0;
    // True exactly when targetPD is a typed descriptor of the target type.
    virtual bool CanConvertTo(PropertyDescriptor* targetPD) const = 0;
    virtual const char16_t* GetSourceTypeName() const = 0;

    // The binding whose converter this is, or null; set only by that binding.
    Binding* GetOwnerBinding() const noexcept { return _ownerBinding; }
    void SetOwnerBinding(Binding* binding) noexcept { _ownerBinding = binding; }

private:
    Binding* _ownerBinding;
};

} // namespace Drawing
