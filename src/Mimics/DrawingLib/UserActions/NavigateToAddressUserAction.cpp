/*
 * Sends a navigation frame to a stored path and reports whether that path is the one shown. The
 * address property feeds the navigation step, the description and the running check alike.
 * Execution follows the base class sequence, while IsRunning does its own frame lookup.
 */
#include "Mimics/DrawingLib/UserActions/NavigateToAddressUserAction.h"

#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

// The file filter function goes to the descriptor along with the accessors, so it belongs to the
// property and not to a single action.
PathPropertyDescriptor NavigateToAddressUserAction::AddressPD(
    PropertyInfo{u"Address", u"Path to the file to navigate to.", nullptr, true, true}, StringBuffer(),
    MemberAccessors<PathPDTraits, &NavigateToAddressUserAction::GetAddress, &NavigateToAddressUserAction::SetAddress>(),
    &GetPageFileFilter);

namespace {
PropertyDescriptor* const kNavigateToAddressPDs[] = {&NavigateToAddressUserAction::AddressPD};
} // namespace

const TypeDescriptor NavigateToAddressUserAction::StaticType(u"NavigateToAddressUserAction", u"Navigate to Address",
                                                             &NavigateUserAction::StaticType,
                                                             &NavigateToAddressUserAction::Create,
                                                             kNavigateToAddressPDs);

Object* NavigateToAddressUserAction::Create() { return CreateObject<NavigateToAddressUserAction>(); }

const TypeDescriptor* NavigateToAddressUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> NavigateToAddressUserAction::Clone() const { return MakeObject<NavigateToAddressUserAction>(*this); }

void NavigateToAddressUserAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer::MakeFormatted(u"Navigate To Address: %s", _address);
}

void NavigateToAddressUserAction::Navigate(NavFrame* navFrame) { navFrame->NavigateToAddress(_address); }

// Uses the same lookup as Execute but shows no error: a frame that is not found simply means not
// running.
bool NavigateToAddressUserAction::IsRunning(IPlayWindow* window, IProjectOrFrame* projectOrFrame)
{
    NavFrame* navFrame = FindNavFrame(projectOrFrame, GetNavFrameName(), window);
    // The page's path is compared with the stored address as it stands, with no conversion here.
    // The two must therefore have the same form for the action to count as running.
    return navFrame != nullptr && navFrame->GetCurrentPage()->GetFramePath() == _address;
}

void NavigateToAddressUserAction::SetAddress(const StringBuffer& address)
{
    SetNotified(_address, address, &AddressPD, InvalidationMode::None);
}

} // namespace Drawing
