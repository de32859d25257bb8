/*
 * Supplies the defaults for actions and ties an action to the element that owns it. Attaching sets
 * the owner and joins its data provider; detaching undoes both in reverse order.
 */
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

const TypeDescriptor UserAction::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr, nullptr, 0);

UserAction::UserAction() noexcept
    : _owner(nullptr)
{}

UserAction::UserAction(const UserAction& other)
    : BindableObject(other)
    , _owner(other._owner)
{}

const TypeDescriptor* UserAction::GetType() const { return &StaticType; }

int32_t UserAction::GetLogCategory() const { return 0; }

bool UserAction::IsRunning(IPlayWindow*, IProjectOrFrame*) { return false; }

void UserAction::Abort() {}

bool UserAction::WasInputAccepted() { return true; }

void UserAction::AttachToOwner(Element* owner)
{
    // An action that still has an owner is refused, so it must be detached before another element
    // can take it.
    DRAWING_CHECK_OR_RETURN(_owner == nullptr);
    DRAWING_CHECK_OR_RETURN(owner != nullptr);
    _owner = owner;
    if (IDataProvider* provider = owner->GetDataProvider())
        AttachDataProvider(provider);
}

void UserAction::DetachFromOwner(Element* owner)
{
    DRAWING_CHECK_OR_RETURN(_owner != nullptr);
    // Only the element that holds the action may release it; another one changes nothing.
    DRAWING_CHECK_OR_RETURN(_owner == owner);
    if (IDataProvider* provider = owner->GetDataProvider())
        DetachDataProvider(provider);
    // Cleared last, so DetachDataProvider overrides can still call GetOwner.
    _owner = nullptr;
}

} // namespace Drawing
