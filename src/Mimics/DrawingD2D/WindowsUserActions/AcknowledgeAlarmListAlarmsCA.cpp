/*
 * Carries out an acknowledge press on alarm lists, group lists or both, as chosen by one stored
 * target. Execute maps the target to a scope and a kind test: the nearest search must find a list
 * and throws otherwise, the sibling search takes whatever it finds, and AllAlarmLists goes to the
 * host. The searches start from the owning element, and the lists found end in AcknowledgeList,
 * which picks the call that fits the list's class.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/AcknowledgeAlarmListAlarmsCA.h"

#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"
#include "Mimics/DrawingD2D/WindowsUserActions/FindNearestSibling.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/NotImplementedException.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<AcknowledgeTargetPDTraits> AcknowledgeAlarmListAlarmsClickAction::AcknowledgeTargetPD(
    {.name = u"AcknowledgeTarget",
     .description
     = u"This property decides if the user action will acknowledge the closest alarm list it finds or if it all alarm "
       u"lists are acknowledged.The action is restricted to AlarmLists that are siblings to the element that performs "
       u"this action with the exception of the \"AllAlarmLists\" option."},
    AcknowledgeTargetAlarmList::ClosestAlarmList,
    MemberAccessors<AcknowledgeTargetPDTraits, &AcknowledgeAlarmListAlarmsClickAction::GetAcknowledgeTarget,
                    &AcknowledgeAlarmListAlarmsClickAction::SetAcknowledgeTarget>());

namespace {

PropertyDescriptor* const kAcknowledgeAlarmListAlarmsPDs[]
    = {&AcknowledgeAlarmListAlarmsClickAction::AcknowledgeTargetPD};

// The three texts for missing lists belong to the three Closest targets. The Sibling targets have
// none, because finding no list is not an error for them.
constexpr char16_t kNoAlarmList[] = u"Could not find an Alarm List element among the siblings of the Button "
                                    u"('siblings' = children of the same Panel, TabPage etc.)";
constexpr char16_t kNoGroupList[] = u"Could not find a Group List element among the siblings of the Button "
                                    u"('siblings' = children of the same Panel, TabPage etc.)";
constexpr char16_t kNoAlarmOrGroupList[] = u"Could not find an Alarm or Group List element among the siblings of the "
                                           u"Button ('siblings' = children of the same Panel, TabPage etc.)";
constexpr char16_t kNotImplemented[] = u"This acknowledge behavior has not been implemented";

// IsOfClass tests for one class, so the combined targets need a test of their own. A single search
// with it yields one nearest list of either kind, not one of each.
bool IsAlarmOrGroupList(const Element& element)
{
    return dynamic_cast<const AlarmList*>(&element) != nullptr || dynamic_cast<const GroupList*>(&element) != nullptr;
}

// A list acknowledges in its own way; a hidden one does nothing.
void AcknowledgeList(Element& list)
{
    // An element of neither class falls through without effect. A list kind added to one of the
    // kind tests therefore needs a branch here as well, or it would be found and then silently
    // ignored.
    if (auto* alarms = dynamic_cast<AlarmList*>(&list))
        alarms->AcknowledgeShownAlarms();
    else if (auto* groups = dynamic_cast<GroupList*>(&list))
        groups->AcknowledgeShownChannels();
}

// The caller passes the text along with the test, so the exception names the kind of list that was
// sought.
void AcknowledgeNearest(const Element* owner, const SiblingKindTest& isKind, const char16_t* notFound)
{
    Element* list = FindNearestSibling(owner, isKind);
    if (list == nullptr)
        throw Exception(notFound);
    // The search returns a plain pointer. This reference keeps the list alive until the
    // acknowledge call returns, even if that call leads to the list being removed from its page.
    const ObjectRef<Element> held(list);
    AcknowledgeList(*list);
}

void AcknowledgeEvery(const Element* owner, const SiblingKindTest& isKind)
{
    // The search result holds references, so each list stays alive while the ones before it are
    // acknowledged. With no match the loop body never runs and the press ends quietly.
    for (const ObjectRef<Element>& list : FindSiblings(owner, isKind))
        AcknowledgeList(*list);
}

} // namespace

const TypeDescriptor AcknowledgeAlarmListAlarmsClickAction::StaticType(u"AcknowledgeAlarmListAlarmsClickAction",
                                                                       u"Acknowledge Alarm List(s)",
                                                                       &UserAction::StaticType,
                                                                       &AcknowledgeAlarmListAlarmsClickAction::Create,
                                                                       kAcknowledgeAlarmListAlarmsPDs);

Object* AcknowledgeAlarmListAlarmsClickAction::Create()
{
    return CreateObject<AcknowledgeAlarmListAlarmsClickAction>();
}

// The start value is read from the property descriptor, so the default is written down in one
// place, the descriptor's definition above.
AcknowledgeAlarmListAlarmsClickAction::AcknowledgeAlarmListAlarmsClickAction()
    : _acknowledgeTarget(AcknowledgeTargetPD.GetDefaultValue())
{}

const TypeDescriptor* AcknowledgeAlarmListAlarmsClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> AcknowledgeAlarmListAlarmsClickAction::Clone() const
{
    return MakeObject<AcknowledgeAlarmListAlarmsClickAction>(*this);
}

void AcknowledgeAlarmListAlarmsClickAction::SetAcknowledgeTarget(AcknowledgeTargetAlarmList target)
{
    // The target steers what a press does and what the description says, not how anything is
    // drawn, hence no invalidation.
    SetNotified(_acknowledgeTarget, target, &AcknowledgeTargetPD, InvalidationMode::None);
}

void AcknowledgeAlarmListAlarmsClickAction::GetDescription(StringBuffer& description) const
{
    StringBuffer name;
    // The text comes from the name table of the enum, not from the enumerator: value 5 gives
    // "Acknowledge: Closest Alarm- or GroupList".
    AcknowledgeTargetPDTraits::Format(_acknowledgeTarget, name);
    description.Format(u"Acknowledge: %s", name.c_str());
}

void AcknowledgeAlarmListAlarmsClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    const Element* owner = GetOwner();
    // Each enumerator has a case that returns, and there is no default. Only a stored number
    // outside 0 to 6 gets past the switch.
    switch (_acknowledgeTarget) {
    case AcknowledgeTargetAlarmList::ClosestAlarmList:
        AcknowledgeNearest(owner, IsOfClass<AlarmList>(), kNoAlarmList);
        return;
    // The one target that ignores the owner and its siblings. If the application is not the
    // expected host, the press ends without an exception, unlike a nearest search that finds
    // nothing.
    case AcknowledgeTargetAlarmList::AllAlarmLists:
        // The client's acknowledge button: it always answers success.
        if (auto* host = dynamic_cast<IEditorZentavialApplication*>(application))
            host->AcknowledgeAlarmListAlarms();
        return;
    case AcknowledgeTargetAlarmList::SiblingAlarmLists:
        AcknowledgeEvery(owner, IsOfClass<AlarmList>());
        return;
    case AcknowledgeTargetAlarmList::ClosestGroupList:
        AcknowledgeNearest(owner, IsOfClass<GroupList>(), kNoGroupList);
        return;
    case AcknowledgeTargetAlarmList::SiblingGroupLists:
        AcknowledgeEvery(owner, IsOfClass<GroupList>());
        return;
    case AcknowledgeTargetAlarmList::ClosestAlarmOrGroupList:
        AcknowledgeNearest(owner, IsAlarmOrGroupList, kNoAlarmOrGroupList);
        return;
    case AcknowledgeTargetAlarmList::SiblingAlarmOrGroupLists:
        AcknowledgeEvery(owner, IsAlarmOrGroupList);
        return;
    }
    // Reached by a value without a case, for instance an enumerator added later without a
    // behaviour here.
    throw NotImplementedException(kNotImplemented);
}

} // namespace Drawing::Windows
