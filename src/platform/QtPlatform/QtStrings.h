#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace platform {

// The engine's UTF-16 text as a Qt string and back; both are UTF-16, so
// nothing is converted.
QString ToQString(std::u16string_view text);
std::u16string ToU16String(const QString& text);

} // namespace platform
