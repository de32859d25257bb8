/*
 * Tells a bound property whether a channel is locked, by default only when the lock is not this
 * workstation's own. Update derives the lock from the channel's value, then consults the host's
 * set of locked channels unless local locks are allowed too. It writes on every call, so missing
 * records or a sensor failure give false rather than leaving an earlier true in place.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelLockBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelLockBinding::ChannelNumberPD,
    &ChannelLockBinding::AllowLocalWorkstationLockPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits>
    ChannelLockBinding::ChannelNumberPD(PropertyInfo{u"ChannelNumber"}, 0u,
                                        FieldAccessors<ChannelNumberPDTraits, &ChannelLockBinding::_channelNumber>());
// With the default false, a lock held by this workstation does not count.
StaticValuePropertyDescriptor<BoolPDTraits> ChannelLockBinding::AllowLocalWorkstationLockPD(
    PropertyInfo{u"AllowLocalWorkstationLock",
                 u"When false, locking can be done only by remote workstations. When true, locking can be done also by "
                 u"the local workstation."},
    false, FieldAccessors<BoolPDTraits, &ChannelLockBinding::_flag>());

const TypeDescriptor ChannelLockBinding::StaticType(u"ChannelLockBinding", u"Channel Lock", &Binding::StaticType,
                                                    &CreateObject<ChannelLockBinding>, kPropertyDescriptors);

const TypeDescriptor* ChannelLockBinding::GetType() const { return &StaticType; }

const char16_t* ChannelLockBinding::GetDescription() const
{
    return u"Binds the property to the \"locked\" state of an IO Server channel. As long as the channel is "
           u"locked (it's value above 0.5), this property will be True.";
}

ObjectRef<Object> ChannelLockBinding::Clone() const { return MakeObject<ChannelLockBinding>(*this); }

const PropertyDescriptor* ChannelLockBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelLockBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    bool locked = false;
    // The null tests guard the dereferences after them. The negated comparison makes 0.5 itself
    // count as locked, while 0.49 does not.
    if (record != nullptr && configuration != nullptr && !IsSensorFailure(*record, *configuration)
        && !(static_cast<float>(record->value) < 0.5f))
        locked = _flag || !IsLockedByThisWorkstation();
    Write(locked);
}

void ChannelLockBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" Lock"); }

bool ChannelLockBinding::IsLockedByThisWorkstation() const
{
    // The cast gives null if Application is null or does not implement this interface. The false
    // returned then means not locked here, so Update treats the lock as a remote one and writes
    // true.
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    DRAWING_CHECK_OR_RETURN(host != nullptr, false);
    // The host's set is looked up by the same key that fetches the records.
    return host->GetLockedChannels().count(ChannelKey()) != 0;
}

} // namespace Drawing::Windows
