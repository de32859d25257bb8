/*
 * The length is passed explicitly, so a view without a terminating null converts correctly.
 */
#include "platform/QtPlatform/QtStrings.h"

namespace platform {

QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToU16String(const QString& text) { return text.toStdU16String(); }

} // namespace platform
