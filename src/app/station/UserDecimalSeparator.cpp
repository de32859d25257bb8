/*
 * Looks up the decimal separator in the current user's registry settings and falls back to Qt's
 * system locale.
 */
#include "app/station/UserDecimalSeparator.h"

#include "SystemUtilities/IniRegistry.h"
#include "platform/Utf.h"

#include <QLocale>

std::u16string UserDecimalSeparator::Read(const IniRegistry& registry)
{
    // Not read, as not set: the system's own separator.
    const std::optional<RegistryValue> value
        = registry.Read(IniRegistry::Root::kCurrentUser, kKeyPath, kValueName).Or(std::nullopt);
    // A value of another type or an empty text counts as not set.
    if (value.has_value() && value->type == RegistryValue::Type::kString && !value->text.empty())
        return platform::ToUtf16(value->text);
    return QLocale::system().decimalPoint().toStdU16String();
}
