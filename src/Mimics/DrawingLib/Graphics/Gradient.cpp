/*
 * Builds a colour ramp as plain data and works out where it runs in a given rectangle. Stops hold
 * positions relative to the ramp, and only GetEndPoints ties these to page coordinates, using the
 * direction set at that moment. Changing the direction therefore turns the ramp without touching
 * its stops.
 */
#include "Mimics/DrawingLib/Graphics/Gradient.h"

#include "platform/FatalErrorReporter.h"

#include <algorithm>

namespace Drawing {

Gradient Gradient::ForLinearGradientLighting(uint32_t fillArgb)
{
    Gradient gradient(BottomToTop);
    // Position 0 belongs to the start point, which for BottomToTop is the middle of the bottom
    // edge.
    gradient.AddStop(0.0f, fillArgb);
    gradient.AddStop(1.0f, LightenArgb(fillArgb));
    return gradient;
}

uint32_t Gradient::LightenArgb(uint32_t argb) noexcept
{
    auto lighten = [](uint32_t channel) {
        // 128 becomes 192, while 200 would give 300 and is held at 255. A channel of 0 stays 0, so
        // a black fill yields an even ramp.
        return static_cast<uint32_t>(std::clamp(static_cast<int>(static_cast<float>(channel) * 1.5f), 0, 255));
    };
    const uint32_t red = lighten((argb >> 16) & 255);
    const uint32_t green = lighten((argb >> 8) & 255);
    const uint32_t blue = lighten(argb & 255);
    return (argb & 0xFF000000u) | (red << 16) | (green << 8) | blue;
}

void Gradient::Reverse()
{
    switch (_direction) {
    case LeftToRight:
        _direction = RightToLeft;
        break;
    case RightToLeft:
        _direction = LeftToRight;
        break;
    case TopToBottom:
        _direction = BottomToTop;
        break;
    case BottomToTop:
        _direction = TopToBottom;
        break;
    default:
        DRAWING_ASSERT_TEXT("Not implemented.");
        break;
    }
}

void Gradient::AddStop(float position, uint32_t argb)
{
    Stop stop;
    stop.position = position;
    stop.red = static_cast<float>((argb >> 16) & 255) / 255.0f;
    stop.green = static_cast<float>((argb >> 8) & 255) / 255.0f;
    stop.blue = static_cast<float>(argb & 255) / 255.0f;
    stop.alpha = static_cast<float>(argb >> 24) / 255.0f;
    // Stops stay in call order; positions are neither sorted nor range-checked here.
    _stops.push_back(stop);
}

void Gradient::GetEndPoints(const Rect& r, Vector& start, Vector& end) const noexcept
{
    // For a rectangle at (10, 20) sized 100 by 40, BottomToTop runs from (60, 60) to (60, 20).
    const float middleX = r.x + r.width / 2;
    const float middleY = r.y + r.height / 2;
    switch (_direction) {
    case TopToBottom:
        start = {middleX, r.y};
        end = {middleX, r.y + r.height};
        break;
    case RightToLeft:
        start = {r.x + r.width, middleY};
        end = {r.x, middleY};
        break;
    case BottomToTop:
        start = {middleX, r.y + r.height};
        end = {middleX, r.y};
        break;
    default:
        start = {r.x, middleY};
        end = {r.x + r.width, middleY};
        break;
    }
}

} // namespace Drawing
