/*
 * Keeps the default-value flag, answers the kind query with the descriptor itself, and gets a
 * property's text by letting the virtual GetValueAsText fill a fresh buffer returned by value.
 */
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"

#include "Mimics/DrawingLib/Text/StringBuffer.h"

namespace Drawing {

ValuePropertyDescriptor::ValuePropertyDescriptor(const PropertyInfo& info, bool hasDefaultValue)
    : PropertyDescriptor(info)
    , _hasDefaultValue(hasDefaultValue)
{}

ValuePropertyDescriptor* ValuePropertyDescriptor::AsValuePropertyDescriptor() { return this; }

StringBuffer GetValueAsString(ValuePropertyDescriptor* pd, Object* object)
{
    StringBuffer text;
    pd->GetValueAsText(object, text);
    return text;
}

} // namespace Drawing
