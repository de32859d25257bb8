/*
 * Recolours a page's elements so that texts, value graphics and state frames stand out from what
 * is drawn behind them. Each of the three Keep methods walks the graph in drawing order, finds the
 * colour behind an element, asks the contrast library for a readable shade and writes it back only
 * when it differs, returning the number of changes. KeepValuesVisible changes fills that the other
 * two may read as backgrounds, so it has to run before them if they are to judge against the final
 * colours.
 */
#include "MimicServer/MimicTextLegibility.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace {

double Luminance(uint32_t color) { return Drawing::TextContrast::LuminanceOfColorRef(color); }

// COLORREF keeps red in the low byte and ARGB keeps it in the third, so red and blue change places
// and the alpha is set opaque: 0x000000FF becomes 0xFFFF0000.
uint32_t ArgbOf(uint32_t colorRef)
{
    return 0xFF000000u | ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
}

// The inverse of ArgbOf; the alpha is dropped, so the result compares directly with a colour
// masked to 24 bits.
uint32_t ColorRefOf(uint32_t argb) { return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu); }

// Whether the element covers what lies under it: fill style 1 or 2 on one of the closed or text
// classes. Other styles and classes let the background through.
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

// The element's offset is added to its primitive's origin, so boxes of different primitives can be
// compared: origin 100 and offset 20 give left 120. Without a primitive the origin counts as 0.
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

// A name shorter than the prefix is compared whole and simply fails to match. The name itself must
// not be null.
bool NamedAs(const LxPrimitive& primitive, std::string_view prefix)
{
    const LxElement* first = primitive.firstElement();
    return first != nullptr && std::string_view(first->name()).substr(0, prefix.size()) == prefix;
}

// The last filled element drawn before the target that holds its middle,
// leaving out those a value moves when staticOnly; or the canvas.
uint32_t FillBehind(const LxGraph& graph, const LxElement& target, bool staticOnly)
{
    const Box box = BoxOf(target);
    const double middleX = box.left + box.width / 2;
    const double middleY = box.top + box.height / 2;
    // The canvas colour is kept as the graph gives it, unlike the masked fills below; VisibleOn
    // and LegibleOn mask it themselves.
    uint32_t behind = graph.canvasBackground();
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            // What comes after the target is drawn over it and cannot be its background, so the
            // search ends here.
            if (element == &target)
                return behind;
            // The test below uses upright boxes, so a rotated fill is passed over because its box
            // would not tell where it really lies.
            if (element->show() == 0 || element->rotation() != 0 || !Fills(*element)
                || (staticOnly && element->driven()))
                continue;
            // Polygons and arcs count by their box, not their outline, and the edges belong to it.
            // Later matches replace earlier ones, since they are drawn on top.
            const Box under = BoxOf(*element);
            if (middleX >= under.left && middleX <= under.left + under.width && middleY >= under.top
                && middleY <= under.top + under.height)
                behind = element->background() & 0xFFFFFFu;
        }
    }
    return behind;
}

} // namespace

// Stops the build when this class's least graphic ratio and the drawing library's drift apart.
static_assert(MimicTextLegibility::kMinGraphicRatio == Drawing::TextContrast::kMinGraphicRatio);

// Both colours are masked to 24 bits on the way in, and callers compare the result with their own
// masked colour to see whether it changed.
uint32_t MimicTextLegibility::VisibleOn(uint32_t graphic, uint32_t behind, double ratio)
{
    return ColorRefOf(
        Drawing::TextContrast::ReadableArgb(ArgbOf(graphic & 0xFFFFFFu), ArgbOf(behind & 0xFFFFFFu), ratio));
}

double MimicTextLegibility::Ratio(uint32_t first, uint32_t second)
{
    return Drawing::TextContrast::Ratio(Luminance(first), Luminance(second));
}

uint32_t MimicTextLegibility::LegibleOn(uint32_t text, uint32_t background)
{
    text &= 0xFFFFFFu;
    background &= 0xFFFFFFu;
    // A text with enough contrast is returned as it is, without going through the library's
    // adjustment.
    if (Ratio(text, background) >= kMendedTextRatio)
        return text;
    // Lighter or darker in its own hue and saturation, as the texts of the
    // bars and lists are mended: a pen's colour stays its own.
    const uint32_t argb = Drawing::TextContrast::ReadableArgb(ArgbOf(text), ArgbOf(background), kMendedTextRatio);
    return ColorRefOf(argb);
}

// A text with a fill of its own is read against that fill; otherwise what lies beneath its middle
// decides.
uint32_t MimicTextLegibility::BehindColor(const LxGraph& graph, const LxElement& text)
{
    if (Fills(text))
        return text.background() & 0xFFFFFFu;
    return BehindGraphicColor(graph, text);
}

