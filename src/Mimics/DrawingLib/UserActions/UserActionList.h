#pragma once

#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>
#include <vector>

namespace Drawing {

class Element;
class IDataProvider;
class IPlayWindow;
class IProjectOrFrame;
class Object;
class ObjectCollectionPropertyDescriptor;
class TypeDescriptor;

// One action list of an element: the owner protocol, the collection
// notifications and the checks of insert and remove, with the check texts
// the owning class reports. GUI thread only.
class UserActionList {
public:
    // Whether an action may stand in the list.
    using KindTest = bool (*)(UserAction* action);

    struct Checks {
        const char16_t* indexToInsert; // "index <= button->_mouseButtonUpActions.size()"
        const char16_t* indexToRemove; // "index < button->_mouseButtonUpActions.size()"
        const char16_t* isUserAction;  // "asUserAction != nullptr"
        const char16_t* isOfKind;      // with kindTest
    };

    // kindTest null: any UserAction is taken.
    UserActionList(ObjectCollectionPropertyDescriptor* pd, const Checks& checks, KindTest kindTest) noexcept;
    // The owner empties the list while it is still whole (Clear).
    ~UserActionList();
    UserActionList(const UserActionList&) = delete;
    UserActionList& operator=(const UserActionList&) = delete;

    // A failed check is reported and leaves the list as it was.
    void Insert(Element* owner, uint32_t index, Object* object);
    void Remove(Element* owner, uint32_t index);
    // Appends without collection notifications.
    void AppendQuietly(Element* owner, UserAction* action);
    // From the last entry to the first, each detached and released.
    void Clear(Element* owner);

    uint32_t GetCount() const noexcept { return static_cast<uint32_t>(_actions.size()); }
    bool IsEmpty() const noexcept { return _actions.empty(); }
    // Null for an index out of range.
    UserAction* GetItem(uint32_t index) const noexcept;
    // References to the actions as they are now; a run goes over this.
    std::vector<ObjectRef<UserAction>> Snapshot() const { return _actions; }

    void AttachDataProvider(IDataProvider* provider);
    void DetachDataProvider(IDataProvider* provider);
    // Every action's Abort, each under a held reference.
    void AbortAll();
    bool IsAnyRunning(IPlayWindow* window, IProjectOrFrame* projectOrFrame) const;

    // The registered, creatable action types whose probe instance passes test.
    static std::vector<const TypeDescriptor*> GetInsertableTypes(KindTest test);

private:
    ObjectCollectionPropertyDescriptor* _pd;
    Checks _checks;
    KindTest _kindTest;
    std::vector<ObjectRef<UserAction>> _actions;
};

// The collection operations of an owner's action list in the form its
// ObjectCollectionPropertyDescriptor takes them.
template <class Owner, UserActionList& (Owner::*List)() noexcept>
struct UserActionListAccessors {
    static void Insert(Object* object, uint32_t index, Object* child)
    {
        Owner* owner = static_cast<Owner*>(object);
        (owner->*List)().Insert(owner, index, child);
    }
    static void Remove(Object* object, uint32_t index)
    {
        Owner* owner = static_cast<Owner*>(object);
        (owner->*List)().Remove(owner, index);
    }
    static uint32_t Count(Object* object) { return (static_cast<Owner*>(object)->*List)().GetCount(); }
    static Object* GetItem(Object* object, uint32_t index)
    {
        return (static_cast<Owner*>(object)->*List)().GetItem(index);
    }
};

} // namespace Drawing
