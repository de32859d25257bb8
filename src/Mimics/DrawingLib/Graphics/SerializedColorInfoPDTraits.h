/*
 * Gives colour-table entries the property traits' text conversion by forwarding both directions to
 * ColorTable, so the entry syntax is kept in one place.
 */
#pragma once

#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/SerializedColorInfo.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

namespace Drawing {

// One colour-table entry: "Pump;Day=#FF00FF00;Night=#FF004000".
struct SerializedColorInfoPDTraits : PDTraitsBase<SerializedColorInfo> {
    static const char16_t* GetDataTypeName() { return u"SerializedColorInfo"; }
    static void Format(const SerializedColorInfo& value, StringBuffer& text)
    {
        text = ColorTable::FormatSerializedColorInfo(value);
    }
    // Reads the text between the two pointers; ColorTable's verdict is returned unchanged.
    static bool Parse(const char16_t* begin, const char16_t* end, SerializedColorInfo& value)
    {
        return ColorTable::ParseSerializedColorInfo(begin, end, value);
    }
};

} // namespace Drawing
