/*
 * Sends a print request built from three stored settings to the Zentavial host and turns the
 * answer into a plain return or an exception. The settings come in through the setters, which the
 * property descriptors also use, and Execute hands them over together in one PrintPages call.
 * Nothing is kept from a request, so each Execute starts afresh from the current settings.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/PrintZentavialPagesCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<PrintPageTypePDTraits> PrintZentavialPagesClickAction::PrintPageTypePD(
    PropertyInfo{.name = u"PrintPageType", .description = u"Select the desired operation"}, PrintPageType::AlarmPage,
    MemberAccessors<PrintPageTypePDTraits, &PrintZentavialPagesClickAction::GetPrintPageType,
                    &PrintZentavialPagesClickAction::SetPrintPageType>());
// The range 0 to 255 is given here as text for the user; SetPrintAlarmsOfGroup has no range check
// of its own, and Execute forwards the stored number.
StaticValuePropertyDescriptor<UInt32PDTraits> PrintZentavialPagesClickAction::PrintAlarmsOfGroupPD(
    PropertyInfo{.name = u"PrintAlarmsOfGroup",
                 .description = u"Print the Alarms of Groups: 0 Follow SetUp of Zentavial, 1 - 255 Print Alarms of "
                                u"Group. Not used for Alarm Summary and Demand Log.",
                 .category = u"COMMON"},
    0u,
    MemberAccessors<UInt32PDTraits, &PrintZentavialPagesClickAction::GetPrintAlarmsOfGroup,
                    &PrintZentavialPagesClickAction::SetPrintAlarmsOfGroup>());
StaticValuePropertyDescriptor<UInt32PDTraits> PrintZentavialPagesClickAction::NrOfDaysPD(
    PropertyInfo{.name = u"NrOfDays",
                 .description
                 = u"Only used to Print the Alarm Summary to Print N days if 0 complete history is printed.",
                 .category = u"COMMON"},
    0u,
    MemberAccessors<UInt32PDTraits, &PrintZentavialPagesClickAction::GetNrOfDays,
                    &PrintZentavialPagesClickAction::SetNrOfDays>());

namespace {
// StaticType reaches the properties through this table, so a new descriptor has to be added here
// as well as defined above.
PropertyDescriptor* const kPrintPagesPDs[]
    = {&PrintZentavialPagesClickAction::PrintPageTypePD, &PrintZentavialPagesClickAction::PrintAlarmsOfGroupPD,
       &PrintZentavialPagesClickAction::NrOfDaysPD};
} // namespace

const TypeDescriptor PrintZentavialPagesClickAction::StaticType(u"PrintZentavialPagesClickAction",
                                                                u"Print Zentavial Page", &UserAction::StaticType,
                                                                &CreateObject<PrintZentavialPagesClickAction>,
                                                                kPrintPagesPDs);

// These values repeat the defaults of the three descriptors above (alarm page, group 0, 0 days).
// Change both places together, or a new object will disagree with its own descriptors.
PrintZentavialPagesClickAction::PrintZentavialPagesClickAction() noexcept
    : _printPageType(PrintPageType::AlarmPage)
    , _printAlarmsOfGroup(0)
    , _nrOfDays(0)
{}

const TypeDescriptor* PrintZentavialPagesClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> PrintZentavialPagesClickAction::Clone() const
{
    return MakeObject<PrintZentavialPagesClickAction>(*this);
}

StringBuffer PrintZentavialPagesClickAction::GetDisplayName() const
{
    // The temporary name string lives until the whole expression ends, so the pointer from c_str
    // stays valid while the text is formatted.
    return StringBuffer::MakeFormatted(u"Print Zentavial Page: %s Group %d, NrOfDays %d",
                                       EnumValueName<PrintPageTypePDTraits>(_printPageType).c_str(),
                                       static_cast<int32_t>(_printAlarmsOfGroup), static_cast<int32_t>(_nrOfDays));
}

void PrintZentavialPagesClickAction::GetDescription(StringBuffer& description) const
{
    // Leaves out the alarm group, which GetDisplayName does include.
    description.Format(u"Print Zentavial Page: %s Number Days: %d",
                       EnumValueName<PrintPageTypePDTraits>(_printPageType).c_str(), static_cast<int32_t>(_nrOfDays));
}

void PrintZentavialPagesClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // Starts at 0 so that a call which succeeds without setting it ends in the "No Data" exception
    // below.
    int32_t data = 0;
    const HRESULT hr = ZentavialHostOf(application)
                           .PrintPages(static_cast<int32_t>(_printPageType), data,
                                       static_cast<int32_t>(_printAlarmsOfGroup), static_cast<int32_t>(_nrOfDays));
    const StringBuffer name = EnumValueName<PrintPageTypePDTraits>(_printPageType);
    // Only negative results are failures. S_FALSE, which is 1, passes this test and leaves the
    // decision to data.
    if (hr < 0)
        throw Exception(StringBuffer::MakeFormatted(u"Could not Print Page %s.", name.c_str()));
    // Looked at only after hr has passed, so a failed request is reported as such and not as a
    // lack of data.
    if (data == 0) {
        throw Exception(
            StringBuffer::MakeFormatted(u"Could not Print Page %s. No Data to be printed is available", name.c_str()));
    }
}

void PrintZentavialPagesClickAction::SetPrintPageType(PrintPageType type)
{
    SetNotified(_printPageType, type, &PrintPageTypePD, InvalidationMode::None);
}

void PrintZentavialPagesClickAction::SetPrintAlarmsOfGroup(uint32_t group)
{
    SetNotified(_printAlarmsOfGroup, group, &PrintAlarmsOfGroupPD, InvalidationMode::None);
}

void PrintZentavialPagesClickAction::SetNrOfDays(uint32_t days)
{
    SetNotified(_nrOfDays, days, &NrOfDaysPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
