/*
 * Paints bevelled edges and soft drop shadows with plain QPainter calls. A bevel turns one colour
 * into four shades and fills one quad per edge. A shadow goes through several images: strips are
 * placed beside the rectangle, cut to the visible area, drawn into an 8-bit coverage mask,
 * blurred, tinted and drawn back in page coordinates. No state is kept between calls, so the
 * result depends only on the arguments and the painter's own settings.
 */
#include "Mimics/DrawingD2D/BorderPainter.h"

#include "Mimics/DrawingD2D/RendererUtilities.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Drawing::Windows {

namespace {

constexpr float kLightestLightness = 0.95f;
constexpr float kDarkestLightness = 0.05f;
constexpr float kDarkening = 0.35f;
// Where the strips beside the rectangle start, away from its corner.
constexpr float kShadowCornerInset = 5.0f;

// Rounds each channel to the nearest byte after clamping, so small conversion errors outside 0 to
// 1 cannot spill into the neighbouring channel's bits: 0.5 becomes 128, and 1.001 becomes 255.
uint32_t WithLightness(float hue, float saturation, float lightness, uint32_t alpha)
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    HslToRgb(hue, saturation, lightness, red, green, blue);
    auto toByte
        = [](float channel) { return static_cast<uint32_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); };
    return (alpha << 24) | (toByte(red) << 16) | (toByte(green) << 8) | toByte(blue);
}

void FillQuad(QPainter& painter, const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d, uint32_t argb)
{
    QPainterPath quad(a);
    quad.lineTo(b);
    quad.lineTo(c);
    quad.lineTo(d);
    quad.closeSubpath();
    painter.fillPath(quad, QColor::fromRgba(argb));
}

// Takes the corners in either order, so a strip that grows to the left or upwards can be given
// from the rectangle's edge outwards.
EdgeRect Ordered(float left, float top, float right, float bottom)
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

} // namespace

// Lightness is doubled for the light edges and lowered by 0.35 for the dark ones, within the two
// limits; hue and saturation stay. The second edge of each pair gets the value halfway back to the
// original. For lightness 0.5 the lightest is 0.95 (1.0 cut off), its middle 0.725, the darkest
// 0.15 and its middle 0.325. Raised then has 0.725 left, 0.95 top, 0.325 right and 0.15 bottom.
BorderPainter::EdgeColors BorderPainter::GetEdgeColors(uint32_t argb, LineStyle style)
{
    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;
    RgbToHsl(argb, hue, saturation, lightness);
    const uint32_t alpha = argb >> 24;
    const float lightest = std::min(2.0f * lightness, kLightestLightness);
    const float darkest = std::max(lightness - kDarkening, kDarkestLightness);
    const uint32_t lightestColor = WithLightness(hue, saturation, lightest, alpha);
    const uint32_t midLightColor = WithLightness(hue, saturation, (lightest + lightness) / 2.0f, alpha);
    const uint32_t darkestColor = WithLightness(hue, saturation, darkest, alpha);
    const uint32_t midDarkColor = WithLightness(hue, saturation, (darkest + lightness) / 2.0f, alpha);
    if (style == LineStyle::Sunken)
        return {midDarkColor, darkestColor, midLightColor, lightestColor};
    return {midLightColor, lightestColor, midDarkColor, darkestColor};
}

void BorderPainter::DrawBevelBorder(QPainter& painter, uint32_t argb, LineStyle style, float width, const Rect& rect)
{
    // Other line styles draw nothing here.
    if (style != LineStyle::Raised && style != LineStyle::Sunken)
        return;
    const EdgeColors colors = GetEdgeColors(argb, style);
    const qreal x0 = rect.x;
    const qreal y0 = rect.y;
    const qreal x1 = rect.x + rect.width;
    const qreal y1 = rect.y + rect.height;
    const qreal b = width;
    // The four quads meet along the corner diagonals, so no edge paints over another. For a
    // rectangle at (0, 0) of 100 by 50 and width 4, the left quad runs (0, 0), (0, 50), (4, 46),
    // (4, 4).
    FillQuad(painter, {x0, y0}, {x0, y1}, {x0 + b, y1 - b}, {x0 + b, y0 + b}, colors.left);
    FillQuad(painter, {x0, y0}, {x0 + b, y0 + b}, {x1 - b, y0 + b}, {x1, y0}, colors.top);
    FillQuad(painter, {x1, y0}, {x1 - b, y0 + b}, {x1 - b, y1 - b}, {x1, y1}, colors.right);
    FillQuad(painter, {x0, y1}, {x1, y1}, {x1 - b, y1 - b}, {x0 + b, y1 - b}, colors.bottom);
}

std::vector<EdgeRect> BorderPainter::GetShadowStrips(const Rect& rect, ShadowStyle style, float size)
{
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.width;
    const float h = rect.height;
    const float s = size;
    const float inset = kShadowCornerInset;
    switch (style) {
    case ShadowStyle::RightShadow:
        // For a rectangle at (10, 20) of 100 by 50 and size 8 this gives (110, 25) to (118, 70)
        // and (15, 70) to (118, 78). The bottom strip includes the outer corner, so the two touch
        // without overlapping.
        return {Ordered(x + w, y + inset, x + w + s, y + h), Ordered(x + inset, y + h, x + w + s, y + h + s)};
    case ShadowStyle::LeftShadow:
        return {Ordered(x, y + inset, x - s, y + h), Ordered(x - s, y + h, x + w - inset, y + h + s)};
    case ShadowStyle::SurroundingShadow:
    default:
        // The side strips have the rectangle's height; the bottom and top strips reach past it by
        // the size on both sides and so fill all four corners.
        return {Ordered(x, y, x - s, y + h), Ordered(x + w, y, x + w + s, y + h),
                Ordered(x - s, y + h, x + w + s, y + h + s), Ordered(x - s, y, x + w + s, y - s)};
    }
}

