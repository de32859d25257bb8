#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/TextInputType.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>
#include <string_view>

namespace Drawing::Windows {

// A date or time typed into a text box, kept as one number: a date packed
// as day + 32 * month + 512 * year, a time as seconds since midnight. The
// concrete actions store it in a channel, a retained value or a variable.
class SetDateTimeTEABase : public UserAction, public ITextBoxUserAction {
public:
    static const TypeDescriptor StaticType;                                           // no factory
    static StaticValuePropertyDescriptor<DateTimeInputTypePDTraits> DateTimeFormatPD; // "DateTimeFormat"

    // Throws Drawing::Exception "Invalid Format" when the field does not
    // start with a number or the number lies beyond 32 bits.
    static int32_t ParseDateTimeField(std::string_view field);

    const TypeDescriptor* GetType() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    ENUM_TEXT_INPUT_TYPE GetDateTimeFormat() const noexcept { return _dateTimeFormat; }
    void SetDateTimeFormat(ENUM_TEXT_INPUT_TYPE format);

    // The text read in the action's format; throws Drawing::Exception
    // ("Invalid Format", "Invalid Time", "Invalid Date") before anything
    // is stored.
    int32_t ParseText(const StringBuffer& text);
    // "hh:mm": seconds since midnight; the seconds are not read.
    int32_t ParseTime(std::string_view text);
    // A date in the action's date layout, packed.
    int32_t ParseDate(std::string_view text);

protected:
    SetDateTimeTEABase() noexcept;
    SetDateTimeTEABase(const SetDateTimeTEABase& other) = default;

private:
    ENUM_TEXT_INPUT_TYPE _dateTimeFormat;
    // The parts of the last text read.
    int32_t _day = 0;
    int32_t _month = 0;
    int32_t _year = 0;
    int32_t _minute = 0;
    int32_t _hour = 0;
};

} // namespace Drawing::Windows
