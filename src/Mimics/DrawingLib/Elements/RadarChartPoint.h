#pragma once

#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

class RadarChart;

// One point of a radar chart: a distance from the centre and a polar angle
// in degrees, bindable on its own so each can follow a live value. Not an
// element: its chart draws and redraws it. GUI thread only.
class RadarChartPoint : public BindableObject {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> AmplitudePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> PolarAnglePD;

    static Object* Create();

    RadarChartPoint();

    const TypeDescriptor* GetType() const override;

    float GetAmplitude() const noexcept { return _amplitude; }
    // A shrinking point redraws the chart before the change too.
    void SetAmplitude(float amplitude);
    float GetPolarAngle() const noexcept { return _polarAngle; }
    void SetPolarAngle(float degrees);

    // The chart's data provider, when it has one, takes the point's bindings.
    void AttachToParent(RadarChart* parent);
    void DetachFromParent();
    RadarChart* GetParent() const noexcept { return _parent; }

private:
    RadarChart* _parent;
    float _amplitude;
    float _polarAngle;
};

} // namespace Drawing
