/*
 * Formats milliseconds through strftime, whole seconds only; a result too long for the buffer
 * comes back empty.
 */
#include "dialogs/ReplayTimeText.h"

#include "platform/Utf.h"

#include <ctime>

std::u16string ReplayTimeText::Format(int64_t milliseconds, const std::u16string& form)
{
    // Rounds down before 1970 too: -1 gives -1000 / 1000 = -1, where plain division gives 0.
    const auto seconds
        = static_cast<std::time_t>(milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000);
    std::tm parts{};
    if (gmtime_r(&seconds, &parts) == nullptr)
        return {};
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, platform::ToUtf8(form).c_str(), &parts);
    return platform::ToUtf16(std::string(text, length));
}
