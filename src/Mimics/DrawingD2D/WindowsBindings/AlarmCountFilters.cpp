/*
 * Looks up an enum value's name; the returned pointer belongs to the table entry, so callers must
 * not free it.
 */
#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountFilters.h"

#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

const char16_t* EnumNameOrNull(const EnumNameValuePair* table, int32_t value)
{
    const EnumNameValuePair* entry = FindEnumValue(table, value);
    if (entry == nullptr) {
        DRAWING_ASSERT_TEXT("false");
        return nullptr;
    }
    return entry->name;
}

} // namespace Drawing::Windows
