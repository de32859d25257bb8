/*
 * Computes a channel number as BaseChannel plus ChannelOffset and writes it to the bound property.
 * Activate writes the sum once and then connects to the application's formula tick; from there the
 * setters only store a part and raise _dirty, and OnTick does the writing. Deactivate drops the
 * connection, and the two calls must alternate, as the assertions on _addedHandler demand.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelOffSetBinding.h"

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelOffSetBinding::BaseChannelPD,
    &ChannelOffSetBinding::ChannelOffsetPD,
};

} // namespace

// Access goes through the setter and not straight to the field, because the setter also raises
// _dirty; a bare field write would leave the old sum standing.
StaticValuePropertyDescriptor<ChannelNumberPDTraits>
    ChannelOffSetBinding::BaseChannelPD(PropertyInfo{u"BaseChannel"}, 0u,
                                        MemberAccessors<ChannelNumberPDTraits, &ChannelOffSetBinding::GetBaseChannel,
                                                        &ChannelOffSetBinding::SetBaseChannel>());

StaticValuePropertyDescriptor<UInt32PDTraits>
    ChannelOffSetBinding::ChannelOffsetPD(PropertyInfo{u"ChannelOffset"}, 0u,
                                          MemberAccessors<UInt32PDTraits, &ChannelOffSetBinding::GetChannelOffset,
                                                          &ChannelOffSetBinding::SetChannelOffset>());

// The registered name is spelled with a small s in "Offset", unlike the class name.
const TypeDescriptor ChannelOffSetBinding::StaticType(u"ChannelOffsetBinding", u"Channel Offset", &Binding::StaticType,
                                                      &CreateObject<ChannelOffSetBinding>, kPropertyDescriptors);

// Only the two parts are copied. _addedHandler, _dirty and _tick take their header defaults, so
// the copy has no tick connection and writes on its first tick once activated.
ChannelOffSetBinding::ChannelOffSetBinding(const ChannelOffSetBinding& other)
    : TypedBinding<ChannelNumberPDTraits>(other)
    , _baseChannel(other._baseChannel)
    , _channelOffset(other._channelOffset)
{}

const TypeDescriptor* ChannelOffSetBinding::GetType() const { return &StaticType; }

StringBuffer ChannelOffSetBinding::GetDisplayName() const
{
    // A base fed by another binding is shown by that binding's own text.
    if (const Binding* base = FindBindingForProperty(&BaseChannelPD)) {
        const StringBuffer source = base->GetDisplayName();
        if (_channelOffset != 0)
            return StringBuffer::MakeFormatted(u"{%s} + %u", source.View(), _channelOffset);
        return StringBuffer::MakeFormatted(u"{%s}", source.View());
    }
    // Base 100 with offset 5 reads "Ch 100 + 5 ", and with offset 0 just "Ch 100".
    if (_channelOffset != 0)
        return StringBuffer::MakeFormatted(u"Ch %u + %u ", _baseChannel, _channelOffset);
    return StringBuffer::MakeFormatted(u"Ch %u", _baseChannel);
}

const char16_t* ChannelOffSetBinding::GetDescription() const
{
    return u"Binds the ChannelNumber property to the sum of the BaseChannel and the ChannelOffset.";
}

ObjectRef<Object> ChannelOffSetBinding::Clone() const { return MakeObject<ChannelOffSetBinding>(*this); }

void ChannelOffSetBinding::Activate()
{
    // The first tick writes the same sum again while the flag is still set.
    WriteValueToBinding<ChannelNumberPDTraits>(*this, GetSum());
    DRAWING_ASSERT(!_addedHandler);
    DRAWING_CHECK_OR_RETURN(Application != nullptr);
    // The lambda captures nothing and gets the binding back through the context pointer, so the
    // connection must not outlive this object.
    _tick = ConnectEventHandler<FormulaBindingEvent>(
        Application->GetFormulaBindingEventSource(),
        [](void* context, auto) { static_cast<ChannelOffSetBinding*>(context)->OnTick(); }, this);
    _addedHandler = true;
}

void ChannelOffSetBinding::Deactivate()
{
    DRAWING_ASSERT(_addedHandler);
    // Assigning an empty connection gives up the one held so far, which ends the ticks.
    _tick = EventConnection();
    _addedHandler = false;
}

void ChannelOffSetBinding::SetBaseChannel(uint32_t value)
{
    // The flag is raised even when the value is unchanged, which costs one repeated write at most
    // per tick.
    _baseChannel = value;
    _dirty = true;
}

void ChannelOffSetBinding::SetChannelOffset(uint32_t value)
{
    _channelOffset = value;
    _dirty = true;
}

void ChannelOffSetBinding::OnTick()
{
    if (!_dirty)
        return;
    // Cleared before the write, so that a part changed during the write raises the flag again and
    // is picked up on the next tick. Several changes between two ticks give one write: base 100 to
    // 200 and offset 0 to 5 write 205 once.
    _dirty = false;
    WriteValueToBinding<ChannelNumberPDTraits>(*this, GetSum());
}

} // namespace Drawing::Windows
