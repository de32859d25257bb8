/*
 * Draws a closed polygon through points given as amplitude and angle around a centre, with
 * optional evenly spaced scale rings about the same centre. The chart holds references to its
 * points and is their parent; the collection descriptor's callbacks and direct callers share
 * InsertPoint and RemovePointAt, which keep the list and the parent links in step. Points carry
 * polar values, so Draw and Invalidate both compute page positions afresh through
 * GetPointPositions. Property setters pass through SetNotified with their descriptor and an
 * invalidation mode.
 */
#include "Mimics/DrawingLib/Elements/RadarChart.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Graphics/Brush.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/StrokeStyle.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Drawing {

using ElementHelpers::kLineWidthDescription;

namespace {

std::vector<const TypeDescriptor*> AllowedRadarPointTypes(Object*) { return {&RadarChartPoint::StaticType}; }

// The cast is unchecked: the object handed in must be a RadarChart, as in the other collection
// callbacks.
uint32_t CountRadarPoints(Object* object) { return static_cast<RadarChart*>(object)->GetPointCount(); }

Object* RadarPointAt(Object* object, uint32_t index) { return static_cast<RadarChart*>(object)->GetPointAt(index); }

} // namespace

// X and Y place the chart's centre, from which amplitudes and ring radii are measured, not a
// corner of its box.
StaticValuePropertyDescriptor<CoordPDTraits> RadarChart::XPD(
    {.name = u"X", .description = u"X location of this element within its container.", .category = u"LAYOUT"}, 0.0f,
    MemberAccessors<CoordPDTraits, &RadarChart::GetX, &RadarChart::SetX>());
StaticValuePropertyDescriptor<CoordPDTraits> RadarChart::YPD(
    {.name = u"Y", .description = u"Y location of this element within its container.", .category = u"LAYOUT"}, 0.0f,
    MemberAccessors<CoordPDTraits, &RadarChart::GetY, &RadarChart::SetY>());
StaticValuePropertyDescriptor<CoordPDTraits>
    RadarChart::WidthPD({.name = u"Width", .description = kLineWidthDescription, .category = u"COMMON"}, 1.0f,
                        MemberAccessors<CoordPDTraits, &RadarChart::GetWidth, &RadarChart::SetWidth>());
StaticValuePropertyDescriptor<ColorPDTraits>
    RadarChart::LineColorPD({.name = u"LineColor", .category = u"COMMON"}, Color::Foreground,
                            MemberAccessors<ColorPDTraits, &RadarChart::GetLineColor, &RadarChart::SetLineColor>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    RadarChart::LineStylePD({.name = u"LineStyle", .category = u"MISC"}, LineStyle::Flat,
                            MemberAccessors<LineStylePDTraits, &RadarChart::GetLineStyle, &RadarChart::SetLineStyle>());
StaticValuePropertyDescriptor<ColorPDTraits>
    RadarChart::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, Color::PanelFace,
                            MemberAccessors<ColorPDTraits, &RadarChart::GetFillColor, &RadarChart::SetFillColor>());
StaticValuePropertyDescriptor<BoolPDTraits>
    RadarChart::ShowScalePD({.name = u"ShowScale", .category = u"COMMON"}, true,
                            MemberAccessors<BoolPDTraits, &RadarChart::GetShowScale, &RadarChart::SetShowScale>());
StaticValuePropertyDescriptor<ColorPDTraits>
    RadarChart::ScaleColorPD({.name = u"ScaleColor", .category = u"COMMON"}, Color::Black,
                             MemberAccessors<ColorPDTraits, &RadarChart::GetScaleColor, &RadarChart::SetScaleColor>());
StaticValuePropertyDescriptor<LineStylePDTraits> RadarChart::ScaleStylePD(
    {.name = u"ScaleStyle", .category = u"MISC"}, LineStyle::Dashed,
    MemberAccessors<LineStylePDTraits, &RadarChart::GetScaleStyle, &RadarChart::SetScaleStyle>());
