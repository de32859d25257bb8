/*
 * Reads a latitude or longitude from the owning element's text and writes it to a channel as one
 * signed number. Execute fetches the text through the owner's text property and passes it to
 * ParseCoordinate, which finds the degree, minute and second signs, cuts the fields between them
 * and reads each with the integer or decimal helper. Fields that are too large are capped, while a
 * text that does not read raises an exception before anything is written. The input type selects
 * the degree limit and whether seconds are expected.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueFromGeoTEA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/TextNumbers.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Drawing::Windows {

namespace {

constexpr char16_t kDegreeSign = u'\u00B0';
constexpr char16_t kMinuteSign = u'\'';
constexpr char16_t kSecondSign = u'"';
constexpr char16_t kDecimalPoint = u'.';
// Together with the minute limits this keeps a latitude short of 90 degrees, and the next one a
// longitude short of 180.
constexpr int32_t kLatitudeDegreeLimit = 89;
constexpr int32_t kLongitudeDegreeLimit = 179;
constexpr int32_t kMinuteLimit = 59;
constexpr double kSecondLimit = 59.999;
// Decimal minutes: the largest value with as many decimals as typed (1 to
// 4), 59.99999 for any other count.
constexpr std::array<double, 4> kDecimalMinuteLimits = {59.9, 59.99, 59.999, 59.9999};
// Serves five decimals, the most DecimalPlaces allows, and also a count of zero or less.
constexpr double kWidestDecimalMinuteLimit = 59.99999;
// A field shorter than this holds no decimal number and reads as 0.
constexpr std::size_t kShortestDecimalField = 2;
// Minutes stay in sixtieths and are not turned into decimal degrees: 45 degrees 30.5 minutes gives
// 450000 + 3050 = 453050. As 30 minutes 30 seconds it gives the same, 450000 + 3000 + 50.
constexpr double kDegreeScale = 10000.0;
constexpr double kMinuteScale = 100.0;
constexpr double kSecondsPerMinute = 60.0;

// The range from tab to carriage return also takes in line feed, vertical tab and form feed, as
// isspace does in the C locale.
bool IsCoordinateSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The text between two positions; empty when they are missing or crossed.
std::u16string_view CoordinateField(std::u16string_view text, std::size_t from, std::size_t to)
{
    // The crossed case has to be caught here, since the unsigned to - from would wrap to a huge
    // length.
    if (from == std::u16string_view::npos || to == std::u16string_view::npos || to <= from)
        return {};
    return text.substr(from, to - from);
}

// As the C library's integer reading (white space, a sign, the digits up to
// the first other character), but a field without a number or beyond 32
// bits does not read. An empty field reads as 0.
std::optional<int32_t> ReadCoordinateInteger(std::u16string_view field)
{
    // Lets a blank degree or minute field count as 0, while a field of spaces alone is refused
    // further down.
    if (field.empty())
        return 0;
    std::size_t at = 0;
    while (at < field.size() && IsCoordinateSpace(field[at]))
        ++at;
    bool negative = false;
    // Takes one sign at most; after "+-" no digit follows and the field does not read.
    if (at < field.size() && (field[at] == u'+' || field[at] == u'-')) {
        negative = field[at] == u'-';
        ++at;
    }
    const std::size_t firstDigit = at;
    int64_t magnitude = 0;
    // One more than the largest int32_t, so that -2147483648 still reads. The same digits without
    // the minus are refused after the loop.
    constexpr int64_t kLargestMagnitude = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; at < field.size() && field[at] >= u'0' && field[at] <= u'9'; ++at) {
        magnitude = magnitude * 10 + (field[at] - u'0');
        // Tested after each digit, so magnitude never gets near the end of 64 bits however long
        // the field is.
        if (magnitude > kLargestMagnitude)
            return std::nullopt;
    }
    if (at == firstDigit)
        return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// As the C library's decimal reading, up to the first character that is no
// part of the number; a field shorter than two characters reads as 0, one
// without a finite number does not read.
std::optional<double> ReadCoordinateDecimal(std::u16string_view field)
{
    if (field.size() < kShortestDecimalField)
        return 0.0;
    double value = 0.0;
    // Null means no number was found. The finite test also refuses infinities and NaN, which
    // std::min would not reliably cap later.
    if (ParseTextNumber(field.data(), field.data() + field.size(), value) == nullptr || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> SetChannelValueFromGeoTEA::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &SetChannelValueFromGeoTEA::GetChannelNumber,
                    &SetChannelValueFromGeoTEA::SetChannelNumber>());
StaticValuePropertyDescriptor<GeoTextInputTypePDTraits> SetChannelValueFromGeoTEA::InputTypePD(
    PropertyInfo{.name = u"InputType"}, TextInputLatitudeDMM,
    MemberAccessors<GeoTextInputTypePDTraits, &SetChannelValueFromGeoTEA::GetInputType,
                    &SetChannelValueFromGeoTEA::SetInputType>());
// No default is given here; the constructor starts the property at kInitialDecimalPlaces.
StaticValuePropertyDescriptor<UInt32PDTraits> SetChannelValueFromGeoTEA::DecimalPlacesPD(
    PropertyInfo{.name = u"DecimalPlaces",
                 .description = u"Number of decimal digits. This property is applicable when latitude or longitude "
                                u"is selected in the TextInput property. Value needs to be between a value between 1 "
                                u"and 5."},
    MemberAccessors<UInt32PDTraits, &SetChannelValueFromGeoTEA::GetDecimalPlaces,
                    &SetChannelValueFromGeoTEA::SetDecimalPlaces>());

namespace {
PropertyDescriptor* const kSetChannelValueGeoPDs[]
    = {&SetChannelValueFromGeoTEA::ChannelNumberPD, &SetChannelValueFromGeoTEA::InputTypePD,
       &SetChannelValueFromGeoTEA::DecimalPlacesPD};
} // namespace

const TypeDescriptor SetChannelValueFromGeoTEA::StaticType(u"SetChannelValueFromGeoTEA",
                                                           u"Set Channel Value from Geo Coord", &UserAction::StaticType,
                                                           &CreateObject<SetChannelValueFromGeoTEA>,
                                                           kSetChannelValueGeoPDs);

SetChannelValueFromGeoTEA::SetChannelValueFromGeoTEA() noexcept
    : _channelNumber(0)
    , _inputType(InputTypePD.GetDefaultValue())
    , _decimalPlaces(kInitialDecimalPlaces)
{}

const TypeDescriptor* SetChannelValueFromGeoTEA::GetType() const { return &StaticType; }

ObjectRef<Object> SetChannelValueFromGeoTEA::Clone() const { return MakeObject<SetChannelValueFromGeoTEA>(*this); }

void SetChannelValueFromGeoTEA::GetDescription(StringBuffer& description) const
{
    StringBuffer typeName;
    GeoTextInputTypePDTraits::Format(_inputType, typeName);
    description = StringBuffer::MakeFormatted(u"Set Channel: %u %s Decimal Places: %d", _channelNumber,
                                              typeName.c_str(), static_cast<int32_t>(_decimalPlaces));
}

// Works without an instance or a host. As Latitude (DMS), 33°51'30.0"S gives 330000 + 5100 + 50 =
// 335150, and the S turns it into -335150.
std::optional<double> SetChannelValueFromGeoTEA::ParseCoordinate(std::u16string_view text,
                                                                 ENUM_TEXT_INPUT_TYPE inputType)
{
    // The last character is the hemisphere, never a digit.
    if (text.empty() || (text.back() >= u'0' && text.back() <= u'9'))
        return std::nullopt;
    const bool longitude = inputType == TextInputLongitudeDMM || inputType == TextInputLongitudeDMS;
    const bool seconds = inputType == TextInputLatitudeDMS || inputType == TextInputLongitudeDMS;
    const int32_t degreeLimit = longitude ? kLongitudeDegreeLimit : kLatitudeDegreeLimit;

    // Each search takes the first occurrence and the order is not compared. Signs that stand the
    // wrong way round give an empty field, which reads as 0.
    const std::size_t degreeAt = text.find(kDegreeSign);
    const std::size_t minuteAt = text.find(kMinuteSign);
    const std::size_t pointAt = text.find(kDecimalPoint);
    const std::size_t secondAt = text.find(kSecondSign);
    // The decimal point is required for seconds too: 45°30'30.0"N reads, 45°30'30"N does not.
    if (degreeAt == std::u16string_view::npos || minuteAt == std::u16string_view::npos
        || pointAt == std::u16string_view::npos || (seconds && secondAt == std::u16string_view::npos))
        return std::nullopt;

    const std::optional<int32_t> degrees = ReadCoordinateInteger(CoordinateField(text, 0, degreeAt));
    if (!degrees)
        return std::nullopt;
    // Too many degrees are capped, not refused: 95°30.0'N as a latitude becomes 890000 + 3000 =
    // 893000.
    double value = std::min(*degrees, degreeLimit) * kDegreeScale;
    if (seconds) {
        // Whole minutes only: reading stops at a point, so a fraction typed here is ignored.
        const std::optional<int32_t> minutes = ReadCoordinateInteger(CoordinateField(text, degreeAt + 1, minuteAt));
        const std::optional<double> secondsValue = ReadCoordinateDecimal(CoordinateField(text, minuteAt + 1, secondAt));
        if (!minutes || !secondsValue)
            return std::nullopt;
        // Seconds become hundredths of a minute: 30 / 60 * 100 = 50. At the cap of 59.999 they add
        // 99.998, so they never reach the 100 of a full minute.
        value += std::min(*minutes, kMinuteLimit) * kMinuteScale
            + std::min(*secondsValue, kSecondLimit) / kSecondsPerMinute * kMinuteScale;
    } else {
        const std::optional<double> minutes = ReadCoordinateDecimal(CoordinateField(text, degreeAt + 1, minuteAt));
        if (!minutes)
            return std::nullopt;
        // Counted in signed numbers because the point may stand after the minute sign, which gives
        // a negative count and the widest limit. In 12°60.00'N the count is 2, the minutes are
        // capped at 59.99 and the result is about 125999.
        const auto decimals = static_cast<int64_t>(minuteAt) - static_cast<int64_t>(pointAt) - 1;
        const double limit = decimals >= 1 && decimals <= static_cast<int64_t>(kDecimalMinuteLimits.size())
            ? kDecimalMinuteLimits[static_cast<std::size_t>(decimals - 1)]
            : kWidestDecimalMinuteLimit;
        value += std::min(*minutes, limit) * kMinuteScale;
    }
    // Only the capitals S and W negate, whatever the input type; any other closing character
    // leaves the sign alone.
    if (text.back() == u'S' || text.back() == u'W')
        value = -value;
    return value;
}

void SetChannelValueFromGeoTEA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    Element* owner = GetOwner();
    // The text is reached through the owner's own text property, so an action without an owner, or
    // whose owner has no such property, writes nothing.
    DRAWING_CHECK_OR_RETURN(owner != nullptr);
    ValuePropertyDescriptor* textPD = owner->GetTextPD();
    DRAWING_CHECK_OR_RETURN(textPD != nullptr);
    StringBuffer text;
    textPD->GetValueAsText(owner, text);
    const std::optional<double> value = ParseCoordinate(text.View(), _inputType);
    // Thrown before the host is asked for, so the channel keeps its value and the message shows
    // the text as it was typed.
    if (!value) {
        StringBuffer typeName;
        GeoTextInputTypePDTraits::Format(_inputType, typeName);
        throw Exception(StringBuffer::MakeFormatted(u"No value applied to channel %d. Could not parse %s to %s.",
                                                    static_cast<int32_t>(_channelNumber), text.c_str(),
                                                    typeName.c_str()));
    }
    IEditorZentavialApplication& host = ZentavialHostOf(application);
    // Written as a double because a float is too coarse: near 1800000 its steps are 0.125, while
    // the fifth decimal of a minute is worth 0.001.
    const HRESULT hr = host.SetChannelValueDouble(static_cast<int32_t>(_channelNumber), *value);
    ThrowIfWriteFailed(hr, *value, _channelNumber);
}

void SetChannelValueFromGeoTEA::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

void SetChannelValueFromGeoTEA::SetInputType(ENUM_TEXT_INPUT_TYPE inputType)
{
    // Text already in the box is not read again; the new type applies at the next Execute.
    SetNotified(_inputType, inputType, &InputTypePD, InvalidationMode::None);
}

void SetChannelValueFromGeoTEA::SetDecimalPlaces(uint32_t decimalPlaces)
{
    // Through the signed type a wrapped negative falls to the lower end: 4294967295 becomes -1 and
    // then 1, where an unsigned clamp would give 5. A plain 9 becomes 5.
    const auto signedPlaces = static_cast<int32_t>(decimalPlaces);
    const auto clamped = static_cast<uint32_t>(
        std::clamp(signedPlaces, static_cast<int32_t>(kMinDecimalPlaces), static_cast<int32_t>(kMaxDecimalPlaces)));
    // Stores the clamped number, so GetDecimalPlaces may differ from what was passed in.
    // ParseCoordinate does not use it; it counts the decimals in the text.
    SetNotified(_decimalPlaces, clamped, &DecimalPlacesPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
