/*
 * Sends a navigation frame to an entry of its address list, chosen by a stored index. The index is
 * a property, so it can be bound to a channel value and change between executions. Navigate reads
 * it at the moment of execution and leaves the lookup of the entry to the frame.
 */
#include "Mimics/DrawingLib/UserActions/NavigateToIndexUserAction.h"

#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

// Changing the bound value does not navigate by itself. The setter only stores the index, which is
// why the description suggests adding a trigger on the same channel.
StaticValuePropertyDescriptor<UInt32PDTraits> NavigateToIndexUserAction::AddressIndexPD(
    PropertyInfo{u"AddressIndex",
                 u"The index in the AddressList property of the NavFrame. You can bind this for example to a channel "
                 u"value, and add to the button's ClickActionTrigger a ValueChangedEvent that looks at the same "
                 u"channel value.",
                 nullptr, true, true},
    0u,
    MemberAccessors<UInt32PDTraits, &NavigateToIndexUserAction::GetAddressIndex,
                    &NavigateToIndexUserAction::SetAddressIndex>());

namespace {
PropertyDescriptor* const kNavigateToIndexPDs[] = {&NavigateToIndexUserAction::AddressIndexPD};
} // namespace

const TypeDescriptor NavigateToIndexUserAction::StaticType(u"NavigateToIndexUserAction", u"Navigate To Index",
                                                           &NavigateUserAction::StaticType,
                                                           &NavigateToIndexUserAction::Create, kNavigateToIndexPDs);

Object* NavigateToIndexUserAction::Create() { return CreateObject<NavigateToIndexUserAction>(); }

const TypeDescriptor* NavigateToIndexUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> NavigateToIndexUserAction::Clone() const { return MakeObject<NavigateToIndexUserAction>(*this); }

void NavigateToIndexUserAction::GetDescription(StringBuffer& description) const
{
    // The cast matches the signed %d format and affects only this text, as Navigate passes the
    // index unsigned.
    description = StringBuffer::MakeFormatted(u"Navigate To Index: %d", static_cast<int32_t>(_addressIndex));
}

// No range check is made here, because the length of the list is known to the frame and not to
// this action.
void NavigateToIndexUserAction::Navigate(NavFrame* navFrame) { navFrame->NavigateToIndex(_addressIndex); }

void NavigateToIndexUserAction::SetAddressIndex(uint32_t index)
{
    SetNotified(_addressIndex, index, &AddressIndexPD, InvalidationMode::None);
}

} // namespace Drawing
