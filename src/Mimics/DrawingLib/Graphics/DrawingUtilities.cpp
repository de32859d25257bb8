/*
 * Places a measured text layout in a rectangle and mixes two ARGB values, in two independent
 * functions that keep no state between calls.
 */
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"

#include "Mimics/DrawingLib/Host/ITextLayout.h"

namespace Drawing {

Rect AlignTextInRect(const Rect& r, int32_t horizontal, int32_t vertical, float marginX, float marginY,
                     ITextLayout& layout)
{
    // The measured size is returned unclipped, so text larger than r overhangs it: centred, a
    // width of 140 in 100 starts 20 left of r.x.
    const float width = layout.GetWidth();
    const float height = layout.GetHeight();
    float left = 0.0f;
    switch (horizontal) {
    case 0:
        left = r.x + marginX;
        break;
    case 1:
        left = r.x + r.width * 0.5f - width * 0.5f;
        break;
    case 2:
        left = r.x + r.width - width - marginX;
        break;
    default:
        break;
    }
    float top = 0.0f;
    switch (vertical) {
    case 0:
        top = r.y + marginY;
        break;
    case 1:
        top = r.y + r.height * 0.5f - height * 0.5f;
        break;
    case 2:
        top = r.y + r.height - marginY - height;
        break;
    case 3:
        // Here marginY is not used, and whatever the layout holds below its first baseline falls
        // outside r.
        top = r.y + r.height - layout.GetFirstLineBaseline();
        break;
    default:
        break;
    }
    return {left, top, width, height};
}

uint32_t BlendArgb(uint32_t a, uint32_t b, uint32_t percent) noexcept
{
    if (percent > 100)
        percent = 100; // beyond 100 the weight of b would wrap round
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t channelA = (a >> shift) & 255;
        const uint32_t channelB = (b >> shift) & 255;
        // Alpha is weighted like the colours, and the division truncates: 255 and 0 at 50 percent
        // give 127.
        const uint32_t blended = (channelA * percent + channelB * (100 - percent)) / 100;
        result |= (blended & 255) << shift;
    }
    return result;
}

} // namespace Drawing
