/*
 * Describes a symbol's names and value class to the property system, and lets static helpers
 * search the symbol types derived from it. The helpers share one pattern: walk the creatable
 * derived types, build an instance of each, and ask that instance a virtual question. A host type
 * code goes first through ValueTypeForHostType, whose result is what CreateForValueType looks for.
 */
#include "Mimics/DrawingLib/Bindings/Symbol.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

StaticValuePropertyDescriptor<StringPDTraits>
    Symbol::FullNamePD({.name = u"FullName", .serializable = false}, StringBuffer(),
                       MemberAccessors<StringPDTraits, &Symbol::GetFullName, &Symbol::SetFullName>());
StaticValuePropertyDescriptor<StringPDTraits>
    Symbol::NamePD({.name = u"Name", .description = u"The name of Symbol, that contain alias name"},
                   StringBuffer(u"Symbol"), MemberAccessors<StringPDTraits, &Symbol::GetName, &Symbol::SetName>());
// The accessors cast between the stored integer and the enum without mapping it, so the 4 of a
// double symbol passes through as an enum value that has no name in the table.
StaticValuePropertyDescriptor<SymbolValueTypePDTraits> Symbol::ValueTypePD(
    {.name = u"ValueType", .description = u"Value type of symbol", .browsable = false}, SymbolValueType::Float,
    MemberAccessors<SymbolValueTypePDTraits, &Symbol::GetValueTypeAsEnum, &Symbol::SetValueTypeFromEnum>());

namespace {
PropertyDescriptor* const kSymbolPDs[] = {&Symbol::FullNamePD, &Symbol::NamePD, &Symbol::ValueTypePD};
} // namespace

// The null creator marks Symbol itself as not creatable; derived types supply their own function
// in this slot.
const TypeDescriptor Symbol::StaticType(u"Symbol", u"Symbol", &Object::StaticType, nullptr, kSymbolPDs);

Symbol::Symbol(int32_t valueType)
    : _valueType(valueType)
{}

const TypeDescriptor* Symbol::GetType() const { return &StaticType; }

void Symbol::SetFullName(const StringBuffer& fullName)
{
    SetNotified(_fullName, fullName, &FullNamePD, InvalidationMode::None);
}

void Symbol::SetName(const StringBuffer& name) { SetNotified(_name, name, &NamePD, InvalidationMode::None); }

int32_t Symbol::ValueTypeForHostType(int32_t hostTypeCode)
{
    // Code 15 is a gap between the two ranges: 14 and 16 give 4, while 0, 15 and 21 give 5.
    const bool carriesDouble = (hostTypeCode >= 1 && hostTypeCode <= 14) || (hostTypeCode >= 16 && hostTypeCode <= 20);
    return carriesDouble ? kDoubleValueType : kUnsupportedValueType;
}

ObjectRef<Symbol> Symbol::CreateForValueType(int32_t valueType, const StringBuffer& fullName)
{
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&StaticType)) {
        ObjectRef<Object> created = type->CreateInstance();
        // The descriptor yields a plain Object, so the cast is checked before any symbol method is
        // called.
        auto* symbol = dynamic_cast<Symbol*>(created.Get());
        if (symbol != nullptr && symbol->GetValueType() == valueType) {
            symbol->SetFullName(fullName);
            // The result is built while the local reference still holds the instance.
            return ObjectRef<Symbol>(symbol);
        }
    }
    return {};
}

bool Symbol::AnyTypeAcceptsConvertParams(ConvertParams* convertParams)
{
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&StaticType)) {
        ObjectRef<Object> created = type->CreateInstance();
        auto* symbol = dynamic_cast<Symbol*>(created.Get());
        if (symbol != nullptr && symbol->AcceptsConvertParams(convertParams))
            return true;
    }
    return false;
}

bool Symbol::AnyTypeCanBindTo(PropertyDescriptor* targetPD)
{
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&StaticType)) {
        ObjectRef<Object> created = type->CreateInstance();
        auto* symbol = dynamic_cast<Symbol*>(created.Get());
        if (symbol != nullptr && symbol->CanBindTo(targetPD))
            return true;
    }
    return false;
}

} // namespace Drawing