// Leaves the element's own fill out of account, but counts fills moved by a value, at the place
// they have now.
uint32_t MimicTextLegibility::BehindGraphicColor(const LxGraph& graph, const LxElement& text)
{
    return FillBehind(graph, text, false);
}

int MimicTextLegibility::KeepTextsLegible(LxGraph& graph)
{
    int changed = 0;
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            // Hidden and empty texts show nothing to read. Only foregrounds are written here while
            // the search reads backgrounds, so one mended text never alters the outcome for
            // another.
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

namespace {

// The two letters of an older object's code ("DA" of "MO:DA:0001"), empty
// for a primitive that is no object.
std::string_view ObjectCode(const LxPrimitive& primitive)
{
    const LxElement* first = primitive.firstElement();
    const std::string_view name = first != nullptr ? std::string_view(first->name()) : std::string_view();
    // "MO:" fills positions 0 to 2, the code 3 and 4, and a colon 5; the length is tested first so
    // that name[5] exists. The result is a view into the element's name and lasts no longer than
    // that.
    return name.size() >= 6 && name.substr(0, 3) == "MO:" && name[5] == ':' ? name.substr(3, 2) : std::string_view();
}

// A fill a text of its own object is drawn on is that text's background,
// held by the text rule.
bool HoldsOwnText(const LxPrimitive& primitive, const LxElement& fill)
{
    const Box box = BoxOf(fill);
    for (LxElement* element = primitive.firstElement(); element != nullptr; element = primitive.nextElement(element)) {
        if (element == &fill || !IsText(*element) || element->show() == 0)
            continue;
        const Box text = BoxOf(*element);
        const double x = text.left + text.width / 2;
        const double y = text.top + text.height / 2;
        // The text's middle decides, edges included: a text at 20 with width 40 has its middle at
        // 40 and lies on a fill reaching from 10 to 110, even if its ends stick out.
        if (x >= box.left && x <= box.left + box.width && y >= box.top && y <= box.top + box.height)
            return true;
    }
    return false;
}

// The inner box may stick out by up to one unit on each side, so a value whose left is 99.5 still
// lies within a frame that starts at 100.
bool Holds(const Box& outer, const Box& inner)
{
    constexpr double kSlack = 1.0;
    return inner.left >= outer.left - kSlack && inner.top >= outer.top - kSlack
        && inner.left + inner.width <= outer.left + outer.width + kSlack
        && inner.top + inner.height <= outer.top + outer.height + kSlack;
}

} // namespace

bool MimicTextLegibility::IsValueGraphic(const LxElement& element)
{
    // An alarm area's rows are its texts' backgrounds; its status blocks
    // keep a rule of their own.
    const LxPrimitive* primitive = element.primitive();
    // Only shown, non-text elements that a value drives qualify. The null test also serves
    // IsValueFill, which dereferences the primitive afterwards.
    if (!element.driven() || element.show() == 0 || IsText(element) || primitive == nullptr)
        return false;
    const std::string_view code = ObjectCode(*primitive);
    // A bar's empty part moves with the level but is what its fill is
    // read against.
    return code != "AA" && !(code == "BG" && CMOBarGraph::CoverOf(*primitive) == &element);
}

bool MimicTextLegibility::IsValueFill(const LxElement& element)
{
    // IsValueGraphic has to come first: it guarantees the primitive that HoldsOwnText is given. A
    // fill carrying its object's text is left out, because recolouring it would change the
    // background that text is read on.
    return IsValueGraphic(element) && Fills(element) && !HoldsOwnText(*element.primitive(), element);
}

// Fills that a value drives are passed over, as they may move away from under the graphic.
uint32_t MimicTextLegibility::StaticBehindColor(const LxGraph& graph, const LxElement& graphic)
{
    return FillBehind(graph, graphic, true);
}

// A bar's fill zone is measured against the bar's cover while that is shown, and other graphics
// against the undriven fill or canvas beneath them.
uint32_t MimicTextLegibility::ValueBehindColor(const LxGraph& graph, const LxElement& graphic)
{
    const LxPrimitive* primitive = graphic.primitive();
    if (primitive != nullptr && ObjectCode(*primitive) == "BG" && CMOBarGraph::IsFillZone(graphic)) {
        const LxElement* cover = CMOBarGraph::CoverOf(*primitive);
        if (cover != nullptr && cover->show() != 0)
            return cover->background() & 0xFFFFFFu;
    }
    return StaticBehindColor(graph, graphic);
}

std::vector<LxElement*> MimicTextLegibility::ValueFrames(const LxGraph& graph)
{
    // The value boxes are gathered in a pass of their own because a frame may be drawn before the
    // value it surrounds.
    std::vector<Box> values;
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            if (IsValueGraphic(*element))
                values.push_back(BoxOf(*element));
        }
    }
    std::vector<LxElement*> frames;
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            // A frame is a visible, undriven rectangle without a fill. Its size is not limited, so
            // a larger outline around several values, or around another frame, is returned too.
            // The elements still belong to the graph.
            if (element->graphicClass() != LxElement::kRect || element->show() == 0 || element->driven()
                || Fills(*element))
                continue;
            const Box box = BoxOf(*element);
            if (std::any_of(values.begin(), values.end(), [&](const Box& value) { return Holds(box, value); }))
                frames.push_back(element);
        }
    }
    return frames;
}

