/*
 * Formats a channel's packed coordinate as latitude or longitude text, in degrees and minutes or
 * in degrees, minutes and seconds. Update checks the two channel records, gathers the value and
 * the settings into a Source and calls FormatCoordinate only if that differs from the last one.
 * The formatter works on a scaled integer, which it splits by division and remainder.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelGeoBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelGeoBinding::ChannelNumberPD,
    &ChannelGeoBinding::InputTypePD,
    &ChannelGeoBinding::DecimalPlacesPD,
};

// Divisors for the value times 1000, where a degree is 10000 * 1000 and a minute 100 * 1000.
constexpr int32_t kDegreesDivisor = 10000000;
constexpr int32_t kMinutesDivisor = 100000;
// One unit of the scaled integer is 0.00001 minute, or 0.0006 second, so a fourth decimal of the
// seconds would carry no real precision.
constexpr uint32_t kMaxSecondsDecimals = 3;

// |trunc(value * 1000)|, saturated to the 32-bit range.
int32_t ScaledMagnitude(double value)
{
    const double scaled = std::fabs(std::trunc(value * 1000.0));
    // The negated comparison also catches NaN, which would fail a plain >= test. Casting NaN or
    // too large a double to int32_t is undefined, so both are dealt with before the cast. The
    // limit lies a little above 214 degrees.
    if (!(scaled < static_cast<double>(std::numeric_limits<int32_t>::max())))
        return std::isnan(scaled) ? 0 : std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(scaled);
}

void AppendFixed(StringBuffer& text, double value, uint32_t decimals)
{
    // The general format would ask for a width of 3 here and print 7 as 007; without a decimal
    // point two digits are enough.
    if (decimals == 0) {
        text.AppendFormat(u"%02.0f", value);
        return;
    }
    StringBuffer format;
    // The width covers two integer digits, the point and the decimals: 3 decimals build %06.3f,
    // which prints 5.25 as 05.250.
    format.Format(u"%%0%d.%df", static_cast<int32_t>(decimals + 3), static_cast<int32_t>(decimals));
    text.AppendFormat(format.c_str(), value);
}

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits>
    ChannelGeoBinding::ChannelNumberPD(PropertyInfo{u"ChannelNumber"}, 0u,
                                       FieldAccessors<ChannelNumberPDTraits, &ChannelGeoBinding::_channelNumber>());
// Goes through the setter rather than the field, so that a change is notified.
StaticValuePropertyDescriptor<GeoCoordsTypePDTraits> ChannelGeoBinding::InputTypePD(
    PropertyInfo{u"InputType"}, LatitudeDMM,
    MemberAccessors<GeoCoordsTypePDTraits, &ChannelGeoBinding::GetInputType, &ChannelGeoBinding::SetInputType>());
StaticValuePropertyDescriptor<UInt32PDTraits> ChannelGeoBinding::DecimalPlacesPD(
    PropertyInfo{u"DecimalPlaces", u"The Number of decimal places. Value needs to be between zero and five."}, 3u,
    MemberAccessors<UInt32PDTraits, &ChannelGeoBinding::GetDecimalPlaces, &ChannelGeoBinding::SetDecimalPlaces>());

const TypeDescriptor ChannelGeoBinding::StaticType(u"ChannelGeoBinding", u"Channel Geo Coord", &Binding::StaticType,
                                                   &CreateObject<ChannelGeoBinding>, kPropertyDescriptors);

// The defaults come from the descriptors, so each is stated once; both descriptors must be
// constructed before the first binding is.
ChannelGeoBinding::ChannelGeoBinding() noexcept
    : _inputType(InputTypePD.GetDefaultValue())
    , _decimalPlaces(DecimalPlacesPD.GetDefaultValue())
{}

const TypeDescriptor* ChannelGeoBinding::GetType() const { return &StaticType; }

const char16_t* ChannelGeoBinding::GetDescription() const { return u"Placeholder description of this binding"; }

ObjectRef<Object> ChannelGeoBinding::Clone() const { return MakeObject<ChannelGeoBinding>(*this); }

const PropertyDescriptor* ChannelGeoBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelGeoBinding::SetInputType(ENUM_GEO_COORDS_TYPE value)
{
    // No invalidation is asked for: the type is part of Source, so the next Update sees the
    // difference and formats again.
    SetNotified(_inputType, value, &InputTypePD, InvalidationMode::None);
}

void ChannelGeoBinding::SetDecimalPlaces(uint32_t value)
{
    // As a signed number 0xFFFFFFFF is -1 and becomes 0; an unsigned clamp would make it 5. A
    // value of 9 becomes 5.
    const int32_t signedValue = static_cast<int32_t>(value);
    const auto clamped = static_cast<uint32_t>(std::clamp(signedValue, 0, static_cast<int32_t>(kMaxDecimalPlaces)));
    SetNotified(_decimalPlaces, clamped, &DecimalPlacesPD, InvalidationMode::None);
}

StringBuffer ChannelGeoBinding::FormatCoordinate(double value, ENUM_GEO_COORDS_TYPE type, uint32_t decimalPlaces)
{
    StringBuffer text;
    const bool latitude = type == LatitudeDMM || type == LatitudeDMS;
    const bool dms = type == LatitudeDMS || type == LongitudeDMS;
    if (!latitude && type != LongitudeDMM && type != LongitudeDMS)
        return text;

    // For 51 degrees 30.5 minutes the value is 513050 and n is 513050000; n / 10000000 gives 51.
    const int32_t n = ScaledMagnitude(value);
    text.AppendFormat(u"%d\u00B0", n / kDegreesDivisor);
    if (!dms) {
        // In the example the remainder 3050000 / 100000 gives 30.5 minutes, printed as 30.500 with
        // three decimals.
        AppendFixed(text, static_cast<double>(n % kDegreesDivisor) / kMinutesDivisor, decimalPlaces);
        text.Append(u"'");
    } else {
        // Here 513050000 / 100000 is 5130, and % 100 drops the degrees and leaves 30. The
        // remainder 50000 is half a minute, hence 30 seconds.
        text.AppendFormat(u"%02d'", (n / kMinutesDivisor) % 100);
        const double seconds = static_cast<double>(n % kMinutesDivisor) / kMinutesDivisor * 60.0;
        AppendFixed(text, seconds, std::min(decimalPlaces, kMaxSecondsDecimals));
        text.Append(u"\"");
    }
    // The sign has to come from value, as n is a magnitude; zero counts as N or E.
    if (latitude)
        text.Append(value >= 0.0 ? u"N" : u"S");
    else
        text.Append(value >= 0.0 ? u"E" : u"W");
    return text;
}

void ChannelGeoBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    Source source;
    // The null tests must stay in front, because IsInvalidValue takes both records by reference.
    source.valid = record != nullptr && configuration != nullptr && !IsInvalidValue(*record, *configuration);
    if (source.valid) {
        source.value = record->value;
        source.type = _inputType;
        source.decimalPlaces = _decimalPlaces;
    }
    if (!source.valid) {
        _hasLastSource = false;
        WriteText(kNoDataText);
        return;
    }
    // Type and decimal places are compared along with the value, so a changed setting also renews
    // the text. WriteText below runs either way.
    if (!_hasLastSource || !(_lastSource == source)) {
        _lastSource = source;
        _hasLastSource = true;
        _lastText = FormatCoordinate(source.value, source.type, source.decimalPlaces);
    }
    WriteText(_lastText.View());
}

void ChannelGeoBinding::AppendDisplaySuffix(StringBuffer& text) const
{
    // A new coordinate type needs an entry in this name table as well as a branch in
    // FormatCoordinate.
    const EnumNameValuePair* name = FindEnumValue(kGeoCoordsTypeNames, static_cast<int32_t>(_inputType));
    if (name == nullptr)
        DRAWING_ASSERT_TEXT("false");
    text.AppendFormat(u" \"%s\" Value", name != nullptr ? name->name : nullptr);
}

} // namespace Drawing::Windows
