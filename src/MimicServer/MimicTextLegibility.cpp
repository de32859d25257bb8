#include "MimicServer/MimicTextLegibility.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Luminance(uint32_t color) { return Drawing::TextContrast::LuminanceOfColorRef(color); }

// t = 0 keeps color, t = 1 gives end; each channel moves by the same share,
// so the hue stays.
uint32_t Mix(uint32_t color, uint32_t end, double t)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double from = static_cast<double>((color >> shift) & 0xFFu);
        const double to = static_cast<double>((end >> shift) & 0xFFu);
        const auto value = static_cast<uint32_t>(std::lround(from + (to - from) * t));
        result |= std::min(value, 255u) << shift;
    }
    return result;
}

bool Fills(const LxElement& element)
{
    const int style = element.fillStyle();
    if (style != 1 && style != 2)
        return false;
    switch (element.graphicClass()) {
    case LxElement::kRect:
    case LxElement::kPolygon:
    case LxElement::kArc:
    case LxElement::kText:
    case LxElement::kParagraph:
        return true;
    default:
        return false;
    }
}

struct Box {
    double left;
    double top;
    double width;
    double height;
};

Box BoxOf(const LxElement& element)
{
    const LxPrimitive* primitive = element.primitive();
    const double x = primitive != nullptr ? primitive->x() : 0.0;
    const double y = primitive != nullptr ? primitive->y() : 0.0;
    return {x + element.rx(), y + element.ry(), element.rwidth(), element.rheight()};
}

bool IsText(const LxElement& element)
{
    return element.graphicClass() == LxElement::kText || element.graphicClass() == LxElement::kParagraph;
}

} // namespace

double MimicTextLegibility::Ratio(uint32_t first, uint32_t second)
{
    return Drawing::TextContrast::Ratio(Luminance(first), Luminance(second));
}

uint32_t MimicTextLegibility::LegibleOn(uint32_t text, uint32_t background)
{
    text &= 0xFFFFFFu;
    background &= 0xFFFFFFu;
    if (Ratio(text, background) >= kMendedTextRatio)
        return text;
    const bool lighter = Drawing::TextContrast::MendsLighter(Luminance(text), Luminance(background), kMendedTextRatio);
    const uint32_t end = lighter ? 0xFFFFFFu : 0x000000u;
    double missed = 0.0;
    double reached = 1.0;
    for (int i = 0; i < 24; ++i) {
        const double middle = (missed + reached) / 2;
        if (Ratio(Mix(text, end, middle), background) >= kMendedTextRatio)
            reached = middle;
        else
            missed = middle;
    }
    return Mix(text, end, reached);
}

uint32_t MimicTextLegibility::BehindColor(const LxGraph& graph, const LxElement& text)
{
    if (Fills(text))
        return text.background() & 0xFFFFFFu;
    const Box box = BoxOf(text);
    const double middleX = box.left + box.width / 2;
    const double middleY = box.top + box.height / 2;
    uint32_t behind = graph.canvasBackground();
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            if (element == &text)
                return behind;
            if (element->show() == 0 || element->rotation() != 0 || !Fills(*element))
                continue;
            const Box under = BoxOf(*element);
            if (middleX >= under.left && middleX <= under.left + under.width && middleY >= under.top
                && middleY <= under.top + under.height)
                behind = element->background() & 0xFFFFFFu;
        }
    }
    return behind;
}

int MimicTextLegibility::KeepTextsLegible(LxGraph& graph)
{
    int changed = 0;
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            if (!IsText(*element) || element->show() == 0 || element->string()[0] == '\0')
                continue;
            const uint32_t foreground = element->foreground() & 0xFFFFFFu;
            const uint32_t legible = LegibleOn(foreground, BehindColor(graph, *element));
            if (legible != foreground) {
                element->foreground(legible);
                ++changed;
            }
        }
    }
    return changed;
}
