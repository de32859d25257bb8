#pragma once

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Small helpers that several element types share.
namespace Drawing::ElementHelpers {

// How far a fill reaches under its border, so no anti-aliasing gap shows
// between them.
inline constexpr float kFillOverlap = 0.07f;

inline constexpr char16_t kLineWidthDescription[]
    = u"The width of the line, in pixels. This value is scaled by zooming in the application and by the Windows DPI "
      u"setting.";

// Permission answers of the play window.
inline constexpr int32_t kPermissionRefused = 0;
inline constexpr int32_t kPermissionAfterDialog = 3;

// The unread attribute name [begin, end) is <name>.
inline bool EqualsName(const char16_t* begin, const char16_t* end, const char16_t* name)
{
    return std::u16string_view(begin, static_cast<std::size_t>(end - begin)) == std::u16string_view(name);
}

// The host's colour theme; 0 without a host.
inline int32_t SelectedTheme() { return Application != nullptr ? Application->GetSelectedTheme() : 0; }

} // namespace Drawing::ElementHelpers
