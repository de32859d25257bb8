/*
 * Carries out a button's write to a channel and, for a plain set value refused at the release,
 * keeps retrying it. Execute makes a single attempt through the host. ExecuteRelease goes further:
 * it records a refused value and calls HoldRefusedRelease, which arms a timer and lists the action
 * with the held controls. Either of these leads to RetryRelease, which writes again and then
 * re-arms or ends in DropHeldRelease. The timer, the hold and the self reference are taken up and
 * given back together, on the GUI thread.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <utility>

namespace Drawing::Windows {

namespace {

// Turns the out-parameter of Format into a return value. Callers use c_str() of the temporary
// inside the formatting call, where it lives until the full expression ends.
StringBuffer SetValueTypeName(ENUM_SET_VARIABLE type)
{
    StringBuffer name;
    FloatSetValueTypePDTraits::Format(type, name);
    return name;
}

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> SetChannelValueClickAction::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &SetChannelValueClickAction::GetChannelNumber,
                    &SetChannelValueClickAction::SetChannelNumber>());
StaticValuePropertyDescriptor<FloatPDTraits> SetChannelValueClickAction::ValuePD(
    PropertyInfo{.name = u"Value"}, 0.0f,
    MemberAccessors<FloatPDTraits, &SetChannelValueClickAction::GetValue, &SetChannelValueClickAction::SetValue>());
StaticValuePropertyDescriptor<FloatSetValueTypePDTraits> SetChannelValueClickAction::SetValueTypePD(
    PropertyInfo{.name = u"SetValueType", .description = u"Select the desired operation"}, ENUM_SET_VARIABLE::SetValue,
    MemberAccessors<FloatSetValueTypePDTraits, &SetChannelValueClickAction::GetSetValueType,
                    &SetChannelValueClickAction::SetSetValueType>());

namespace {
// StaticType hands this list on as the type's properties, so a new descriptor of the class needs
// an entry here too.
PropertyDescriptor* const kSetChannelValueClickPDs[]
    = {&SetChannelValueClickAction::ChannelNumberPD, &SetChannelValueClickAction::ValuePD,
       &SetChannelValueClickAction::SetValueTypePD};
} // namespace

const TypeDescriptor SetChannelValueClickAction::StaticType(u"SetChannelValueClickAction", u"Set Channel Value",
                                                            &UserAction::StaticType,
                                                            &CreateObject<SetChannelValueClickAction>,
                                                            kSetChannelValueClickPDs);

// Value and operation start from their descriptors' defaults, so a changed default needs editing
// in one place. ChannelNumberPD is given no default, hence the literal 0.
SetChannelValueClickAction::SetChannelValueClickAction() noexcept
    : _channelNumber(0)
    , _value(ValuePD.GetDefaultValue())
    , _setValueType(SetValueTypePD.GetDefaultValue())
{}

// Written out because the unique_ptr timer cannot be copied. The members left out take their
// initializers from the class: no host, timer, hold or self reference.
SetChannelValueClickAction::SetChannelValueClickAction(const SetChannelValueClickAction& other)
    : UserAction(other)
    , IButtonUserAction(other)
    , IReleaseUserAction(other)
    , _channelNumber(other._channelNumber)
    , _value(other._value)
    , _setValueType(other._setValueType)
{}

SetChannelValueClickAction::~SetChannelValueClickAction() = default;

const TypeDescriptor* SetChannelValueClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetChannelValueClickAction::Clone() const { return MakeObject<SetChannelValueClickAction>(*this); }

StringBuffer SetChannelValueClickAction::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Set Channel: %u Value %s", _channelNumber,
                                       SetValueTypeName(_setValueType).c_str());
}

void SetChannelValueClickAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer::MakeFormatted(u"Set Channel: %u SetType: %s Value: %g", _channelNumber,
                                              SetValueTypeName(_setValueType).c_str(), static_cast<double>(_value));
}

void SetChannelValueClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    IEditorZentavialApplication& host = ZentavialHostOf(application);
    // The host does the stepping or toggling. For those operations _value is the operand, so a
    // failure names the operand and not the value the channel would have reached.
    const HRESULT hr
        = host.ChangeChannelValue(static_cast<int32_t>(_setValueType), static_cast<int32_t>(_channelNumber), _value);
    ThrowIfWriteFailed(hr, static_cast<double>(_value), _channelNumber);
}

void SetChannelValueClickAction::ExecuteRelease(IDrawingApplication* application, IPlayWindow* window,
                                                IProjectOrFrame* project, int32_t pressServer)
{
    if (_setValueType != ENUM_SET_VARIABLE::SetValue) {
        Execute(application, window, project);
        return;
    }
    IEditorZentavialApplication& host = ZentavialHostOf(application);
    // Must come before the write: a retry left from an earlier press could otherwise put its older
    // value over this one.
    DropHeldRelease();
    const HRESULT hr = host.WriteRelease(pressServer, static_cast<int32_t>(_channelNumber), _value);
    // Success codes of an HRESULT are zero or positive, so S_FALSE (1) also counts as taken.
    if (hr >= 0)
        return;
    // SetValue may change _value while the retry waits; the copy keeps the value this release was
    // meant to write.
    _heldValue = _value;
    _pressServer = pressServer;
    host.ReportRefusedRelease(static_cast<int32_t>(_channelNumber), static_cast<double>(_heldValue));
    HoldRefusedRelease(host);
    // Stays last because it can leave by exception: by then the retry is already set up.
    ThrowIfWriteFailed(hr, static_cast<double>(_value), _channelNumber);
}

void SetChannelValueClickAction::HoldRefusedRelease(IEditorZentavialApplication& host)
{
    // Checked before any member changes: without a scheduler a refused release is not held at all.
    IScheduler* scheduler = host.GetScheduler();
    DRAWING_CHECK_OR_RETURN(scheduler != nullptr);
    _application = &host;
    // The timer and the callback below carry a bare this, so the action has to outlive them even
    // if its page lets it go.
    _self.Reset(this);
    _retryTimer = scheduler->CreateTimer(&SetChannelValueClickAction::OnRetryTimer, this, kReleaseRetryMs, false);
    // The callback passes false, so a write refused here too is held again with a new timer. The
    // null test makes it do nothing once the timer is gone.
    _hold = host.GetHeldControls().Take(
        [this] {
            if (_retryTimer != nullptr)
                RetryRelease(false);
        },
        HeldControls::Kind::Started);
}

void SetChannelValueClickAction::OnRetryTimer(void* context, bool final)
{
    static_cast<SetChannelValueClickAction*>(context)->RetryRelease(final);
}

void SetChannelValueClickAction::RetryRelease(bool lastChance)
{
    // Both triggers are cleared before the write, and HoldRefusedRelease makes new ones if needed.
    // Refused at 0 ms and again at about 1000 ms, a release is tried next at about 2000 ms; once
    // taken, it is dropped.
    _retryTimer.reset();
    _hold.Drop();
    // Only while the host that took the press still serves the pages: at
    // shutdown it may be half gone.
    IEditorZentavialApplication* host = _application != nullptr && Application == _application ? _application : nullptr;
    // With no usable host the write is skipped and the release given up. On the last chance it is
    // written once and dropped whatever the result.
    if (host != nullptr && host->WriteRelease(_pressServer, static_cast<int32_t>(_channelNumber), _heldValue) < 0
        && !lastChance) {
        HoldRefusedRelease(*host);
        return;
    }
    DropHeldRelease();
}

void SetChannelValueClickAction::DropHeldRelease()
{
    // Also runs with nothing held, as at a first release, and after RetryRelease has already
    // cleared the timer and the hold.
    _retryTimer.reset();
    _hold.Drop();
    _application = nullptr;
    // Last: it may be the action's last reference.
    const ObjectRef<SetChannelValueClickAction> released = std::move(_self);
}

void SetChannelValueClickAction::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

// Reaches the next write only; a release already held goes on with _heldValue.
void SetChannelValueClickAction::SetValue(float value) { SetNotified(_value, value, &ValuePD, InvalidationMode::None); }

void SetChannelValueClickAction::SetSetValueType(ENUM_SET_VARIABLE type)
{
    SetNotified(_setValueType, type, &SetValueTypePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
