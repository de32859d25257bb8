#pragma once

#include "Mimics/DrawingLib/Properties/EnumNameValuePair.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"

#include <cstdint>
#include <memory>

namespace Drawing {

class Object;
class StringBuffer;

// A property written as an XML attribute: a value with a text form.
class ValuePropertyDescriptor : public PropertyDescriptor {
public:
    ValuePropertyDescriptor(const PropertyInfo& info, bool hasDefaultValue);

    ValuePropertyDescriptor* AsValuePropertyDescriptor() override;

    // The enumeration's (name, value) table, or null for other kinds.
    virtual const EnumNameValuePair* GetEnumNameValuePairs() const = 0;
    virtual bool DiffersFromDefault(Object* object) const = 0;
    virtual void ResetToDefault(Object* object) = 0;
    // False, with the value unchanged, when the text does not parse.
    virtual bool SetValueFromText(Object* object, const char16_t* begin, const char16_t* end) = 0;
    virtual void GetValueAsText(Object* object, StringBuffer& text) const = 0;
    // A new exported descriptor of the same value kind, owned by the caller.
    virtual std::unique_ptr<ValuePropertyDescriptor> CreateExportedPD(const char16_t* name, Object* owner) const = 0;

    // How a static enumeration descriptor that reads, compares and formats
    // its value as its traits do reads the value as a number, for a writer
    // that reads it on many objects; false for every other descriptor.
    struct EnumNumberAccess {
        int64_t (*number)(Object& owner) = nullptr;
        // Meaningful only when HasDefaultValue().
        int64_t defaultNumber = 0;
    };
    virtual bool GetEnumNumberAccess(EnumNumberAccess& /*access*/) const { return false; }

    bool HasDefaultValue() const noexcept { return _hasDefaultValue; }

protected:
    bool _hasDefaultValue;
};

// A new string holding the property's text form on object.
StringBuffer GetValueAsString(ValuePropertyDescriptor* pd, Object* object);

} // namespace Drawing