// The Gaussian is applied as two one-dimensional passes, first along rows and then along columns,
// which gives the same result as a square kernel with far fewer multiplications. A deviation of 3
// gives radius 9 and 19 weights.
void BorderPainter::BlurMask(QImage& mask, float deviation)
{
    if (mask.isNull() || deviation <= 0.0f)
        return;
    const int radius = static_cast<int>(std::ceil(3.0f * deviation));
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) {
        const float weight = std::exp(-static_cast<float>(i * i) / (2.0f * deviation * deviation));
        kernel[static_cast<size_t>(i + radius)] = weight;
        sum += weight;
    }
    // With weights that add up to 1, a fully covered region wider than the kernel keeps its value
    // of 255.
    for (float& weight : kernel)
        weight /= sum;

    const int width = mask.width();
    const int height = mask.height();
    // The first pass goes to a separate float buffer: the second pass overwrites the mask while
    // still needing unblurred-by-column neighbours, and rounding happens only once, at the end.
    std::vector<float> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            float value = 0.0f;
            // The limits keep x + k inside the row. The weights left out are not shared among the
            // others, which is what makes the outside count as transparent: at x = 0 only k from 0
            // upwards adds anything.
            for (int k = std::max(-radius, -x); k <= std::min(radius, width - 1 - x); ++k)
                value += kernel[static_cast<size_t>(k + radius)] * static_cast<float>(line[x + k]);
            rows[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = value;
        }
    }
    for (int y = 0; y < height; ++y) {
        uchar* line = mask.scanLine(y);
        for (int x = 0; x < width; ++x) {
            float value = 0.0f;
            for (int k = std::max(-radius, -y); k <= std::min(radius, height - 1 - y); ++k)
                value += kernel[static_cast<size_t>(k + radius)]
                    * rows[static_cast<size_t>(y + k) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            line[x] = static_cast<uchar>(std::clamp(std::lround(value), 0L, 255L));
        }
    }
}

void BorderPainter::DrawShadow(QPainter& painter, const Rect& rect, ShadowStyle style, float size, uint32_t argb,
                               const Rect& visibleArea)
{
    // The strips are rendered one pixel per page unit over the visible
    // area, cut at its edges, blurred and laid back at its origin.
    const float areaWidth = std::ceil(visibleArea.width);
    const float areaHeight = std::ceil(visibleArea.height);
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(areaWidth > 0.0f) || !(areaHeight > 0.0f))
        return;
    std::vector<EdgeRect> strips;
    // Starts inside out, with left and top at the far edges, so the first strip kept sets all four
    // sides.
    EdgeRect bounds{areaWidth, areaHeight, 0.0f, 0.0f};
    for (const EdgeRect& strip : GetShadowStrips(rect, style, size)) {
        const EdgeRect cut{std::max(strip.left - visibleArea.x, 0.0f), std::max(strip.top - visibleArea.y, 0.0f),
                           std::min(strip.right - visibleArea.x, areaWidth),
                           std::min(strip.bottom - visibleArea.y, areaHeight)};
        // Drops strips that lie outside the visible area or have no thickness, such as with size
        // 0.
        if (!(cut.left < cut.right) || !(cut.top < cut.bottom))
            continue;
        strips.push_back(cut);
        bounds = {std::min(bounds.left, cut.left), std::min(bounds.top, cut.top), std::max(bounds.right, cut.right),
                  std::max(bounds.bottom, cut.bottom)};
    }
    if (strips.empty())
        return;

    // Only the part that the blur can reach is worked on: the rest of the
    // area stays clear whatever the blur does.
    const int spread = static_cast<int>(std::ceil(3.0f * kShadowBlurDeviation));
    // These are whole pixels relative to the visible area's origin and may be negative: a strip
    // cut at 0 gives left = -9, leaving room for the blur to fade out.
    const int left = static_cast<int>(std::floor(bounds.left)) - spread;
    const int top = static_cast<int>(std::floor(bounds.top)) - spread;
    const int right = static_cast<int>(std::ceil(bounds.right)) + spread;
    const int bottom = static_cast<int>(std::ceil(bounds.bottom)) + spread;
    QImage mask(right - left, bottom - top, QImage::Format_Alpha8);
    // A new QImage has undefined contents, so the mask must be cleared before the strips are
    // drawn.
    mask.fill(0);
    {
        // The inner scope ends the painter before the blur reads and rewrites the mask's pixels.
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.translate(-left, -top);
        for (const EdgeRect& strip : strips)
            maskPainter.fillRect(QRectF(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top),
                                 Qt::black);
    }
    BlurMask(mask, kShadowBlurDeviation);

    // The colour at full opacity, scaled by the blurred coverage.
    const uint32_t red = (argb >> 16) & 0xFFu;
    const uint32_t green = (argb >> 8) & 0xFFu;
    const uint32_t blue = argb & 0xFFu;
    QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
    // The target format is premultiplied, so each channel is scaled by the coverage, with 127
    // added to round to nearest. Red 200 at coverage 128 gives (25600 + 127) / 255 = 100. The
    // alpha of argb is not used.
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* coverage = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const uint32_t a = coverage[x];
            out[x] = qRgba(static_cast<int>((red * a + 127) / 255), static_cast<int>((green * a + 127) / 255),
                           static_cast<int>((blue * a + 127) / 255), static_cast<int>(a));
        }
    }
    painter.drawImage(QPointF(visibleArea.x + static_cast<float>(left), visibleArea.y + static_cast<float>(top)),
                      shadow);
}

} // namespace Drawing::Windows
