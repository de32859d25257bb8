/*
 * Steps an alarm history list by one day when its button acts. Execute searches the siblings of
 * the action's owner for the list, then uses the stored action type to choose the direction. The
 * same type number is offered as a property and turned into its name for the description.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/ShowAlarmHistoryCA.h"

#include "Mimics/DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "Mimics/DrawingD2D/WindowsUserActions/FindNearestSibling.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<AlarmHistoryActionPDTraits>
    ShowAlarmHistoryCA::ActionTypePD(PropertyInfo{.name = u"ActionType"}, 0,
                                     MemberAccessors<AlarmHistoryActionPDTraits, &ShowAlarmHistoryCA::GetActionType,
                                                     &ShowAlarmHistoryCA::SetActionType>());

namespace {
PropertyDescriptor* const kShowAlarmHistoryPDs[] = {&ShowAlarmHistoryCA::ActionTypePD};
} // namespace

const TypeDescriptor ShowAlarmHistoryCA::StaticType(u"AlarmHistoryUserAction", u"Alarm History Click Action",
                                                    &UserAction::StaticType, &CreateObject<ShowAlarmHistoryCA>,
                                                    kShowAlarmHistoryPDs);

const TypeDescriptor* ShowAlarmHistoryCA::GetType() const { return &StaticType; }

ObjectRef<Object> ShowAlarmHistoryCA::Clone() const { return MakeObject<ShowAlarmHistoryCA>(*this); }

void ShowAlarmHistoryCA::GetDescription(StringBuffer& description) const
{
    StringBuffer name;
    AlarmHistoryActionPDTraits::Format(_actionType, name);
    description.Format(u"Set Alarm History: %s", name.c_str());
}

void ShowAlarmHistoryCA::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    // A list class derived from the history list is another list.
    Element* found = FindNearestSibling(GetOwner(), IsOfExactType(AlarmHistoryList::StaticType));
    // A page without the list is reported by an exception, not passed over, whatever the action
    // type is.
    if (found == nullptr)
        throw Exception(u"Couldn't find a Alarm History List among the siblings of the clickaction ");
    // Keeps the list alive until Execute returns, even if the step leads to its removal from the
    // page.
    const ObjectRef<Element> held(found);
    // The search accepted only the exact type, so the static cast needs no further test.
    auto& list = static_cast<AlarmHistoryList&>(*found);
    // The step is read aside; a day the server cannot give ends it on the
    // day shown, and the list tells the operator when the answer comes.
    if (_actionType == 0)
        list.NextDay();
    else if (_actionType == 1)
        list.PreviousDay();
}

void ShowAlarmHistoryCA::SetActionType(int32_t type)
{
    // The range is not tested here; for a number other than 0 and 1, Execute finds the list but
    // takes no step.
    SetNotified(_actionType, type, &ActionTypePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
