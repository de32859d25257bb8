/*
 * Carries out one operator action on a channel as a read, change and write of its update record:
 * Execute reads the record, works out the next value from the operation and hands the changed
 * record back. Configure and ReadValue prepare what it uses, Configure by turning a control's
 * option into an operation and a value, ReadValue by storing the channel's present value. The
 * unread and entered flags tie them together: a failed read marks the value unread unless an entry
 * stands, and Enter clears that mark.
 */
#include "MimicServer/CVariable.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "connection/ChannelRecordWrites.h"
#include "connection/ChannelRecords.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QString>

#include <charconv>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr double kPercent = 100.0;

} // namespace

CVariable::CVariable(int32_t controlId_, int32_t actionCode_, int32_t controlClass_)
    : controlId(controlId_)
    , controlClass(controlClass_)
    , actionCode(actionCode_)
{}

CVariable::CVariable(int32_t controlId_, int32_t actionCode_, int32_t controlClass_, int32_t controlKind_,
                     int32_t optionSet_, int32_t option_, int32_t relatedControl_, std::u16string valueText_)
    : controlId(controlId_)
    , controlClass(controlClass_)
    , controlKind(controlKind_)
    , actionCode(actionCode_)
    , option(option_)
    , optionSet(optionSet_)
    , relatedControl(relatedControl_)
    , valueText(std::move(valueText_))
{}

bool CVariable::Execute(const CMOClientEditorInterface& facade)
{
    // A set would write the member value itself, which after a failed read is no reading of this
    // channel. The steps and toggles are not stopped here.
    if (unread && operation == kOperationSet)
        return false;
    _CHANUPDATERECORD record{};
    if (!facade.UpdateChannelData(channelNumber, record))
        return false;
    const double current = record.value;
    double next = value;
    switch (operation) {
    case kOperationIncrease:
        next = current + value;
        break;
    case kOperationDecrease:
        next = current - value;
        break;
    case kOperationPercentIncrease:
    case kOperationPercentDecrease: {
        // Without the range there is no step: the value is written back as
        // it is, its state bit taken from it.
        _CHANTEXTRECORD configuration{};
        if (!facade.GetChannelData(channelNumber, configuration)) {
            next = current;
            break;
        }
        // The value is a percentage of the configured range, not of the reading. With a range of 0
        // to 200 and a value of 10 the step is 10 * 200 / 100 = 20, so a reading of 50 goes to 70
        // or 30.
        const double step = value * (configuration.rangeHigh - configuration.rangeLow) / kPercent;
        next = operation == kOperationPercentIncrease ? current + step : current - step;
        break;
    }
    case kOperationToggleDigital:
        // Every reading other than 0 counts as on, so 1 and 0.5 both go to 0.
        next = current == 0 ? 1.0 : 0.0;
        break;
    case kOperationToggleAnalogue:
        next = facade.GetApplicationNumber();
        break;
    // A plain set and any unknown operation code end here, with next still holding the member
    // value.
    default:
        break;
    }
    ChannelRecordWrites::SetValue(record, next);
    return facade.SetChannelData(channelNumber, record);
}

void CVariable::Configure(int32_t phase)
{
    if (controlKind == kKindDigitalButton) {
        switch (option) {
        case 0:
            operation = kOperationSet;
            Enter(1);
            break;
        case 1:
            operation = kOperationSet;
            Enter(0);
            break;
        // Options 2 and 3 are the momentary pair: 2 enters 1 on the press and 0 on the release, 3
        // the reverse. Any other phase leaves the value as it was.
        case 2:
        case 3:
            operation = kOperationSet;
            if (phase == 0)
                Enter(option == 2 ? 1 : 0);
            else if (phase == 1)
                Enter(option == 2 ? 0 : 1);
            break;
        case 4:
            operation = kOperationToggleDigital;
            break;
        default:
            break;
        }
    } else if (controlKind == kKindValueButton) {
        // For this kind the option number is itself the operation code, so option 3 is a
        // percentage increase.
        operation = option;
        double number = 0;
        // A text such as "12.5" enters 12.5, and an empty text enters the number in
        // relatedControl. A text that holds no number enters nothing, so value and the two flags
        // stay as they were.
        if (!valueText.empty() && ReadNumber(valueText, number))
            Enter(number);
        else if (valueText.empty())
            Enter(relatedControl);
    }
}

bool CVariable::ReadValue(const CMOClientEditorInterface& facade, double& current, std::u16string& format)
{
    _CHANUPDATERECORD record{};
    _CHANTEXTRECORD configuration{};
    if (!facade.UpdateChannelData(channelNumber, record) || !facade.GetChannelData(channelNumber, configuration)) {
        format.clear();
        // What the operator entered stays theirs.
        unread = !entered;
        return false;
    }
    current = record.value;
    // A good read replaces an operator's entry too. With entered cleared, a later failed read
    // marks the value unread again.
    value = record.value;
    unread = false;
    entered = false;
    format = std::u16string(platform::TextOfField(configuration.valueFormat));
    return true;
}

bool CVariable::ReadNumber(std::u16string_view text, double& number)
{
    std::string narrow;
    // Copying stops at the first character outside ASCII, which cannot belong to a number; "12.5
    // °C" is cut to "12.5 " and still gives 12.5.
    for (const char16_t unit : text) {
        if (unit >= 0x80)
            break;
        narrow += static_cast<char>(unit);
    }
    std::size_t start = narrow.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return false;
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (narrow[start] == '+')
        ++start;
    // Text after the number is ignored. A number too large for a double fails as well, and on
    // failure from_chars leaves number unchanged.
    const auto result = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), number);
    return result.ec == std::errc();
}

std::u16string CVariable::OperationName(int32_t operation)
{
    switch (operation) {
    case kOperationSet:
        return u"Set to";
    case kOperationIncrease:
        return u"Increase by";
    case kOperationDecrease:
        return u"Decrease by";
    case kOperationPercentIncrease:
        return u"Percentage Increase by";
    case kOperationPercentDecrease:
        return u"Percentage Decrease by";
    case kOperationToggleDigital:
        return u"Toggle DIG Value";
    case kOperationToggleAnalogue:
        return u"Toggle ANA Value";
    default:
        return u"Set to";
    }
}

std::u16string CVariable::GetOperationText() const
{
    char number[64];
    // Six decimals are written, so 12.5 shows as 12.500000. A very large value is cut to the 63
    // characters that fit.
    std::snprintf(number, sizeof number, "%f", value);
    const QString text = QStringLiteral("Channel : %1 \n%2 : %3")
                             .arg(channelNumber)
                             .arg(platform::ToQString(OperationName(operation)), QString::fromLatin1(number));
    return platform::ToU16String(text);
}
