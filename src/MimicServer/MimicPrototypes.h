#pragma once

#include <array>
#include <string_view>

namespace MimicPrototypes {

// The object codes in the order their prototypes are asked.
inline constexpr std::array<std::u16string_view, 22> kCodes
    = {u"AA", u"AR", u"BG", u"CC", u"DA", u"DS", u"DL", u"DT", u"HS", u"KN", u"MV",
       u"PV", u"PB", u"RS", u"SB", u"TK", u"TD", u"TT", u"TA", u"VS", u"XY", u"ZI"};

} // namespace MimicPrototypes
