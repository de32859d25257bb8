#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// How the camera's RTSP stream is carried; UsingUDP streams over TCP as well.
enum class StreamingMode : uint8_t {
    UsingUDP = 0,
    UsingTCP = 1,
    TunnelingOverHTTP = 2,
};

inline constexpr EnumNameValuePair kStreamingModeNames[] = {
    {u"UsingUDP", 0},
    {u"UsingTCP", 1},
    {u"TunnelingOverHTTP", 2},
    {nullptr, 0},
};
inline constexpr char16_t kStreamingModeTypeName[] = u"StreamingMode";
using StreamingModePDTraits = EnumPDTraits<StreamingMode, kStreamingModeNames, kStreamingModeTypeName>;

} // namespace Drawing::Windows
