/*
 * Yields a bool that tells whether the current login session lacks a configured role. The role ID
 * is an ordinary notified property, and Compute combines it with the host's session to give the
 * result.
 */
#include "Mimics/DrawingD2D/WindowsBindings/RoleNotAvailableBinding.h"

#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &RoleNotAvailableBinding::RoleIDPD,
};

} // namespace

StaticValuePropertyDescriptor<UInt32PDTraits> RoleNotAvailableBinding::RoleIDPD(
    PropertyInfo{u"RoleID", u"The ID of Role"}, 0u,
    MemberAccessors<UInt32PDTraits, &RoleNotAvailableBinding::GetRoleID, &RoleNotAvailableBinding::SetRoleID>());

const TypeDescriptor RoleNotAvailableBinding::StaticType(u"RoleNotAvailableBinding", u"Role Not Availble Binding",
                                                         &Binding::StaticType, &CreateObject<RoleNotAvailableBinding>,
                                                         kPropertyDescriptors);

// The starting ID comes from the descriptor, so the default of 0 is kept in one place.
RoleNotAvailableBinding::RoleNotAvailableBinding() noexcept
    : _roleId(RoleIDPD.GetDefaultValue())
{}

const TypeDescriptor* RoleNotAvailableBinding::GetType() const { return &StaticType; }

StringBuffer RoleNotAvailableBinding::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Role(ID: %d) Not Available", static_cast<int32_t>(_roleId));
}

const char16_t* RoleNotAvailableBinding::GetDescription() const
{
    return u"Binds the property to the unavailability of the role";
}

ObjectRef<Object> RoleNotAvailableBinding::Clone() const { return MakeObject<RoleNotAvailableBinding>(*this); }

void RoleNotAvailableBinding::SetRoleID(uint32_t value)
{
    SetNotified(_roleId, value, &RoleIDPD, InvalidationMode::None);
}

bool RoleNotAvailableBinding::Compute(IEditorZentavialApplication& host)
{
    ILoginSession* session = host.GetLoginSession();
    // The null test must come first, as it keeps HasRole from being called without a session. No
    // session gives true, a session with the role gives false, and a session without it gives
    // true.
    return session == nullptr || !session->HasRole(_roleId);
}

} // namespace Drawing::Windows
