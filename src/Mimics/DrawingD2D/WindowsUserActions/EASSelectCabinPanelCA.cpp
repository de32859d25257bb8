/*
 * Passes a chosen operation and a cabin panel number to the host in one call. Both values are
 * properties that reach the action through its setters, but only the panel number is checked
 * there. GetDescription and Execute read the same two members, so the log line names the pair that
 * a click sends.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/EASSelectCabinPanelCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/CabinPanelNumber.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<UInt32PDTraits> EASSelectCabinPanelCA::CabinPanelNumberPD(
    PropertyInfo{.name = u"CabinPanelNumber"}, 0u,
    MemberAccessors<UInt32PDTraits, &EASSelectCabinPanelCA::GetCabinPanelNumber,
                    &EASSelectCabinPanelCA::SetCabinPanelNumber>());
// The starting value 0 is given here apart from the member's own initial value, so the two need to
// agree.
StaticValuePropertyDescriptor<SelectCabinTypePDTraits> EASSelectCabinPanelCA::SelectCabinTypePD(
    PropertyInfo{.name = u"SelectCabinType", .description = u"Select the desired operation"}, 0,
    MemberAccessors<SelectCabinTypePDTraits, &EASSelectCabinPanelCA::GetSelectCabinType,
                    &EASSelectCabinPanelCA::SetSelectCabinType>());

namespace {
// A property has to be listed here to become part of StaticType; defining its descriptor above is
// not enough.
PropertyDescriptor* const kEASSelectCabinPanelPDs[]
    = {&EASSelectCabinPanelCA::CabinPanelNumberPD, &EASSelectCabinPanelCA::SelectCabinTypePD};
} // namespace

const TypeDescriptor EASSelectCabinPanelCA::StaticType(u"EASSelectCabinPanelCA", u"Select CabinPanel",
                                                       &UserAction::StaticType, &CreateObject<EASSelectCabinPanelCA>,
                                                       kEASSelectCabinPanelPDs);

const TypeDescriptor* EASSelectCabinPanelCA::GetType() const { return &StaticType; }

ObjectRef<Object> EASSelectCabinPanelCA::Clone() const { return MakeObject<EASSelectCabinPanelCA>(*this); }

void EASSelectCabinPanelCA::GetDescription(StringBuffer& description) const
{
    StringBuffer name;
    SelectCabinTypePDTraits::Format(_selectType, name);
    description.Format(u"EAS Select CabinPanel: %s, %d", name.c_str(), static_cast<int32_t>(_cabinPanelNumber));
}

void EASSelectCabinPanelCA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // Without a host of this kind the click has no effect, and nothing is reported to the
    // operator.
    if (auto* host = dynamic_cast<IEditorZentavialApplication*>(application))
        host->SelectCabinPanel(_selectType, static_cast<int32_t>(_cabinPanelNumber));
}

void EASSelectCabinPanelCA::SetCabinPanelNumber(uint32_t number)
{
    // A number above 23 is dropped and the earlier one stays, so a later click still selects the
    // earlier panel.
    if (number > kLastCabinPanel)
        return;
    SetNotified(_cabinPanelNumber, number, &CabinPanelNumberPD, InvalidationMode::None);
}

// No range check here: whatever number is set goes to SelectCabinPanel unchanged.
void EASSelectCabinPanelCA::SetSelectCabinType(int32_t type)
{
    SetNotified(_selectType, type, &SelectCabinTypePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
