/*
 * Adds a typed value and its default to a value property, then builds text conversion, comparison
 * and reset on top from the traits T. The base leaves GetValue and SetValue pure, and the derived
 * template does its work through them, so a concrete descriptor supplies only the access to
 * storage and may override the rest. Comparing and resetting need a default, which exists only
 * when the constructor taking one was used.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/FatalErrorReporter.h"

#include <memory>

namespace Drawing {

template <class T>
class ExportedValuePropertyDescriptor;

// A value property of traits T (PDTraits.h): typed access and the default.
template <class T>
class TypedValuePropertyDescriptorBase : public ValuePropertyDescriptor {
public:
    using Traits = T;
    using Value = typename T::ValueType;

    // Without a default, _defaultValue still holds T::Zero() so that it is initialized, but the
    // false passed on marks it as not meaningful.
    explicit TypedValuePropertyDescriptorBase(const PropertyInfo& info)
        : ValuePropertyDescriptor(info, false)
        , _defaultValue(T::Zero())
    {}
    TypedValuePropertyDescriptorBase(const PropertyInfo& info, const Value& defaultValue)
        : ValuePropertyDescriptor(info, true)
        , _defaultValue(defaultValue)
    {}

    virtual Value GetValue(Object* object) const = 0;
    virtual void SetValue(Object* object, const Value& value) = 0;

    // Meaningful only when HasDefaultValue().
    const Value& GetDefaultValue() const noexcept { return _defaultValue; }

protected:
    Value _defaultValue;
};

// The text form, comparison and default handling of traits T. Derive from
// the static, dynamic or exported descriptors; their headers also bring the
// definition of CreateExportedPD.
template <class T>
class TypedValuePropertyDescriptor : public TypedValuePropertyDescriptorBase<T> {
public:
    using Value = typename T::ValueType;
    using TypedValuePropertyDescriptorBase<T>::TypedValuePropertyDescriptorBase;

    const char16_t* GetDataTypeName() const override { return T::GetDataTypeName(); }
    const EnumNameValuePair* GetEnumNameValuePairs() const override { return T::GetEnumNameValuePairs(); }

    bool DiffersFromDefault(Object* object) const override
    {
        if (!this->_hasDefaultValue)
            DRAWING_ASSERT_TEXT("_hasDefaultValue");
        // Equality is decided by the traits, not by the value type's own operator.
        return !T::Equals(this->GetValue(object), this->_defaultValue);
    }

    void ResetToDefault(Object* object) override
    {
        if (!this->_hasDefaultValue)
            DRAWING_ASSERT_TEXT("_hasDefaultValue");
        // Resetting goes through the virtual SetValue, so it has the effects of an ordinary write,
        // such as the change notifications of a static field property.
        this->SetValue(object, this->_defaultValue);
    }

    bool SetValueFromText(Object* object, const char16_t* begin, const char16_t* end) override
    {
        // Parsing fills a local value, so text that fails to parse leaves the object unchanged.
        Value value = T::Zero();
        if (!T::Parse(begin, end, value))
            return false;
        this->SetValue(object, value);
        return true;
    }

    void GetValueAsText(Object* object, StringBuffer& text) const override { T::Format(this->GetValue(object), text); }

    std::unique_ptr<ValuePropertyDescriptor> CreateExportedPD(const char16_t* name, Object* owner) const override;
};

} // namespace Drawing
