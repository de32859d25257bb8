/*
 * Takes the text of the owning element, reads it as one number, converts it linearly, checks it
 * against the channel's configured range and writes it through the host. Each refusal ends Execute
 * early and leaves its reason in _inputStatus, which WasInputAccepted turns into a yes or no for
 * the caller. _lastValue follows the number through these steps and feeds the description, so it
 * can also show a number that was refused.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueTEA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/TextNumbers.h"
#include "connection/ChannelRecords.h"
#include "platform/FatalErrorReporter.h"
#include "platform/RunOnThreadPoolAndWait.h"

#include <cmath>

using namespace Drawing;

StaticValuePropertyDescriptor<ChannelNumberPDTraits>
    SetChannelValueTEA::ChannelNumberPD(PropertyInfo{.name = u"ChannelNumber"},
                                        MemberAccessors<ChannelNumberPDTraits, &SetChannelValueTEA::GetChannelNumber,
                                                        &SetChannelValueTEA::SetChannelNumber>());
StaticValuePropertyDescriptor<FloatPDTraits>
    SetChannelValueTEA::APD(PropertyInfo{.name = u"A",
                                         .description = u"Variable A is the multiplier in (Input * A) + B",
                                         .category = u"UnitConversionFormula"},
                            1.0f,
                            MemberAccessors<FloatPDTraits, &SetChannelValueTEA::GetA, &SetChannelValueTEA::SetA>());
StaticValuePropertyDescriptor<FloatPDTraits>
    SetChannelValueTEA::BPD(PropertyInfo{.name = u"B",
                                         .description = u"Variable B is the adder in (Input * A) + B",
                                         .category = u"UnitConversionFormula"},
                            0.0f,
                            MemberAccessors<FloatPDTraits, &SetChannelValueTEA::GetB, &SetChannelValueTEA::SetB>());

namespace {
PropertyDescriptor* const kSetChannelValueTextPDs[]
    = {&SetChannelValueTEA::ChannelNumberPD, &SetChannelValueTEA::APD, &SetChannelValueTEA::BPD};
// The configuration in the station's first language: only the range is read.
constexpr int32_t kRangeReadLanguage = 0;
} // namespace

const TypeDescriptor SetChannelValueTEA::StaticType(u"SetChannelValueTEA", u"Set Channel Value from Text",
                                                    &UserAction::StaticType, &CreateObject<SetChannelValueTEA>,
                                                    kSetChannelValueTextPDs);

// A and B start from the descriptors' own defaults, the same values Execute compares with to
// decide whether to convert. The descriptors must therefore be constructed before the first action
// is.
SetChannelValueTEA::SetChannelValueTEA() noexcept
    : _channelNumber(0)
    , _a(APD.GetDefaultValue())
    , _b(BPD.GetDefaultValue())
{}

const TypeDescriptor* SetChannelValueTEA::GetType() const { return &StaticType; }

// The copy takes the last value and the input status along with the settings, so a clone reports
// the same outcome as its source until it is executed itself.
ObjectRef<Object> SetChannelValueTEA::Clone() const { return MakeObject<SetChannelValueTEA>(*this); }

// Shows the number after conversion, not the typed text. It is 0 before the first Execute and
// after a text that did not parse.
void SetChannelValueTEA::GetDescription(StringBuffer& description) const
{
    description
        = StringBuffer::MakeFormatted(u"Set Channel: %u, Value: %g", _channelNumber, static_cast<double>(_lastValue));
}

void SetChannelValueTEA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // Reset first, because the paths below set the status only when they refuse; otherwise an
    // earlier refusal would survive a later success.
    _inputStatus = kInputAccepted;
    Element* owner = GetOwner();
    DRAWING_CHECK_OR_RETURN(owner != nullptr);
    ValuePropertyDescriptor* textPD = owner->GetTextPD();
    DRAWING_CHECK_OR_RETURN(textPD != nullptr);
    StringBuffer text;
    textPD->GetValueAsText(owner, text);

    // Our own reading: the decimal point is '.' whatever the process locale.
    const auto [begin, end] = text.GetRange();
    float typed = 0.0f;
    const char16_t* stop = ParseTextFloat(begin, end, typed);
    _lastValue = stop != nullptr ? typed : 0.0f;
    // Not-a-number and infinity are no value for a channel.
    if (stop == nullptr || stop != end || !std::isfinite(typed)) {
        _inputStatus = kInputNotANumber;
        return;
    }

    IEditorZentavialApplication& host = Windows::ZentavialHostOf(application);
    // A failed read leaves the record zero: no range to keep to then.
    _CHANTEXTRECORD configuration{};
    const auto channel = static_cast<int32_t>(_channelNumber);
    // The lambda fills a local record by reference and the range is taken from it below, so the
    // read has to be finished when this call returns.
    platform::RunOnThreadPoolAndWait([&] { host.GetChannelData(kRangeReadLanguage, channel, configuration); });

    // Either setting differing from its default applies the whole formula. With A = 2 and B = 10,
    // a typed 5 becomes 20, and that 20 is what the range check and the channel see.
    if (_b != BPD.GetDefaultValue() || _a != APD.GetDefaultValue())
        _lastValue = _a * _lastValue + _b;
    // A conversion beyond the float range reads as no number either.
    if (!std::isfinite(_lastValue)) {
        _inputStatus = kInputNotANumber;
        return;
    }
    const double low = configuration.rangeLow;
    const double high = configuration.rangeHigh;
    const auto value = static_cast<double>(_lastValue);
    // Equal limits mean no range, which also covers the zeroed record of a failed read. The limits
    // themselves are allowed: with 0 to 100, a value of 100 is written and 100.5 is refused.
    if (low != high && (value < low || value > high)) {
        _inputStatus = kInputOutOfRange;
        return;
    }
    const HRESULT hr = host.SetChannelValue(channel, _lastValue);
    // The status is recorded before the next call because that call may throw; set afterwards, it
    // would still say accepted when the write had failed.
    if (hr < 0)
        _inputStatus = kInputWriteFailed;
    Windows::ThrowIfWriteFailed(hr, value, _channelNumber);
}

// True before any Execute as well, since the status starts as accepted. A failed write counts as
// not accepted, just like a refused text.
bool SetChannelValueTEA::WasInputAccepted() { return _inputStatus == kInputAccepted; }

void SetChannelValueTEA::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

// Takes any float. An A or B that drives the result to infinity or not-a-number is caught in
// Execute by the second finiteness check.
void SetChannelValueTEA::SetA(float a) { SetNotified(_a, a, &APD, InvalidationMode::None); }

void SetChannelValueTEA::SetB(float b) { SetNotified(_b, b, &BPD, InvalidationMode::None); }
