#pragma once

#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/SerializedColorInfo.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Drawing {

class ColorTable;
class SharedColorTableFile;
class TypeDescriptor;

// Raised on the table when a colour was appended at index.
struct ColorInsertedEvent {
    using Handler = void (*)(void* context, ColorTable* sender, int32_t index, Color color);
};
// Raised on the table when the theme values of the colour at index were replaced.
struct ColorArgbChangedEvent {
    using Handler = void (*)(void* context, ColorTable* sender, int32_t index, Color color);
};

// Named colours with one ARGB per theme, in table order: the fifty
// predefined colours first, then those added later. A table without owner
// file (the application's) is read-only. GUI thread only.
class ColorTable : public Object {
public:
    static constexpr int32_t kThemeDay = 1;
    static constexpr int32_t kThemeDawn = 2;
    static constexpr int32_t kThemeDusk = 3;
    static constexpr int32_t kThemeNight = 4;
    static constexpr uint32_t kUnknownColorArgb = 0xFF800080;
    static constexpr uint32_t kNoThemeValueArgb = 0xFFFF00FF;

    // Theme number to name, compared with case: 1 "Day" to 4 "Night".
    static const std::map<int32_t, StringBuffer>& GetPredefinedThemes();

    // "ThemeCollection": no factory, a colour-table file is always read
    // into an existing table.
    static const TypeDescriptor StaticType;

    explicit ColorTable(SharedColorTableFile* ownerFile = nullptr);
    ~ColorTable() override;

    const TypeDescriptor* GetType() const override;

    SharedColorTableFile* GetOwnerFile() const noexcept { return _ownerFile; }
    bool IsReadOnly() const noexcept { return _ownerFile == nullptr; }

    // The colour's value for the theme; kUnknownColorArgb for a colour the
    // table does not hold, kNoThemeValueArgb for one without that theme.
    uint32_t GetArgb(Color color, int32_t theme) const;
    // Dimmed divides the alpha by 4.
    uint32_t GetArgbDimmed(Color color, bool dimmed, int32_t theme) const;
    // 0 to 255: (306 R + 601 G + 117 B) >> 10.
    uint32_t GetLuminance(Color color, int32_t theme) const;

    // Adds or replaces a named colour (all its theme values); throws
    // std::runtime_error "Table is read-only." on a table without owner
    // file; an older colour name is ignored.
    void SetColor(const SerializedColorInfo& info);
    uint32_t GetColorCount() const noexcept { return static_cast<uint32_t>(_colors.size()); }
    Color GetColorAt(uint32_t index) const;
    // An index past the end is reported and answers an empty entry.
    SerializedColorInfo GetColorInfo(uint32_t index) const;

    // The first colour in table order whose value for the theme is argb, or
    // a new "BindingColorN" holding argb for all four themes (no event, also
    // on a read-only table). A colour once added keeps its values: an
    // element may still show it, so the table grows by each new value.
    Color GetOrAddArgbColor(uint32_t argb, int32_t theme);

    // Entry text form: "Pump;Day=#FF00FF00;Night=#FF004000".
    static StringBuffer FormatSerializedColorInfo(const SerializedColorInfo& info);
    // False for a malformed entry (a value without "=#" or an unknown theme
    // name), leaving info unchanged; a name alone is a valid entry.
    static bool ParseSerializedColorInfo(const char16_t* begin, const char16_t* end, SerializedColorInfo& info);

private:
    using ThemeValues = std::vector<std::pair<int32_t, uint32_t>>;

    int32_t IndexOf(Color color) const;
    // Enters the colour's theme values in the look-up; earlier colours keep
    // theirs.
    void IndexThemeValues(Color color);

    SharedColorTableFile* _ownerFile; // the file holds the table, not the other way round
    std::unordered_map<Color, ThemeValues, ColorHash> _themeValues;
    std::vector<Color> _colors;
    int32_t _bindingColorCounter = 0;
    // GetOrAddArgbColor's look-up: (theme, argb) to the first colour in table
    // order holding it, made again after a change of a colour's values.
    std::unordered_map<uint64_t, Color> _byThemeValue;
    bool _byThemeValueCurrent = false;
};

} // namespace Drawing
