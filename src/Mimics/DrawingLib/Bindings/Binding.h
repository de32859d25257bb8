#pragma once

#include "Mimics/DrawingLib/Bindings/IBinding.h"
#include "Mimics/DrawingLib/ConvertParams/ConvertParams.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/IClonable.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <vector>

namespace Drawing {

class IDataProvider;
class PropertyDescriptor;
class TypeDescriptor;

// Makes one property of its target follow a source of values, straight or
// through its converter. The target's binding list sets and clears the
// target; the target's attach and detach register and unregister it.
class Binding : public BindableObject, public virtual IBinding, public IClonable {
public:
    // Registered without a class name: only concrete bindings come from files.
    static const TypeDescriptor StaticType;
    static TypedObjectPropertyDescriptor<ConvertParams> ConvertParamsPD;       // "ConvertParams"
    static StaticValuePropertyDescriptor<StringPDTraits> TargetPropertyNamePD; // "TargetPropertyName"

    Binding() noexcept;
    // The copy has no target; it owns a clone of the converter.
    Binding(const Binding& other);
    ~Binding() override;

    const TypeDescriptor* GetType() const override;
    // The registered class name of the binding's type.
    StringBuffer GetDisplayName() const override;
    // The binding, then its converter; detach in the reverse order.
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    virtual void SetTargetObject(BindableObject* object);
    // "Float", "Bool", ... as the value traits name them.
    virtual const char16_t* GetSourceTypeName() const = 0;
    // Detaches the current converter, takes cp (or none) and attaches it.
    virtual void SetConvertParams(ConvertParams* cp);
    virtual const char16_t* GetDescription() const = 0;
    // The converter types usable towards targetPD; a null first entry means
    // the value can be written without a converter.
    virtual std::vector<const TypeDescriptor*> GetCompatibleConvertParams(PropertyDescriptor* targetPD) = 0;
    // The station switched between local time and GMT, or its zone or clock
    // changed: a binding that writes a time of its own writes it again now.
    virtual void OnTimeBaseChanged() {}

    // IBinding. The target descriptor is looked up on every call.
    PropertyDescriptor* GetTargetPropertyDescriptor() override;
    BindableObject* GetTargetObject() override { return _targetObject; }
    ConvertParams* GetConvertParams() override { return _convertParams.Get(); }

    const StringBuffer& GetTargetPropertyName() const noexcept { return _targetPropertyName; }
    void SetTargetPropertyName(const StringBuffer& name);

private:
    friend class BindableObject; // clears the target on removal

    BindableObject* _targetObject;
    StringBuffer _targetPropertyName;
    ObjectRef<ConvertParams> _convertParams;
};

} // namespace Drawing
