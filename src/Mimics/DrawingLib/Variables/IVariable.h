#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Variables/VariableValueType.h"

#include <cstdint>

namespace Drawing {

class ConvertParams;
class IBinding;
class IVariableSetter;
class PropertyDescriptor;

// A named, typed value that pages share through the host's variable
// manager, which knows it by its key. GUI thread only.
class IVariable : public Object {
public:
    // The value's text form (a String value as it is).
    virtual void GetValueText(StringBuffer& text) const = 0;
    // A new setter for this kind of value, or null when none is registered.
    virtual ObjectRef<IVariableSetter> CreateSetter() const = 0;
    // Sets the value when the text parses; answers whether it did.
    virtual bool SetValueFromText(const StringBuffer& text) = 0;
    virtual bool CanParse(const StringBuffer& text) const = 0;
    virtual const StringBuffer& GetName() const = 0;
    virtual const StringBuffer& GetGroupName() const = 0;
    virtual uint32_t GetGroupNumber() const = 0;
    virtual bool IsLocal() const = 0;
    virtual bool IsRetain() const = 0;
    virtual VariableValueType GetValueType() const = 0;
    virtual void GetDefaultValueText(StringBuffer& text) const = 0;
    // "03.Pump": the group number with at least two digits, and the name.
    virtual void GetKey(StringBuffer& key) const = 0;
    // Whether the converter takes values of this variable's kind.
    virtual bool AcceptsConvertParams(ConvertParams* cp) const = 0;
    // Whether the value can be stored into the property without a converter.
    virtual bool CanBindTo(PropertyDescriptor* targetPD) const = 0;
    // "String", "Float" or "Bool".
    virtual const char16_t* GetValueTypeName() const = 0;
    // The typed write of the value into the binding's target.
    virtual void WriteValueToBinding(IBinding& binding) const = 0;
};

} // namespace Drawing
