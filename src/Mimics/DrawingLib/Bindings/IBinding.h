#pragma once

namespace Drawing {

class Object;
class PropertyDescriptor;

// What the typed write and read-back see of a binding.
// The binding classes may narrow the object results covariantly (their
// target is a bindable object, their converter a convert params object).
class IBinding {
public:
    virtual PropertyDescriptor* GetTargetPropertyDescriptor() = 0;
    virtual Object* GetTargetObject() = 0;
    // The converter, or null to write straight into the target property.
    virtual Object* GetConvertParams() = 0;
    virtual bool CanWrite() = 0;

protected:
    ~IBinding() = default;
};

} // namespace Drawing
