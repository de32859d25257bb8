/*
 * Stores a radar chart point's amplitude and angle as bindable properties and keeps the chart that
 * owns it up to date. The setters store through SetNotified with InvalidationMode::None, since a
 * point draws nothing itself, and ask the parent chart to redraw instead. AttachToParent sets that
 * parent and joins its data provider; DetachFromParent undoes both in reverse order.
 */
#include "Mimics/DrawingLib/Elements/RadarChartPoint.h"

#include "Mimics/DrawingLib/Elements/RadarChart.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <cmath>

namespace Drawing {

StaticValuePropertyDescriptor<CoordPDTraits> RadarChartPoint::AmplitudePD(
    {.name = u"Amplitude"}, 100.0f,
    MemberAccessors<CoordPDTraits, &RadarChartPoint::GetAmplitude, &RadarChartPoint::SetAmplitude>());
StaticValuePropertyDescriptor<CoordPDTraits> RadarChartPoint::PolarAnglePD(
    {.name = u"PolarAngle"}, 0.0f,
    MemberAccessors<CoordPDTraits, &RadarChartPoint::GetPolarAngle, &RadarChartPoint::SetPolarAngle>());

namespace {
PropertyDescriptor* const kRadarChartPointPDs[] = {&RadarChartPoint::AmplitudePD, &RadarChartPoint::PolarAnglePD};
} // namespace

const TypeDescriptor RadarChartPoint::StaticType(u"RadarChartPoint", nullptr, &BindableObject::StaticType,
                                                 &RadarChartPoint::Create, kRadarChartPointPDs);

Object* RadarChartPoint::Create() { return CreateObject<RadarChartPoint>(); }

RadarChartPoint::RadarChartPoint()
    : _parent(nullptr)
    , _amplitude(AmplitudePD.GetDefaultValue())
    , _polarAngle(PolarAnglePD.GetDefaultValue())
{}

const TypeDescriptor* RadarChartPoint::GetType() const { return &StaticType; }

void RadarChartPoint::SetAmplitude(float amplitude)
{
    // NaN equals nothing, itself included, so without the second test setting NaN again would
    // notify and redraw for no change.
    if (amplitude == _amplitude || (std::isnan(amplitude) && std::isnan(_amplitude)))
        return;
    // Unless it only grows, the polygon drawn now goes: also when the new
    // amplitude (or the old) is no number and nothing will be drawn after.
    if (_parent != nullptr && !(amplitude >= _amplitude))
        _parent->Invalidate();
    SetNotified(_amplitude, amplitude, &AmplitudePD, InvalidationMode::None);
    if (_parent != nullptr)
        _parent->Invalidate();
}

void RadarChartPoint::SetPolarAngle(float degrees)
{
    if (degrees == _polarAngle)
        return;
    // A turn moves the vertex either way, so both the old and the new polygon need a redraw.
    if (_parent != nullptr)
        _parent->Invalidate();
    SetNotified(_polarAngle, degrees, &PolarAnglePD, InvalidationMode::None);
    if (_parent != nullptr)
        _parent->Invalidate();
}

void RadarChartPoint::AttachToParent(RadarChart* parent)
{
    DRAWING_ASSERT(_parent == nullptr);
    // Set before the bindings attach, so that a value they deliver at once can already redraw the
    // chart.
    _parent = parent;
    if (IDataProvider* provider = parent->GetDataProvider())
        AttachDataProvider(provider);
}

void RadarChartPoint::DetachFromParent()
{
    DRAWING_ASSERT(_parent != nullptr);
    if (_parent == nullptr)
        return;
    // The provider is found through the chart, so the bindings go before the pointer is cleared.
    if (IDataProvider* provider = _parent->GetDataProvider())
        DetachDataProvider(provider);
    _parent = nullptr;
}

} // namespace Drawing
