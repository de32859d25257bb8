/*
 * Gives FormulaTarget's members names that the property system can look up, and implements how the
 * test provider starts and stops bindings. Each descriptor ties a name to a getter and setter
 * pair, so a write made through the descriptor ends in the same setter, and the same write
 * counter, as a direct call. The table of descriptors goes into the type descriptor, which also
 * supplies the base type and the factory.
 */
#include "Mimics/DrawingLib/Bindings/FormulaTestObjects.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <algorithm>

namespace DrawingTests {

using namespace Drawing;

namespace {

// Only addresses are stored, so the table can stand ahead of the descriptors' own definitions. A
// new property needs an entry here too, because this list is all that StaticType receives.
PropertyDescriptor* const kFormulaTargetPDs[] = {
    &FormulaTarget::FloatPD, &FormulaTarget::CoordPD,  &FormulaTarget::BoolPD,
    &FormulaTarget::Int32PD, &FormulaTarget::UInt32PD, &FormulaTarget::ChannelPD,
    &FormulaTarget::ColorPD, &FormulaTarget::FlashPD,  &FormulaTarget::TextPD,
};

} // namespace

StaticValuePropertyDescriptor<FloatPDTraits>
    FormulaTarget::FloatPD(PropertyInfo{u"Float"},
                           MemberAccessors<FloatPDTraits, &FormulaTarget::GetFloat, &FormulaTarget::SetFloat>());
StaticValuePropertyDescriptor<CoordPDTraits>
    FormulaTarget::CoordPD(PropertyInfo{u"Coord"},
                           MemberAccessors<CoordPDTraits, &FormulaTarget::GetCoord, &FormulaTarget::SetCoord>());
StaticValuePropertyDescriptor<BoolPDTraits>
    FormulaTarget::BoolPD(PropertyInfo{u"Bool"},
                          MemberAccessors<BoolPDTraits, &FormulaTarget::GetBool, &FormulaTarget::SetBool>());
StaticValuePropertyDescriptor<Int32PDTraits>
    FormulaTarget::Int32PD(PropertyInfo{u"Int32"},
                           MemberAccessors<Int32PDTraits, &FormulaTarget::GetInt32, &FormulaTarget::SetInt32>());
StaticValuePropertyDescriptor<UInt32PDTraits>
    FormulaTarget::UInt32PD(PropertyInfo{u"UInt32"},
                            MemberAccessors<UInt32PDTraits, &FormulaTarget::GetUInt32, &FormulaTarget::SetUInt32>());
StaticValuePropertyDescriptor<ChannelNumberPDTraits> FormulaTarget::ChannelPD(
    PropertyInfo{u"Channel"},
    MemberAccessors<ChannelNumberPDTraits, &FormulaTarget::GetChannel, &FormulaTarget::SetChannel>());
StaticValuePropertyDescriptor<ColorPDTraits>
    FormulaTarget::ColorPD(PropertyInfo{u"Color"},
                           MemberAccessors<ColorPDTraits, &FormulaTarget::GetColor, &FormulaTarget::SetColor>());
StaticValuePropertyDescriptor<FlashStatePDTraits>
    FormulaTarget::FlashPD(PropertyInfo{u"Flash"},
                           MemberAccessors<FlashStatePDTraits, &FormulaTarget::GetFlash, &FormulaTarget::SetFlash>());
StaticValuePropertyDescriptor<TranslatableStringPDTraits> FormulaTarget::TextPD(
    PropertyInfo{u"Text"},
    MemberAccessors<TranslatableStringPDTraits, &FormulaTarget::GetText, &FormulaTarget::SetText>());

// Placed after the descriptors because statics in one source file are initialised in order of
// definition, so they are already constructed when this constructor receives the table.
const TypeDescriptor FormulaTarget::StaticType(u"FormulaTestTarget", nullptr, &BindableObject::StaticType,
                                               &CreateObject<FormulaTarget>, kFormulaTargetPDs);

const TypeDescriptor* FormulaTarget::GetType() const { return &StaticType; }

void FormulaDataProvider::RegisterBinding(Binding* binding)
{
    registered.push_back(binding);
    // The cast yields null for a binding that does not implement the formula interface; such a
    // binding stays in the list without being activated.
    if (auto* formula = dynamic_cast<IFormulaBinding*>(binding))
        formula->Activate();
}

void FormulaDataProvider::UnregisterBinding(Binding* binding)
{
    if (auto* formula = dynamic_cast<IFormulaBinding*>(binding))
        formula->Deactivate();
    // Removes every entry equal to the pointer, and does nothing if there is none.
    std::erase(registered, binding);
}

} // namespace DrawingTests
