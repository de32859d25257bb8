/*
 * Keeps the ordered actions of one element and holds a reference to each. Insert and Remove check
 * their input, attach or detach the action and raise the owner's change events around the change;
 * AppendQuietly and Clear raise none themselves. Calls that go to every action walk a snapshot.
 * The owner is passed in each time and must be the same element throughout, since DetachFromOwner
 * compares it.
 */
#include "Mimics/DrawingLib/UserActions/UserActionList.h"

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyChange.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

UserActionList::UserActionList(ObjectCollectionPropertyDescriptor* pd, const Checks& checks, KindTest kindTest) noexcept
    : _pd(pd)
    , _checks(checks)
    , _kindTest(kindTest)
{}

// The list does not know its owner and cannot detach anything here, so Clear has to be called
// before.
UserActionList::~UserActionList() { DRAWING_ASSERT(_actions.empty()); }

void UserActionList::Insert(Element* owner, uint32_t index, Object* object)
{
    // An index equal to the size appends: with two actions 2 is accepted and 3 is refused.
    if (index > _actions.size()) {
        ReportAssertionFailure(_checks.indexToInsert, ZV_WIDEN(__FILE__), __LINE__);
        return;
    }
    auto* action = dynamic_cast<UserAction*>(object);
    if (action == nullptr) {
        ReportAssertionFailure(_checks.isUserAction, ZV_WIDEN(__FILE__), __LINE__);
        return;
    }
    if (_kindTest != nullptr && !_kindTest(action)) {
        ReportAssertionFailure(_checks.isOfKind, ZV_WIDEN(__FILE__), __LINE__);
        return;
    }
    // Holds a reference across the attach and the event handlers, before the list has its own.
    const ObjectRef<UserAction> held(action);
    action->AttachToOwner(owner);
    const PropertyChange change{_pd, PropertyChange::kItemInserted, static_cast<int32_t>(index)};
    owner->RaisePropertyChangingEvent(change);
    _actions.insert(_actions.begin() + index, held);
    owner->RaisePropertyChangedEvent(change);
}

void UserActionList::Remove(Element* owner, uint32_t index)
{
    // Stricter than Insert: with two actions 1 is the last valid index.
    if (index >= _actions.size()) {
        ReportAssertionFailure(_checks.indexToRemove, ZV_WIDEN(__FILE__), __LINE__);
        return;
    }
    // A copy, not a reference into the vector: it keeps the action alive after the erase and tells
    // the search below what to look for.
    const ObjectRef<UserAction> held = _actions[index];
    held->DetachFromOwner(owner);
    const PropertyChange change{_pd, PropertyChange::kItemRemoved, static_cast<int32_t>(index)};
    owner->RaisePropertyChangingEvent(change);
    // Handlers of the changing event may have changed the list meanwhile.
    for (auto it = _actions.begin(); it != _actions.end(); ++it) {
        if (*it == held) {
            // Erasing invalidates the iterator, so the loop must end here.
            _actions.erase(it);
            break;
        }
    }
    owner->RaisePropertyChangedEvent(change);
}

void UserActionList::AppendQuietly(Element* owner, UserAction* action)
{
    DRAWING_CHECK_OR_RETURN(action != nullptr);
    if (_kindTest != nullptr && !_kindTest(action)) {
        ReportAssertionFailure(_checks.isOfKind, ZV_WIDEN(__FILE__), __LINE__);
        return;
    }
    const ObjectRef<UserAction> held(action);
    action->AttachToOwner(owner);
    _actions.push_back(held);
}

void UserActionList::Clear(Element* owner)
{
    while (!_actions.empty()) {
        const ObjectRef<UserAction> last = std::move(_actions.back());
        // Taken out of the list before it is detached, so the list no longer contains an action
        // without an owner. Working from the back avoids moving the others.
        _actions.pop_back();
        last->DetachFromOwner(owner);
    }
}

UserAction* UserActionList::GetItem(uint32_t index) const noexcept
{
    return index < _actions.size() ? _actions[index].Get() : nullptr;
}

void UserActionList::AttachDataProvider(IDataProvider* provider)
{
    // The copy keeps the loop valid if an action changes the list while it is being called.
    for (const ObjectRef<UserAction>& action : Snapshot())
        action->AttachDataProvider(provider);
}

void UserActionList::DetachDataProvider(IDataProvider* provider)
{
    for (const ObjectRef<UserAction>& action : Snapshot())
        action->DetachDataProvider(provider);
}

void UserActionList::AbortAll()
{
    for (const ObjectRef<UserAction>& action : Snapshot())
        action->Abort();
}

bool UserActionList::IsAnyRunning(IPlayWindow* window, IProjectOrFrame* projectOrFrame) const
{
    for (const ObjectRef<UserAction>& action : Snapshot()) {
        if (action->IsRunning(window, projectOrFrame))
            return true;
    }
    return false;
}

// The kind test works on an object and not on a type, so one instance of each creatable type is
// made and released again within its loop turn. A null test accepts every action type.
std::vector<const TypeDescriptor*> UserActionList::GetInsertableTypes(KindTest test)
{
    std::vector<const TypeDescriptor*> result;
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&UserAction::StaticType)) {
        const ObjectRef<Object> probe = type->CreateInstance();
        auto* action = dynamic_cast<UserAction*>(probe.Get());
        if (action != nullptr && (test == nullptr || test(action)))
            result.push_back(type);
    }
    return result;
}

} // namespace Drawing
