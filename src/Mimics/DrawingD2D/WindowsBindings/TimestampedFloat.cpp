/*
 * Prints the number of a timestamped value without its time, and treats parsing as a programming
 * error that asserts and yields false.
 */
#include "Mimics/DrawingD2D/WindowsBindings/TimestampedFloat.h"

#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

void TimestampedFloatPDTraits::Format(const TimestampedFloat& value, StringBuffer& text)
{
    text = StringBuffer::MakeFormatted(u"%g", static_cast<double>(value.value));
}

bool TimestampedFloatPDTraits::Parse(const char16_t*, const char16_t*, TimestampedFloat&)
{
    DRAWING_ASSERT_TEXT("false");
    return false;
}

} // namespace Drawing::Windows
