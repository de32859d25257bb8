/*
 * Builds the exception's message from a system error code before the base class is constructed.
 */
#include "Mimics/DrawingD2D/Win32Exception.h"

#include "platform/SystemMessages.h"

#include <optional>
#include <string>

namespace Drawing::Windows {

namespace {

StringBuffer SystemText(uint32_t code)
{
    // Zero stands for no error, so no text is looked up.
    if (code == 0)
        return StringBuffer();
    const std::optional<std::u16string> text = platform::SystemMessageText(code);
    return text ? StringBuffer(std::u16string_view(*text)) : StringBuffer();
}

} // namespace

Win32Exception::Win32Exception(uint32_t code)
    : Exception(SystemText(code))
{}

} // namespace Drawing::Windows
