#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicObject.h"

#include <array>
#include <cstdint>
#include <string>

class LxElement;

// Analogue objects of an older page: the bar graph's limit zones and cover,
// the dial's and knob's VAL, the arcs' angles. The page's scripts turn VAL,
// ELO and EHI into drawing. GUI thread.
class CMOBarGraph : public CMimicObject {
public:
    CMOBarGraph();
    CMOBarGraph(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    bool ApplyColorScheme() override;

    // The bar's empty part, laid over its fill zones down to the level;
    // null on a bar without one.
    static LxElement* CoverOf(const LxPrimitive& primitive);
    // One of the zones the bar's fill is drawn in.
    static bool IsFillZone(const LxElement& element);

private:
    void LayoutZones();
    LxElement* Cover() const;
    // The zones' colours read against the empty part's, which is theirs.
    void ChooseColors(const std::array<uint32_t, 4>& schemeColors);

    int32_t _channel = 0;
    // As the page gives them; the scheme maps them afresh each time.
    std::array<uint32_t, 4> _pageColors{};
    // What is drawn: the fill zones' colours made to read on the empty part.
    std::array<uint32_t, 4> _colors{};
    int32_t _limitType = 0;
    double _firstLimit = 0;
    double _secondLimit = 0;
    double _rangeLow = 0;
    double _rangeHigh = 0;
    int32_t _ownLimits = 0;
    int32_t _ownRange = 0;
    int32_t _orientation = 0;
    int32_t _verticalDirection = 0;
    int32_t _horizontalDirection = 0;
    bool _settingsPending = false;
    CMOClientEditorInterface _facade;
};

class CMODial : public CMimicObject {
public:
    CMODial();
    CMODial(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;

private:
    int32_t _channel = 0;
    // The needle's colours as the page gives them ("COLOR", "ARROW"): a
    // dimmed scheme maps them afresh, never a colour it mapped before.
    std::array<uint32_t, 2> _pageColors{};
    CMOClientEditorInterface _facade;
};

class CMOKnob : public CMimicObject {
public:
    CMOKnob();
    CMOKnob(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    void CenterAt(const double* x, const double* y) override;

private:
    int32_t _channel = 0;
    double _centerX = 0;
    double _centerY = 0;
};

class CMOArcs : public CMimicObject {
public:
    CMOArcs();
    CMOArcs(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;

private:
    // lead1 the channel, lead2 the own-range flag, first the high end,
    // second the low end.
    struct Block {
        MimicRangeRecord range;
        bool pending = false;
        bool active = false;
    };
    void UpdateRanges(MimicRefreshContext* context, bool force);
    static double Fraction(const Block& block, double value);

    Block _start;
    Block _sweep;
    std::array<double, 2> _startBounds{};
    std::array<double, 2> _sweepBounds{};
    bool _reversed = false;
};

// Fixed-point with 0..15 decimals and a point, whatever the C locale.
std::string FormatFixed(double value, int32_t decimals);

// The '@' fields of a primitive's dynamic; empty without one.
std::u16string DataSourceOf(const LxPrimitive* primitive);
