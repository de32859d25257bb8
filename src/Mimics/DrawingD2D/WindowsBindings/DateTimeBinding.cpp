/*
 * Writes the current date and time, in seconds, to the bound property. Activate writes once and
 * then subscribes to two events: the one-second tick, which carries the time to show, and the
 * formula event, which fills in a second the tick has not delivered yet. The two share the second
 * of the last write, which Write updates on every path. Deactivate drops both subscriptions.
 */
#include "Mimics/DrawingD2D/WindowsBindings/DateTimeBinding.h"

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/Events/OneSecondTickEvent.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramClock.h"

namespace Drawing::Windows {

const TypeDescriptor DateTimeBinding::StaticType(u"DateTimeBinding", u"Current Date/Time", &Binding::StaticType,
                                                 &CreateObject<DateTimeBinding>, nullptr, 0);

// Just the base state is copied; the clone has no subscriptions until it is activated itself.
DateTimeBinding::DateTimeBinding(const DateTimeBinding& other)
    : TypedBinding<DateTimePDTraits>(other)
{}

const TypeDescriptor* DateTimeBinding::GetType() const { return &StaticType; }

StringBuffer DateTimeBinding::GetDisplayName() const { return StringBuffer(u"DateTime"); }

const char16_t* DateTimeBinding::GetDescription() const
{
    return u"Binds the property to the computer's current date and time. The current time is written to the "
           u"property every second.";
}

ObjectRef<Object> DateTimeBinding::Clone() const { return MakeObject<DateTimeBinding>(*this); }

void DateTimeBinding::Activate()
{
    // The host's current time, as every tick carries it: during a replay the
    // replay clock's, not the PC's.
    Write(HostNow());
    DRAWING_ASSERT(!_addedHandler);
    DRAWING_CHECK_OR_RETURN(Application != nullptr);
    _tick = ConnectEventHandler<OneSecondTickEvent>(
        Application->GetOneSecondTickEventSource(),
        [](void* context, int64_t nowSeconds) { static_cast<DateTimeBinding*>(context)->Write(nowSeconds); }, this);
    _refresh = ConnectEventHandler<FormulaBindingEvent>(
        Application->GetFormulaBindingEventSource(),
        [](void* context, int64_t nowSeconds) { static_cast<DateTimeBinding*>(context)->OnRefresh(nowSeconds); }, this);
    _addedHandler = true;
}

void DateTimeBinding::Deactivate()
{
    DRAWING_ASSERT(_addedHandler);
    _tick = EventConnection();
    _refresh = EventConnection();
    _addedHandler = false;
}

void DateTimeBinding::OnTimeBaseChanged()
{
    // A binding that is not started is left alone; its next Activate reads the new time base
    // anyway.
    if (_addedHandler)
        Write(HostNow());
}

int64_t DateTimeBinding::HostNow() const
{
    // The cast gives null both without an application and with one of another kind; the PC's clock
    // then serves instead.
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    return host != nullptr ? host->GetCurrentTime().time_since_epoch().count() : platform::WallNowSeconds();
}

void DateTimeBinding::OnRefresh(int64_t nowSeconds)
{
    // The one-second tick runs in its own phase: a second it has not shown
    // yet is written here, once.
    if (nowSeconds > _writtenAtSecond)
        Write(HostNow());
}

void DateTimeBinding::Write(int64_t seconds)
{
    // The mark is the PC's second at the time of writing, not the value written; during a replay
    // the two can differ.
    _writtenAtSecond = platform::WallNowSeconds();
    WriteValueToBinding<DateTimePDTraits>(*this, seconds);
}

} // namespace Drawing::Windows