// The radius of the outermost ring. It does not scale or clip the points: with 250 here, an
// amplitude of 300 lands outside the rings.
StaticValuePropertyDescriptor<CoordPDTraits> RadarChart::ScaleBoundsPD(
    {.name = u"ScaleBounds", .category = u"COMMON"}, 250.0f,
    MemberAccessors<CoordPDTraits, &RadarChart::GetScaleBounds, &RadarChart::SetScaleBounds>());
// The number of rings, not the distance between them: 10 rings within bounds of 250 lie 25 apart.
StaticValuePropertyDescriptor<UInt32PDTraits>
    RadarChart::ScaleStepPD({.name = u"ScaleStep", .category = u"COMMON"}, 10u,
                            MemberAccessors<UInt32PDTraits, &RadarChart::GetScaleStep, &RadarChart::SetScaleStep>());
// Written to page files, unlike the registration this follows: otherwise a
// page written back would lose its points.
ObjectCollectionPropertyDescriptor RadarChart::PointsPD({.name = u"Points", .category = u"COMMON"},
                                                        &RadarChart::InsertPointItem, &RadarChart::RemovePointItem,
                                                        &CountRadarPoints, &RadarPointAt, &AllowedRadarPointTypes);

namespace {
PropertyDescriptor* const kRadarChartPDs[] = {
    &RadarChart::XPD,          &RadarChart::YPD,           &RadarChart::WidthPD,     &RadarChart::LineColorPD,
    &RadarChart::LineStylePD,  &RadarChart::FillColorPD,   &RadarChart::ShowScalePD, &RadarChart::ScaleColorPD,
    &RadarChart::ScaleStylePD, &RadarChart::ScaleBoundsPD, &RadarChart::ScaleStepPD, &RadarChart::PointsPD,
};
} // namespace

const TypeDescriptor RadarChart::StaticType(u"RadarChart", nullptr, &Element::StaticType, &RadarChart::Create,
                                            kRadarChartPDs);

Object* RadarChart::Create() { return CreateObject<RadarChart>(); }

// Defaults are read from the descriptors, so a chart must not be built before this file's static
// objects are initialised.
RadarChart::RadarChart()
    : _x(XPD.GetDefaultValue())
    , _y(YPD.GetDefaultValue())
    , _width(WidthPD.GetDefaultValue())
    , _lineStyle(LineStylePD.GetDefaultValue())
    , _lineColor(LineColorPD.GetDefaultValue())
    , _fillColor(FillColorPD.GetDefaultValue())
    , _showScale(ShowScalePD.GetDefaultValue())
    , _scaleBounds(ScaleBoundsPD.GetDefaultValue())
    , _scaleStep(ScaleStepPD.GetDefaultValue())
    , _scaleColor(ScaleColorPD.GetDefaultValue())
    , _scaleStyle(ScaleStylePD.GetDefaultValue())
{}

RadarChart::~RadarChart()
{
    // Other references can keep a point alive after the chart is gone, so its link to this parent
    // is cleared here. The test leaves alone a point whose parent is not this chart.
    for (const ObjectRef<RadarChartPoint>& point : _points) {
        if (point->GetParent() == this)
            point->DetachFromParent();
    }
}

const TypeDescriptor* RadarChart::GetType() const { return &StaticType; }

void RadarChart::AttachDataProvider(IDataProvider* provider)
{
    // The chart's own bindings attach before those of its points; detaching runs in the opposite
    // order.
    Element::AttachDataProvider(provider);
    for (const ObjectRef<RadarChartPoint>& point : _points)
        point->AttachDataProvider(provider);
}

void RadarChart::DetachDataProvider(IDataProvider* provider)
{
    for (const ObjectRef<RadarChartPoint>& point : _points)
        point->DetachDataProvider(provider);
    Element::DetachDataProvider(provider);
}

