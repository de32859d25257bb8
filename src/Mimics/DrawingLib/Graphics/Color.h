#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <optional>

namespace Drawing {

// A colour property value: a 16-bit number standing for a process-wide
// colour name. The ARGB is looked up in a ColorTable at every draw, for the
// selected theme. 0 is the empty colour, 1 to 50 the predefined colours,
// 1024 upward every other name in order of first use. GUI thread only.
class Color {
public:
    static constexpr uint16_t kPredefinedCount = 50;
    static constexpr uint16_t kFirstRuntimeNumber = 1024;
    static constexpr uint32_t kThemeCount = 4;

    // One predefined colour with its default ARGB for Day, Dawn, Dusk, Night.
    struct PredefinedColor {
        uint16_t number;
        const char16_t* name;
        uint32_t argb[kThemeCount];
    };

    constexpr Color() noexcept = default;
    constexpr explicit Color(uint16_t number) noexcept
        : _number(number)
    {}

    constexpr uint16_t GetNumber() const noexcept { return _number; }
    constexpr bool IsEmpty() const noexcept { return _number == 0; }

    // The number of a name (case-sensitive); a new name gets the next free
    // number. When all numbers are used up a new name throws ContentError
    // ("too many colour names"), which a loader reports as the line error;
    // the names made so far keep their numbers.
    static Color FromName(std::u16string_view name);
    // The name of a colour number; a number without name is reported and
    // answers the empty text.
    static const StringBuffer& GetName(Color color);
    // The replacement of an older colour name ("Theme Background",
    // "FillBarLow", ...), none for any other text.
    static std::optional<StringBuffer> MapLegacyColorName(std::u16string_view text);
    // A colour as a page file holds it: "#AARRGGBB" is the colour named
    // "Color_AARRGGBB", an older name is replaced, any other text is the name.
    static Color FromPageFileText(std::u16string_view text);

    // The colour traits' text form: the name; reading succeeds while the
    // name space lasts (see FromName).
    StringBuffer ToText() const { return GetName(*this); }
    static bool TryParse(const char16_t* begin, const char16_t* end, Color& result);

    // The fifty predefined colours in number order.
    static const PredefinedColor* GetPredefinedColors() noexcept;

    friend constexpr bool operator==(Color a, Color b) noexcept { return a._number == b._number; }
    friend constexpr bool operator!=(Color a, Color b) noexcept { return a._number != b._number; }

    static const Color Background;
    static const Color Foreground;
    static const Color Grid;
    static const Color AlarmRed;
    static const Color PanelFace;
    static const Color ButtonFill;
    static const Color ButtonFillActionRunning;
    static const Color ButtonOutline;
    static const Color Comment;
    static const Color PanelFaceBorder;
    static const Color Intensity3DEffect;
    static const Color Transparent;
    static const Color SelectedTextBackground;
    static const Color MissingColor;
    static const Color InactivePanelFace;
    static const Color NoAlarmGreen;
    static const Color OldAlarm;
    static const Color KeyboardInputBackground;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;
    static const Color Magenta;
    static const Color Cyan;
    static const Color Gray;
    static const Color Orange;
    static const Color White;
    static const Color Black;
    static const Color ActiveEASButton;
    static const Color PageInfoLine;
    static const Color PageInfoLineShaded;
    static const Color LockOverlay;
    static const Color FloatingFrameBorder;
    static const Color FloatingFrameBackground;
    static const Color ColorTrendLine01;
    static const Color ColorTrendLine02;
    static const Color ColorTrendLine03;
    static const Color ColorTrendLine04;
    static const Color ColorTrendLine05;
    static const Color ColorTrendLine06;
    static const Color ColorTrendLine07;
    static const Color ColorTrendLine08;
    static const Color ColorTrendLine09;
    static const Color ColorTrendLine10;
    static const Color ColorTrendLine11;
    static const Color ColorTrendLine12;
    static const Color ColorTrendBackGround;
    static const Color ColorVerticalTrendLines;
    static const Color ColorTrendBorderLine;
    static const Color ShadowColor;

private:
    uint16_t _number = 0;
};

inline constexpr Color Color::Background{1};
inline constexpr Color Color::Foreground{2};
inline constexpr Color Color::Grid{3};
inline constexpr Color Color::AlarmRed{4};
inline constexpr Color Color::PanelFace{5};
inline constexpr Color Color::ButtonFill{6};
inline constexpr Color Color::ButtonFillActionRunning{7};
inline constexpr Color Color::ButtonOutline{8};
inline constexpr Color Color::Comment{9};
inline constexpr Color Color::PanelFaceBorder{10};
inline constexpr Color Color::Intensity3DEffect{11};
inline constexpr Color Color::Transparent{12};
inline constexpr Color Color::SelectedTextBackground{13};
inline constexpr Color Color::MissingColor{14};
inline constexpr Color Color::InactivePanelFace{15};
inline constexpr Color Color::NoAlarmGreen{16};
inline constexpr Color Color::OldAlarm{17};
inline constexpr Color Color::KeyboardInputBackground{18};
inline constexpr Color Color::Red{19};
inline constexpr Color Color::Green{20};
inline constexpr Color Color::Blue{21};
inline constexpr Color Color::Yellow{22};
inline constexpr Color Color::Magenta{23};
inline constexpr Color Color::Cyan{24};
inline constexpr Color Color::Gray{25};
inline constexpr Color Color::Orange{26};
inline constexpr Color Color::White{27};
inline constexpr Color Color::Black{28};
inline constexpr Color Color::ActiveEASButton{29};
inline constexpr Color Color::PageInfoLine{30};
inline constexpr Color Color::PageInfoLineShaded{31};
inline constexpr Color Color::LockOverlay{32};
inline constexpr Color Color::FloatingFrameBorder{33};
inline constexpr Color Color::FloatingFrameBackground{34};
inline constexpr Color Color::ColorTrendLine01{35};
inline constexpr Color Color::ColorTrendLine02{36};
inline constexpr Color Color::ColorTrendLine03{37};
inline constexpr Color Color::ColorTrendLine04{38};
inline constexpr Color Color::ColorTrendLine05{39};
inline constexpr Color Color::ColorTrendLine06{40};
inline constexpr Color Color::ColorTrendLine07{41};
inline constexpr Color Color::ColorTrendLine08{42};
inline constexpr Color Color::ColorTrendLine09{43};
inline constexpr Color Color::ColorTrendLine10{44};
inline constexpr Color Color::ColorTrendLine11{45};
inline constexpr Color Color::ColorTrendLine12{46};
inline constexpr Color Color::ColorTrendBackGround{47};
inline constexpr Color Color::ColorVerticalTrendLines{48};
inline constexpr Color Color::ColorTrendBorderLine{49};
inline constexpr Color Color::ShadowColor{50};

struct ColorHash {
    std::size_t operator()(Color color) const noexcept { return color.GetNumber(); }
};

} // namespace Drawing
