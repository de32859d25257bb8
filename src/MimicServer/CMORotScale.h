#pragma once

#include "MimicServer/CMimicObject.h"

#include <array>
#include <cstdint>
#include <vector>

// Turns and scales its primitive by up to three channels: the angle between
// two ends, the width and, apart from it, the height. It may turn about the
// pivot of a partner of its kind. GUI thread.
class CMORotScale : public CMimicObject {
public:
    static constexpr double kNoScale = -99999999.0;
    static constexpr int32_t kNoAngle = -99999;

    CMORotScale();
    CMORotScale(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    void ResolveReferences() override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    void CenterAt(const double* x, const double* y) override;
    void UpdateVisibility(const MimicRect& area) override;

    double MinimumWidthScale() const { return _minWidthScale; }
    double CurrentAngle() const { return _angle; }
    bool IsAbsolute() const { return _absolute; }
    const CMORotScale* Partner() const { return _partner; }
    double PivotX() const { return _pivotX; }
    double PivotY() const { return _pivotY; }
    // The turns (degrees) the last refresh gave the primitive, in order.
    const std::vector<double>& LastTurns() const { return _turns; }

    // Into (-180, 180].
    static double ReduceAngle(double degrees);
    // 0 when either is 0.
    static double Quotient(double numerator, double denominator);

private:
    enum Record { kRotation = 0, kWidth = 1, kHeight = 2 };
    // The value clamped into the record's range and made a fraction of it.
    static double Normalise(const MimicRangeRecord& range, double value);
    void ReadRanges(MimicRefreshContext* context, bool force);
    void Turn(double degrees);
    void UpdatePivot();

    // lead1 the channel, lead2 the own-range flag, first the high end,
    // second the low end.
    std::array<MimicRangeRecord, 3> _ranges{};
    double _angleLow = 0;
    double _angleHigh = 0;
    double _minWidthScale = 0;
    double _minHeightScale = 0;
    double _baseHeight = 0;
    double _baseWidth = 0;
    double _centerX = 0;
    double _centerY = 0;
    double _pivotX = 0;
    double _pivotY = 0;
    double _angle = 0;
    bool _heightScaling = false;
    bool _rotation = false;
    bool _scaling = false;
    bool _followPartner = false;
    bool _absolute = false;
    std::array<bool, 3> _rangePending{};
    int32_t _partnerNumber = 0;
    CMORotScale* _partner = nullptr;
    double _lastWidthScale = kNoScale;
    double _lastHeightScale = kNoScale;
    int32_t _lastAngle = kNoAngle;
    int32_t _lastAppliedAngle = 0;
    int32_t _stored = 0;
    std::vector<double> _turns;
};
