/*
 * Turns one EAS flag of the host into a bool for a bound property. The panel number, button type
 * and inversion come in through the property descriptors. Compute reads them afresh at activation
 * and on formula ticks, and the HostBinding base writes the answer. A changed setting therefore
 * shows at the next evaluation, not in the setter.
 */
#include "Mimics/DrawingD2D/WindowsBindings/EASButtonStatusBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountFilters.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <limits>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &EASButtonStatusBinding::CabinPanelNumberPD,
    &EASButtonStatusBinding::ButtonTypePD,
    &EASButtonStatusBinding::InvertConditionPD,
};

// The buttons that belong to one cabin panel; the others are station-wide.
bool IsPanelButton(_ENUM_EAS_BUTTON_ID type)
{
    // Affects the display name only. A new enumerator falls to default and is shown without a
    // cabin number until it is listed here.
    switch (type) {
    case EasDutySelect:
    case EasStandbyDuty:
    case EasCall:
    case EasIsCabinnrValid:
    case EasIsCabinnrFailure:
        return true;
    default:
        return false;
    }
}

} // namespace

StaticValuePropertyDescriptor<UInt32PDTraits> EASButtonStatusBinding::CabinPanelNumberPD(
    PropertyInfo{u"CabinPanelNumber"}, 0u,
    MemberAccessors<UInt32PDTraits, &EASButtonStatusBinding::GetCabinPanelNumber,
                    &EASButtonStatusBinding::SetCabinPanelNumber>());
StaticValuePropertyDescriptor<EasButtonIdPDTraits>
    EASButtonStatusBinding::ButtonTypePD(PropertyInfo{u"ButtonType"}, EasDutySelect,
                                         MemberAccessors<EasButtonIdPDTraits, &EASButtonStatusBinding::GetButtonType,
                                                         &EASButtonStatusBinding::SetButtonType>());
StaticValuePropertyDescriptor<BoolPDTraits>
    EASButtonStatusBinding::InvertConditionPD(PropertyInfo{u"InvertCondition"}, false,
                                              MemberAccessors<BoolPDTraits, &EASButtonStatusBinding::GetInvertCondition,
                                                              &EASButtonStatusBinding::SetInvertCondition>());

const TypeDescriptor EASButtonStatusBinding::StaticType(u"EASButtonStatusBinding", u"EAS Button Status",
                                                        &Binding::StaticType, &CreateObject<EASButtonStatusBinding>,
                                                        kPropertyDescriptors);

// The defaults are read from the descriptors, so a new object and the property system agree on
// them; change a default there, not here.
EASButtonStatusBinding::EASButtonStatusBinding() noexcept
    : _cabinPanelNumber(CabinPanelNumberPD.GetDefaultValue())
    , _buttonType(ButtonTypePD.GetDefaultValue())
    , _invertCondition(InvertConditionPD.GetDefaultValue())
{}

const TypeDescriptor* EASButtonStatusBinding::GetType() const { return &StaticType; }

StringBuffer EASButtonStatusBinding::GetDisplayName() const
{
    const char16_t* name = EnumNameOrNull(kEasButtonIdNames, _buttonType);
    const char16_t* invert = _invertCondition ? u"!" : u"";
    // The number is stored from 0 and shown from 1: panel 0 with EasCall inverted reads "EAS Cabin
    // 1 !Button Call", while EasCallAll, not inverted, reads "EAS Button CallAll".
    if (IsPanelButton(_buttonType))
        return StringBuffer::MakeFormatted(u"EAS Cabin %u %sButton %s", _cabinPanelNumber + 1u, invert, name);
    return StringBuffer::MakeFormatted(u"EAS %sButton %s", invert, name);
}

const char16_t* EASButtonStatusBinding::GetDescription() const
{
    return u"Binds the property to the status of the selected EAS button";
}

ObjectRef<Object> EASButtonStatusBinding::Clone() const { return MakeObject<EASButtonStatusBinding>(*this); }

void EASButtonStatusBinding::SetInvertCondition(bool value)
{
    // There is no comparison with the old value, so both notifications go out even when nothing
    // changes. They must bracket the assignment.
    OnPropertyChanging(&InvertConditionPD, InvalidationMode::None);
    _invertCondition = value;
    OnPropertyChanged(&InvertConditionPD, InvalidationMode::None);
}

bool EASButtonStatusBinding::Compute(IEditorZentavialApplication& host)
{
    // A number beyond the host's int is no panel at all.
    const int32_t panel = _cabinPanelNumber > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())
        ? std::numeric_limits<int32_t>::max()
        : static_cast<int32_t>(_cabinPanelNumber);
    // The panel is passed for station-wide buttons too. The limit above turns 3000000000 into
    // 2147483647, where a plain cast would give a negative number.
    const bool state = host.TestGroupFlag(panel, _buttonType);
    return _invertCondition ? !state : state;
}

} // namespace Drawing::Windows
