/*
 * Fetches a cabin panel's description from the host for a bound text property. The panel number is
 * the one setting: its descriptor stores it, and Compute reads it at activation and on formula
 * ticks. The HostBinding base writes the text to the target. Nothing is cached here, so each
 * evaluation asks the host again.
 */
#include "Mimics/DrawingD2D/WindowsBindings/EASCabinDescriptionBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <limits>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &EASCabinDescriptionBinding::CabinPanelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<UInt32PDTraits> EASCabinDescriptionBinding::CabinPanelNumberPD(
    PropertyInfo{u"CabinPanelNumber"}, 0u,
    MemberAccessors<UInt32PDTraits, &EASCabinDescriptionBinding::GetCabinPanelNumber,
                    &EASCabinDescriptionBinding::SetCabinPanelNumber>());

const TypeDescriptor EASCabinDescriptionBinding::StaticType(u"EASCabinDescriptionBinding", u"EAS Cabin Description",
                                                            &Binding::StaticType,
                                                            &CreateObject<EASCabinDescriptionBinding>,
                                                            kPropertyDescriptors);

// Takes the descriptor's default, 0, so a fresh binding points at the first panel.
EASCabinDescriptionBinding::EASCabinDescriptionBinding() noexcept
    : _cabinPanelNumber(CabinPanelNumberPD.GetDefaultValue())
{}

const TypeDescriptor* EASCabinDescriptionBinding::GetType() const { return &StaticType; }

StringBuffer EASCabinDescriptionBinding::GetDisplayName() const
{
    // The name counts from 1 while the field counts from 0: a stored 4 reads "EAS Cabin 5
    // Description".
    return StringBuffer::MakeFormatted(u"EAS Cabin %u Description", _cabinPanelNumber + 1u);
}

const char16_t* EASCabinDescriptionBinding::GetDescription() const
{
    return u"Binds the property to the description of the input panel number";
}

ObjectRef<Object> EASCabinDescriptionBinding::Clone() const { return MakeObject<EASCabinDescriptionBinding>(*this); }

EASCabinDescriptionBinding::Value EASCabinDescriptionBinding::Compute(IEditorZentavialApplication& host)
{
    // A number beyond the host's int is no panel at all.
    const int32_t panel = _cabinPanelNumber > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())
        ? std::numeric_limits<int32_t>::max()
        : static_cast<int32_t>(_cabinPanelNumber);
    // The number passed still counts from 0. The limit keeps large values from turning negative:
    // 2147483648 becomes 2147483647.
    return host.GetCabinDescription(panel);
}

} // namespace Drawing::Windows