void RadarChart::InsertPointItem(Object* object, uint32_t index, Object* child)
{
    // The cast gives null for a null child as well as for another type, so both end in the
    // ContentError before the chart has changed.
    auto* point = dynamic_cast<RadarChartPoint*>(child);
    if (point == nullptr)
        throw ContentError(u"Only radar chart points belong to a radar chart's points.");
    static_cast<RadarChart*>(object)->InsertPoint(index, point);
}

void RadarChart::RemovePointItem(Object* object, uint32_t index)
{
    static_cast<RadarChart*>(object)->RemovePointAt(index);
}

void RadarChart::InsertPoint(uint32_t index, RadarChartPoint* rcPoint)
{
    // An index equal to the size is valid and appends. The checks come before the events, so a
    // refused point causes no notification.
    DRAWING_CHECK_OR_RETURN(index <= _points.size());
    DRAWING_CHECK_OR_RETURN(rcPoint != nullptr);
    // A point has one parent at a time: it must be removed from its old chart first, and the same
    // point cannot be inserted twice.
    DRAWING_CHECK_OR_RETURN(rcPoint->GetParent() == nullptr);
    const PropertyChange change{&PointsPD, PropertyChange::kItemInserted, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    _points.insert(_points.begin() + index, ObjectRef<RadarChartPoint>(rcPoint));
    rcPoint->AttachToParent(this);
    // Raised once the list and the parent link agree, so a listener sees the finished insertion.
    RaisePropertyChangedEvent(change);
    Invalidate();
}

void RadarChart::RemovePointAt(uint32_t index)
{
    DRAWING_CHECK_OR_RETURN(index < _points.size());
    const PropertyChange change{&PointsPD, PropertyChange::kItemRemoved, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    // Detach while the list still holds its reference; the erase may release the last one, after
    // which the point must not be touched.
    _points[index]->DetachFromParent();
    _points.erase(_points.begin() + index);
    RaisePropertyChangedEvent(change);
    Invalidate();
}

Vector RadarChart::GetPointPosition(float amplitude, float polarAngle) const
{
    // Polar angles are in degrees, and the 90 degree shift puts zero on the negative y side of the
    // centre. With the centre at (100, 100) and amplitude 50, angle 0 gives (100, 50) and angle 90
    // gives (150, 100).
    const float theta = (polarAngle - 90.0f) * std::numbers::pi_v<float> / 180.0f;
    return {_x + amplitude * std::cos(theta), _y + amplitude * std::sin(theta)};
}

// Positions keep the list's order and are not sorted by angle, so the insertion order decides how
// the outline runs and whether it crosses itself.
std::vector<Vector> RadarChart::GetPointPositions() const
{
    std::vector<Vector> positions;
    positions.reserve(_points.size());
    for (const ObjectRef<RadarChartPoint>& point : _points)
        positions.push_back(GetPointPosition(point->GetAmplitude(), point->GetPolarAngle()));
    return positions;
}

void RadarChart::Draw(IRenderer& renderer, const DrawContext& context)
{
    const std::vector<Vector> positions = GetPointPositions();
    // A point whose amplitude comes from a channel without a usable value
    // has no place: the polygon is left out, as a polyline leaves itself out.
    const bool finite = std::isfinite(_width) && std::all_of(positions.begin(), positions.end(), [](const Vector& p) {
                            return std::isfinite(p.x) && std::isfinite(p.y);
                        });
    // A zero count switches off outline and fill together, while the scale rings below are still
    // considered.
    const auto count = finite ? static_cast<uint32_t>(positions.size()) : 0u;
    uint32_t lineArgb = 0;
    LineStyle lineStyle = _lineStyle;
    float lineWidth = _width;
    // The outline decides for the whole polygon: when no effective line colour results, the fill
    // is skipped too. Style and width are passed on as the call leaves them, not as stored.
    if (count > 0 && GetEffectiveLineColor(context, _lineColor, _lineStyle, _width, lineArgb, lineStyle, lineWidth)) {
        renderer.DrawPolyline(lineArgb, lineStyle, lineWidth, positions.data(), count, true, LineEnd{}, LineEnd{});
        uint32_t fillArgb = 0;
        uint32_t patternArgb = 0;
        // Two points enclose no area, so a fill needs at least three.
        if (count > 2 && GetEffectiveFillColor(context, _fillColor, false, Color::Background, fillArgb, patternArgb))
            renderer.FillPolygon(fillArgb, 0, FillPattern::Solid, patternArgb, positions.data(), count);
    }

    uint32_t scaleArgb = 0;
    LineStyle scaleStyle = _scaleStyle;
    float scaleWidth = _width;
    // The rings depend on the centre, bounds and width but not on the points, so they have their
    // own check. A chart with no points, or with one that has no usable place, can still show its
    // scale.
    if (!_showScale || !std::isfinite(_x) || !std::isfinite(_y) || !std::isfinite(_scaleBounds)
        || !std::isfinite(_width)
        || !GetEffectiveLineColor(context, _scaleColor, _scaleStyle, _width, scaleArgb, scaleStyle, scaleWidth))
        return;
    const Brush brush = Brush::MakeSolid(scaleArgb);
    // Just two strokes exist for rings: an effective style other than Dashed is drawn solid.
    const StrokeStyle stroke = scaleStyle == LineStyle::Dashed ? StrokeStyle::Dashed() : StrokeStyle::Solid();
    // Counting from 1 leaves out a ring of zero radius and makes the last one meet the bounds: 250
    // with 10 steps gives 25, 50 and so on up to 250. With zero steps the body never runs, so the
    // division by the step count is not reached.
    for (uint32_t i = 1; i <= _scaleStep; ++i) {
        const float radius = static_cast<float>(i) * (_scaleBounds / static_cast<float>(_scaleStep));
        renderer.DrawEllipse({_x, _y}, radius, radius, brush, scaleWidth, stroke);
    }
}

void RadarChart::DrawLockOverlay(IRenderer&, const DrawContext&) {}

void RadarChart::Invalidate()
{
    const std::vector<Vector> positions = GetPointPositions();
    // Half the width is passed as the margin because a stroke lies evenly on both sides of its
    // line: a width of 4 reaches 2 beyond the vertices.
    InvalidatePolygon(_width * 0.5f, positions.data(), static_cast<uint32_t>(positions.size()));
}

// Moving the centre shifts each vertex and ring without touching the points, whose amplitudes and
// angles are relative to it.
void RadarChart::SetX(float x) { SetNotified(_x, x, &XPD, InvalidationMode::Subtree); }
void RadarChart::SetY(float y) { SetNotified(_y, y, &YPD, InvalidationMode::Subtree); }
void RadarChart::SetWidth(float width) { SetNotified(_width, width, &WidthPD, InvalidationMode::None); }
void RadarChart::SetLineStyle(LineStyle style) { SetNotified(_lineStyle, style, &LineStylePD, InvalidationMode::None); }
void RadarChart::SetLineColor(Color color) { SetNotified(_lineColor, color, &LineColorPD, InvalidationMode::None); }
void RadarChart::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::None); }
void RadarChart::SetShowScale(bool show) { SetNotified(_showScale, show, &ShowScalePD, InvalidationMode::Subtree); }
// Changes the radii of the rings while the polygon keeps its size.
void RadarChart::SetScaleBounds(float radius)
{
    SetNotified(_scaleBounds, radius, &ScaleBoundsPD, InvalidationMode::Subtree);
}
// Zero is accepted and leaves the scale without rings even when ShowScale is on.
void RadarChart::SetScaleStep(uint32_t count) { SetNotified(_scaleStep, count, &ScaleStepPD, InvalidationMode::None); }
void RadarChart::SetScaleColor(Color color) { SetNotified(_scaleColor, color, &ScaleColorPD, InvalidationMode::None); }
void RadarChart::SetScaleStyle(LineStyle style)
{
    SetNotified(_scaleStyle, style, &ScaleStylePD, InvalidationMode::None);
}

} // namespace Drawing
