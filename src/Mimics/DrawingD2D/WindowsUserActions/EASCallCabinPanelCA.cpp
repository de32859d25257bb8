/*
 * Rings a single cabin panel through the host when its button is clicked. The panel number comes
 * in through the CabinPanelNumber property, whose accessors lead to SetCabinPanelNumber, so the
 * range check there covers values set through the descriptor as well. Execute and GetDescription
 * rely on that check and do none of their own.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/EASCallCabinPanelCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/CabinPanelNumber.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

// The 0u agrees with the initial value of _cabinPanelNumber; change the two together.
StaticValuePropertyDescriptor<UInt32PDTraits>
    EASCallCabinPanelCA::CabinPanelNumberPD(PropertyInfo{.name = u"CabinPanelNumber"}, 0u,
                                            MemberAccessors<UInt32PDTraits, &EASCallCabinPanelCA::GetCabinPanelNumber,
                                                            &EASCallCabinPanelCA::SetCabinPanelNumber>());

namespace {
PropertyDescriptor* const kEASCallCabinPanelPDs[] = {&EASCallCabinPanelCA::CabinPanelNumberPD};
} // namespace

const TypeDescriptor EASCallCabinPanelCA::StaticType(u"EASCallCabinPanelCA", u"Call CabinPanel",
                                                     &UserAction::StaticType, &CreateObject<EASCallCabinPanelCA>,
                                                     kEASCallCabinPanelPDs);

const TypeDescriptor* EASCallCabinPanelCA::GetType() const { return &StaticType; }

ObjectRef<Object> EASCallCabinPanelCA::Clone() const { return MakeObject<EASCallCabinPanelCA>(*this); }

void EASCallCabinPanelCA::GetDescription(StringBuffer& description) const
{
    description.Format(u"EAS Call CabinPanel: %d", static_cast<int32_t>(_cabinPanelNumber));
}

void EASCallCabinPanelCA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // The operator sees no refusal: the panel simply does not ring.
    if (auto* host = dynamic_cast<IEditorZentavialApplication*>(application))
        host->CallCabinPanel(static_cast<int32_t>(_cabinPanelNumber));
}

void EASCallCabinPanelCA::SetCabinPanelNumber(uint32_t number)
{
    // 23 is accepted, while 24 and above leave the previous number in place without a
    // notification. The bound also keeps the casts to int32_t from changing the value.
    if (number > kLastCabinPanel)
        return;
    SetNotified(_cabinPanelNumber, number, &CabinPanelNumberPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
