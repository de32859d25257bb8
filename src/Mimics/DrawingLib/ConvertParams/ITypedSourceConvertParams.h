#pragma once

namespace Drawing {

class Object;
class PropertyDescriptor;

// A converter that takes source values of traits T.
template <class T>
class ITypedSourceConvertParams {
public:
    virtual void WriteConverted(PropertyDescriptor* targetPD, Object* targetObject, const typename T::ValueType& value)
        = 0;
    virtual void ReadBack(PropertyDescriptor* targetPD, Object* targetObject, typename T::ValueType& value) = 0;

protected:
    ~ITypedSourceConvertParams() = default;
};

} // namespace Drawing
