#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicObject.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LxLine;

// A trail of Loox lines following two channels as (x, y) in the primitive's
// box: timed or triggered samples, a reset channel, an optional closing line
// and up to four items carried along with the newest point. GUI thread.
class CMOXYPlot : public CMimicObject {
public:
    static constexpr int32_t kCapacity = 1200;

    CMOXYPlot();
    CMOXYPlot(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    ~CMOXYPlot() override;

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    void ResolveReferences() override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    void CenterAt(const double* x, const double* y) override;
    bool IdleRefresh(MimicRefreshContext* context, bool force) override;
    // The trail drawn so far, its ring and its sampling cadence: a change of
    // colours leaves what the operator reads where it was.
    void CarryOver(const CMimicObject& before) override;

    bool IsConfigured() const { return _x.range.lead1 != 0 && _y.range.lead1 != 0; }
    double ValueToX() const;
    double ValueToY() const;
    void ClearTrace();

    int32_t TrailLength() const { return _trailLength; }
    int32_t SegmentCount() const { return _filling ? _count : _trailLength; }
    LxLine* Segment(int32_t index) const;
    LxLine* ClosingLine() const { return _closingLine; }
    int32_t RingPosition() const { return _count; }
    uint64_t LastSampleTick() const { return _lastSampleTick; }

private:
    struct Axis {
        // lead1 the channel, lead2 the range-fixed flag.
        MimicRangeRecord range;
        bool pending = false;
    };
    struct Linked {
        std::u16string name;
        CMimicObject* object = nullptr;
        LxPrimitive* primitive = nullptr;
        double x = 0;
        double y = 0;
    };

    struct CarriedLine {
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        bool shown = true;
    };
    // Taken over before this page's graph draws; drawn in this page's
    // colours at the next sample pass (after a dimmed scheme's recolouring,
    // which would map them twice).
    struct CarriedTrail {
        std::vector<CarriedLine> segments;
        std::optional<CarriedLine> closing;
        int32_t count = 0;
        int32_t closingIndex = 0;
        bool filling = true;
    };

    void ReadDataSource(MimicRefreshContext* context);
    void PlaceCarriedTrail();
    void UpdateRanges(MimicRefreshContext* context, bool force);
    void ReadValues(MimicRefreshContext* context);
    void AddPoint(uint64_t tick);
    void MoveLinked();
    void ShiftAll(double dx, double dy);
    double Clip(const Axis& axis, double value);
    LxLine* NewLine(double x1, double y1, double x2, double y2, uint32_t color);

    Axis _x;
    Axis _y;
    int32_t _connectPoints = 0;
    int32_t _closing = 0;
    int32_t _linkedEnabled = 0;
    int32_t _resetEnabled = 0;
    int32_t _triggerEnabled = 0;
    int32_t _resetChannel = 0;
    int32_t _trailLength = 1;
    int32_t _triggerChannel = 0;
    uint32_t _closingColor = 0;
    uint32_t _trailColor = 0;
    int32_t _lineStyle = 0;
    int32_t _lineWidth = 0;
    double _centerX = 0;
    double _centerY = 0;
    uint32_t _samplePeriod = 0;
    double _currentX = 0;
    double _currentY = 0;
    int32_t _resetValue = 0;
    int32_t _triggerValue = 0;
    std::array<Linked, 4> _linked{};
    std::array<LxLine*, kCapacity> _segments{};
    LxLine* _closingLine = nullptr;
    std::optional<CarriedTrail> _carried;
    int32_t _count = 0;
    int32_t _closingIndex = 0;
    bool _filling = true;
    bool _clipped = false;
    bool _resetState = false;
    bool _triggerState = false;
    uint64_t _lastSampleTick = 0;
    CMOClientEditorInterface _facade;
};

// A channel's zone value as text in "TEXTVALUE", aligned to "BOX", with two
// colour states added for sensor failure (5) and no channel (6). GUI thread.
class CMOZoneInfo : public CMimicObject {
public:
    static constexpr int32_t kSensorFailState = 5;
    static constexpr int32_t kNotAvailableState = 6;

    CMOZoneInfo();
    CMOZoneInfo(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    bool ApplyColorScheme() override;

private:
    int32_t _channel = 0;
    uint32_t _textColor = 0;
    uint8_t _reserved = 0;
    uint8_t _alignment = 0;
    bool _showAlarmState = false;
    bool _recolored = false;
    CMOClientEditorInterface _facade;
};
