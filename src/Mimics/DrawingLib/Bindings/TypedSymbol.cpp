/*
 * Supplies the double version of the symbol template: its descriptors, constructor and creator
 * function.
 */
#include "Mimics/DrawingLib/Bindings/TypedSymbol.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <limits>

namespace Drawing {

// NaN as the default means the first SetValue on a new symbol raises events whatever the number,
// even 0.
template <>
StaticValuePropertyDescriptor<DoublePDTraits>
    DoubleSymbol::ValuePD({.name = u"Value"}, std::numeric_limits<double>::quiet_NaN(),
                          MemberAccessors<DoublePDTraits, &DoubleSymbol::GetValue, &DoubleSymbol::SetValue>());

template <>
const TypeDescriptor DoubleSymbol::StaticType(u"DoubleSymbol", nullptr, &Symbol::StaticType, &DoubleSymbol::Create,
                                              nullptr, 0);

// Reads the default from ValuePD, which must therefore be initialised before the first symbol is
// built.
template <>
DoubleSymbol::TypedSymbol()
    : Symbol(kDoubleValueType)
    , _value(ValuePD.GetDefaultValue())
{}

template <>
Object* DoubleSymbol::Create()
{
    // Names empty, unlike the "Name" property's default.
    return new DoubleSymbol();
}

} // namespace Drawing
