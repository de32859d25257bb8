#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

class ConvertParams;
class IBinding;
class PropertyDescriptor;

// A named value living in a controller outside the client, reaching pages
// through the host's symbol collector. GUI thread only.
class ISymbol : public Object {
public:
    virtual void GetValueText(StringBuffer& text) const = 0;
    // Answers whether the text parsed; the value is unchanged when not.
    virtual bool SetValueFromText(const StringBuffer& text) = 0;
    virtual bool CanParse(const StringBuffer& text) const = 0;
    virtual const StringBuffer& GetFullName() const = 0;
    virtual const StringBuffer& GetName() const = 0;
    virtual int32_t GetValueType() const = 0;
    virtual bool AcceptsConvertParams(ConvertParams* convertParams) const = 0;
    virtual bool CanBindTo(PropertyDescriptor* targetPD) const = 0;
    virtual const char16_t* GetValueTypeName() const = 0;
    virtual void WriteValueToBinding(IBinding& binding) const = 0;
};

} // namespace Drawing