int MimicTextLegibility::KeepValuesVisible(LxGraph& graph)
{
    int changed = 0;
    // Shared by fills, lines and frames: the setter says which colour is written, and it runs, and
    // is counted, only when the shade really differs.
    const auto mend = [&changed](uint32_t color, uint32_t behind, auto set, double ratio = kMinGraphicRatio) {
        color &= 0xFFFFFFu;
        if (const uint32_t shown = VisibleOn(color, behind, ratio); shown != color) {
            set(shown);
            ++changed;
        }
    };
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            if (!IsValueGraphic(*element))
                continue;
            // Backgrounds written in this loop belong to driven elements, while the colour behind
            // is taken from undriven fills, the canvas or a bar's cover, which this loop leaves
            // alone. The result therefore does not depend on the order of the elements.
            const uint32_t behind = ValueBehindColor(graph, *element);
            // A value fill changes its background. Anything else changes its foreground, provided
            // it has no fill or has an outline; a fill under its own text and without an outline
            // stays as it is.
            if (IsValueFill(*element))
                mend(element->background(), behind, [element](uint32_t color) { element->background(color); });
            else if (!Fills(*element) || element->lineWidth() > 0)
                mend(
                    element->foreground(), behind, [element](uint32_t color) { element->foreground(color); },
                    kMendedLineRatio);
        }
    }
    // The box a value moves in shows its whole span.
    for (LxElement* frame : ValueFrames(graph))
        mend(frame->foreground(), StaticBehindColor(graph, *frame),
             [frame](uint32_t color) { frame->foreground(color); });
    return changed;
}

namespace {

// Where the gauges' needles turn: the middle of each gauge's bounds.
std::vector<std::pair<double, double>> GaugeCentres(const LxGraph& graph)
{
    std::vector<std::pair<double, double>> centres;
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        if (!NamedAs(*primitive, "MO:RS:"))
            continue;
        const LxBox gauge = primitive->bounds();
        // Bounds starting at 100 with width 80 put the centre at 140.
        centres.emplace_back(gauge.x + gauge.width / 2, gauge.y + gauge.height / 2);
    }
    return centres;
}

// An arc counts as a gauge's rim when it belongs to another primitive and shares the gauge's
// centre within the slack, checked on each axis separately.
bool IsRimOf(const std::vector<std::pair<double, double>>& centres, const LxElement& element)
{
    const LxPrimitive* own = element.primitive();
    if (element.graphicClass() != LxElement::kArc || own == nullptr || NamedAs(*own, "MO:RS:"))
        return false;
    const Box box = BoxOf(element);
    // The slack is 5% of half the smaller side but at least 2 units: a 200 by 200 arc may be off
    // by 5, a 40 by 40 one by 2 instead of 1.
    const double slack = std::max(2.0, std::min(box.width, box.height) / 2 * 0.05);
    return std::any_of(centres.begin(), centres.end(), [&](const std::pair<double, double>& centre) {
        return std::abs(box.left + box.width / 2 - centre.first) <= slack
            && std::abs(box.top + box.height / 2 - centre.second) <= slack;
    });
}

} // namespace

// Handles two kinds of frame: the rectangles of "MO:SB:" objects and arcs drawn around a gauge's
// centre. The centres are collected beforehand, so an arc is recognised even when its gauge comes
// later in the drawing order.
int MimicTextLegibility::KeepStateFramesVisible(LxGraph& graph)
{
    int changed = 0;
    const std::vector<std::pair<double, double>> centres = GaugeCentres(graph);
    for (LxPrimitive* primitive = graph.nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph.nextPrimitive(primitive)) {
        const bool border = NamedAs(*primitive, "MO:SB:");
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            if (element->show() == 0 || IsText(*element))
                continue;
            if (!(border && element->graphicClass() == LxElement::kRect) && !IsRimOf(centres, *element))
                continue;
            const uint32_t foreground = element->foreground() & 0xFFFFFFu;
            // Measured against the topmost fill beneath, driven ones included. Only the foreground
            // is written, so the backgrounds found for later frames stay the same.
            if (const uint32_t shown = VisibleOn(foreground, BehindGraphicColor(graph, *element));
                shown != foreground) {
                element->foreground(shown);
                ++changed;
            }
        }
    }
    return changed;
}
