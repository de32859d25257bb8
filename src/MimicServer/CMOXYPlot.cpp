/*
 * Draws two kinds of page object: a plot that marks the latest pairs of two channel values in a
 * box, and a field that shows one channel's zone value as text. With a context, the plot's refresh
 * updates the ranges, reads and clips the values, then lets AddPoint decide whether a point is
 * due. _segments is a ring: while _filling holds, new lines are made, and afterwards _count walks
 * the slots and old lines are moved. CarryOver takes the trail of an earlier plot object, which is
 * drawn at the next AddPoint.
 */
#include "MimicServer/CMOXYPlot.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/MimicDataSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr std::size_t kMaxZoneText = 15;

// Equal range ends give 0, never NaN.
double Share(double length, double value, double low, double span)
{
    if (span == 0)
        return 0;
    // A length of 200, value 25, low 0 and span 100 give 50. An overflow or a NaN value ends as 0
    // below, so no line gets an infinite coordinate.
    const double share = length * (value - low) / span;
    return std::isfinite(share) ? share : 0;
}

} // namespace

// ----------------------------------------------------------------- XY plot

CMOXYPlot::CMOXYPlot()
    : CMimicObject(u"XY")
{}

CMOXYPlot::CMOXYPlot(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"XY", page, primitive)
{
    // Starting from the present tick means the first timed point comes one full sample period
    // later.
    _lastSampleTick = context != nullptr ? context->tickCount : MimicRefreshContext::TickNow();
    ReadDataSource(context);
    const double zoom = page != nullptr ? page->GetZoom() : 1;
    // Unconnected points are lines of zero length, visible only through their width. So the width
    // is at least 1, and at least 2 when the page is zoomed below 1. This needs the width and the
    // connect flag from ReadDataSource.
    if (_connectPoints == 0)
        _lineWidth = std::max(_lineWidth, zoom >= 1 ? 1 : 2);
    GetCenter(_centerX, _centerY);
}

CMOXYPlot::~CMOXYPlot() = default;

CMimicObject* CMOXYPlot::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    // Null tells the caller that the primitive is not of this kind.
    if (!Matches(primitive))
        return nullptr;
    return new CMOXYPlot(page, primitive, context);
}

// Takes the fields off the front of the text in a fixed order, so each read depends on the ones
// before it. An empty text leaves the members as they were initialised.
void CMOXYPlot::ReadDataSource(MimicRefreshContext* context)
{
    std::u16string source = DataSourceOf(_primitive);
    if (source.empty())
        return;
    _x.range.lead1 = ReadNextInt(source);
    // The end called second comes before first. UpdateRanges fills second with the channel's low
    // end and first with its high end.
    _x.range.second = ReadNextDouble(source);
    _x.range.first = ReadNextDouble(source);
    _y.range.lead1 = ReadNextInt(source);
    _y.range.second = ReadNextDouble(source);
    _y.range.first = ReadNextDouble(source);
    const double seconds = ReadNextDouble(source);
    // Seconds become milliseconds: 0.5 gives 500. The cap of 4.0e9 keeps the value inside 32 bits,
    // and a period of 0 makes AddPoint sample at every refresh without a trigger.
    _samplePeriod = std::isfinite(seconds) && seconds > 0 ? static_cast<uint32_t>(std::min(seconds * 1000, 4.0e9)) : 0;
    // The page may hold anything here; the ring holds kCapacity.
    _trailLength = std::clamp(ReadNextInt(source), 1, kCapacity);
    _triggerEnabled = ReadNextInt(source);
    _triggerChannel = ReadNextInt(source);
    _connectPoints = ReadNextInt(source);
    _closing = ReadNextInt(source);
    _resetEnabled = ReadNextInt(source);
    _resetChannel = ReadNextInt(source);
    _trailColor = _facade.GetSchemeColor(static_cast<uint32_t>(ReadNextInt(source)) & 0xFFFFFFu) & 0xFFFFFFu;
    _closingColor = _facade.GetSchemeColor(static_cast<uint32_t>(ReadNextInt(source)) & 0xFFFFFFu) & 0xFFFFFFu;
    _lineWidth = ReadNextInt(source);
    _lineStyle = ReadNextInt(source);
    // This field is not used but must be read, or the following ones would shift by one place.
    ReadNextInt(source);
    _linkedEnabled = ReadNextInt(source);
    for (Linked& linked : _linked)
        ReadNextField(linked.name, source);
    // If the text ends here, both axes get 1, which makes UpdateRanges keep the written range on a
    // forced refresh; 0 asks for the channel's own range.
    if (source.size() > 1) {
        _x.range.lead2 = ReadNextInt(source);
        _y.range.lead2 = ReadNextInt(source);
    } else {
        _x.range.lead2 = 1;
        _y.range.lead2 = 1;
    }
    if (!IsConfigured())
        return;
    // The ranges must be ordered before anything is placed or clipped, since Share, Clip and the
    // two ValueTo methods use the low end, span and direction.
    OrderRange(&_x.range);
    OrderRange(&_y.range);
    RegisterChannelTexts(context, GetName() + u"X", _x.range.lead1, true);
    RegisterChannelTexts(context, GetName() + u"Y", _y.range.lead1, true);
    if (_resetEnabled != 0 && _resetChannel != 0)
        RegisterChannelTexts(context, GetName() + u"R", _resetChannel, true);
    else
        _resetEnabled = 0;
    if (_triggerEnabled != 0 && _triggerChannel != 0)
        RegisterChannelTexts(context, GetName() + u"T", _triggerChannel, true);
    else
        _triggerEnabled = 0;
}

LxLine* CMOXYPlot::Segment(int32_t index) const
{
    return index >= 0 && index < kCapacity ? _segments[static_cast<std::size_t>(index)] : nullptr;
}

double CMOXYPlot::ValueToX() const
{
    if (_primitive == nullptr)
        return 0;
    const double w = Share(_primitive->width(), _currentX, _x.range.low, _x.range.span);
    // The second end lies at the left edge in both directions. With x 10, width 200 and a share of
    // 50 this gives 60, or 160 when the range runs backwards.
    return _x.range.direction == 0 ? _primitive->x() + w : _primitive->x() + _primitive->width() - w;
}

double CMOXYPlot::ValueToY() const
{
    if (_primitive == nullptr)
        return 0;
    const double h = Share(_primitive->height(), _currentY, _y.range.low, _y.range.span);
    // Page y grows downwards, so the normal direction counts from the bottom edge and a reversed
    // range from the top.
    return _y.range.direction == 1 ? _primitive->y() + h : _primitive->y() + _primitive->height() - h;
}

// Brings a value into the range and sets _clipped when that changed it. The flag is only ever set
// here, so one axis outside its range marks the whole point; ReadValues clears it beforehand.
double CMOXYPlot::Clip(const Axis& axis, double value)
{
    const MimicRangeRecord& r = axis.range;
    double clipped = value;
    // NaN would fail both comparisons below and pass through, so it becomes the low end. As NaN
    // differs from everything, the point still counts as clipped.
    if (std::isnan(clipped))
        clipped = r.low;
    // With direction 1 second is the upper end, as in a range written from 100 to 0; otherwise it
    // is the lower one.
    if (r.direction == 1) {
        if (clipped > r.second)
            clipped = r.second;
        else if (clipped < r.first)
            clipped = r.first;
    } else {
        if (clipped < r.second)
            clipped = r.second;
        else if (clipped > r.first)
            clipped = r.first;
    }
    if (clipped != value)
        _clipped = true;
    return clipped;
}

void CMOXYPlot::UpdateRanges(MimicRefreshContext* context, bool force)
{
    for (Axis* axis : {&_x, &_y}) {
        if (force && axis->range.lead2 == 0)
            axis->pending = true;
        if (!axis->pending)
            continue;
        CMimicChannel* channel = nullptr;
        // The axis stays pending when its channel is not found, so the next refresh tries again.
        if (FindChannel(context, channel, static_cast<uint32_t>(axis->range.lead1)) == 0)
            continue;
        axis->range.second = channel->GetRangeLow();
        axis->range.first = channel->GetRangeHigh();
        axis->pending = false;
        OrderRange(&axis->range);
    }
}

// Must run after UpdateRanges, as clipping uses the ranges, and before AddPoint, which takes all
// its input from the members set here.
void CMOXYPlot::ReadValues(MimicRefreshContext* context)
{
    _clipped = false;
    GetChannelDouble(context, _x.range.lead1, _currentX);
    GetChannelDouble(context, _y.range.lead1, _currentY);
    CMimicChannel* channel = nullptr;
    if (_resetEnabled != 0 && FindChannel(context, channel, static_cast<uint32_t>(_resetChannel)) != 0
        && channel->IsAvailable())
        _resetValue = channel->GetAlarmState();
    if (_triggerEnabled != 0 && FindChannel(context, channel, static_cast<uint32_t>(_triggerChannel)) != 0
        && channel->IsAvailable())
        _triggerValue = channel->GetAlarmState();
    _currentX = Clip(_x, _currentX);
    _currentY = Clip(_y, _currentY);
}

// The caller must have checked the page and its graph. Width and style are this plot's own, and
// only the colour differs between trail and closing line.
LxLine* CMOXYPlot::NewLine(double x1, double y1, double x2, double y2, uint32_t color)
{
    LxLine* line = LxLine::create(Page()->Graph(), "LINE", x1, y1, x2, y2);
    LxElement* element = line->element();
    element->foreground(color);
    element->background(color);
    element->lineStyle(_lineStyle);
    element->lineWidth(_lineWidth);
    return line;
}

void CMOXYPlot::AddPoint(uint64_t tick)
{
    // A carried trail has to be drawn first, because the new point may start at its last segment
    // and the reset below must find its lines.
    PlaceCarriedTrail();
    bool sample = false;
    if (_triggerEnabled == 0) {
        // A tick behind the last sample counts as no time passed, which keeps the unsigned
        // difference from wrapping.
        const uint64_t elapsed = tick >= _lastSampleTick ? tick - _lastSampleTick : 0;
        if (elapsed >= _samplePeriod) {
            sample = true;
            // Stepping by the period holds the rhythm: with 1000 ms, a last sample at 10000 and a
            // tick of 11300, the next one is due at 12000. From five periods on the clock restarts
            // at tick, so a long pause is not made up with a burst of points.
            _lastSampleTick = elapsed < 5ull * _samplePeriod ? _lastSampleTick + _samplePeriod : tick;
        }
    } else if (_triggerValue != 0) {
        // A trigger gives one point on its rise and must fall to 0 before it can give another.
        if (!_triggerState) {
            sample = true;
            _triggerState = true;
        }
    } else {
        _triggerState = false;
    }
    bool suppressed = false;
    // The reset is checked even when no point is due, so the trail disappears at once. The trace
    // is cleared on the rise only, and points are held back for as long as the reset stays on.
    if (_resetEnabled != 0) {
        if (_resetValue != 0) {
            if (!_resetState) {
                ClearTrace();
                _resetState = true;
            }
            suppressed = true;
            // Forgetting the trigger means one that is still on when the reset ends counts as a
            // new rise and gives a point.
            _triggerState = false;
        } else {
            _resetState = false;
        }
    }
    if (!sample || Page() == nullptr || Page()->Graph() == nullptr)
        return;
    const double px = ValueToX();
    const double py = ValueToY();
    if (!suppressed) {
        if (_filling && _count < _trailLength) {
            double sx = px;
            double sy = py;
            // A connected segment begins where the one before it ended. The first has no
            // predecessor and begins and ends at its own point.
            if (_connectPoints != 0 && _count > 0) {
                double ax = 0;
                double ay = 0;
                _segments[_count - 1]->element()->getAbsolutePoints(&ax, &ay, &sx, &sy);
            }
            // The closing line is made together with the first point and has no length yet; it is
            // moved only once the ring overwrites old slots.
            if (_count == 0 && _connectPoints != 0 && _closing != 0 && _closingLine == nullptr) {
                _closingLine = NewLine(sx, sy, px, py, _closingColor);
                _closingIndex = _trailLength - 1;
            }
            LxLine* line = NewLine(sx, sy, px, py, _trailColor);
            // A clipped point keeps its slot but is hidden, so the order of the ring and the start
            // of the next segment stay right.
            line->element()->show(_clipped ? 0 : 1);
            _segments[_count] = line;
            ++_count;
        } else {
            _filling = false;
            double sx = px;
            double sy = py;
            // The end of the previous segment has to be read before _count wraps. With four slots
            // and _count at 4, slot 3 is read first and slot 0 is then overwritten.
            if (_connectPoints != 0 && _count > 0) {
                double ax = 0;
                double ay = 0;
                _segments[_count - 1]->element()->getAbsolutePoints(&ax, &ay, &sx, &sy);
            }
            if (_count >= _trailLength)
                _count = 0;
            if (LxLine* line = _segments[_count]) {
                line->element()->show(_clipped ? 0 : 1);
                line->element()->setAbsolutePoints(sx, sy, px, py);
            }
            ++_count;
            if (_closingLine != nullptr) {
                // After the increment _count names the slot to be overwritten next, which is the
                // oldest one. The closing line runs from that segment's start to the new point.
                _closingIndex = _count < _trailLength ? _count : 0;
                double ax = px;
                double ay = py;
                double bx = 0;
                double by = 0;
                if (LxLine* oldest = _segments[_closingIndex])
                    oldest->element()->getAbsolutePoints(&ax, &ay, &bx, &by);
                _closingLine->element()->setAbsolutePoints(ax, ay, px, py);
            }
        }
    }
    // Linked items follow every sample, also while a reset holds the trail back. The first form
    // moves an object by its centre.
    if (_linkedEnabled != 0) {
        for (Linked& linked : _linked) {
            if (linked.name.empty())
                continue;
            if (linked.object != nullptr) {
                linked.object->CenterAt(&px, &py);
            } else if (linked.primitive != nullptr) {
                // A bare primitive is placed by its corner, so half its size is taken off: width
                // 20 at 100 gives x 90.
                linked.primitive->x(px - linked.primitive->width() / 2);
                linked.primitive->y(py - linked.primitive->height() / 2);
            }
        }
    }
    if (_primitive->firstElement() != nullptr)
        _primitive->firstElement()->execute(0);
}

void CMOXYPlot::ClearTrace()
{
    LxGraph* graph = Page() != nullptr ? Page()->Graph() : nullptr;
    // While filling, the lines occupy exactly the slots below _count. After that _count is only a
    // position in the ring, so the whole array is searched.
    const int32_t slots = _filling ? _count : kCapacity;
    for (int32_t i = 0; i < slots; ++i) {
        if (_segments[i] != nullptr && graph != nullptr)
            graph->destroy(_segments[i]);
        _segments[i] = nullptr;
    }
    _count = 0;
    // Back to filling, so that AddPoint makes new lines instead of moving lines that were
    // destroyed. A carried trail not yet drawn is dropped as well.
    _filling = true;
    _carried.reset();
    if (_closingLine != nullptr && graph != nullptr)
        graph->destroy(_closingLine);
    _closingLine = nullptr;
}

// With a context the channels drive the plot. Without one, an unforced call adds a random point,
// and a forced call empties the trail and puts the linked items back.
bool CMOXYPlot::Refresh(MimicRefreshContext* context, bool force)
{
    if (!IsConfigured() || _primitive == nullptr)
        return false;
    if (context != nullptr) {
        UpdateRanges(context, force);
        ReadValues(context);
        AddPoint(context->tickCount);
        return true;
    }
    // With both values at 0 no reset is active, and a plot that samples by trigger takes no point
    // in this mode.
    _resetValue = 0;
    _triggerValue = 0;
    if (!force) {
        std::minstd_rand random(static_cast<uint32_t>(MimicRefreshContext::TickNow()));
        // A span below 1 is raised to 1, as the modulo below would otherwise divide by zero. A
        // span of 100 gives whole steps of 0 to 99 above the low end.
        const auto spanX = static_cast<uint32_t>(std::max(1.0, std::trunc(_x.range.span)));
        const auto spanY = static_cast<uint32_t>(std::max(1.0, std::trunc(_y.range.span)));
        _currentX = _x.range.low + random() % spanX;
        _currentY = _y.range.low + random() % spanY;
        AddPoint(MimicRefreshContext::TickNow());
    } else {
        _currentX = _x.range.second;
        _currentY = _y.range.second;
        ClearTrace();
        MoveLinked();
    }
    return true;
}

bool CMOXYPlot::IdleRefresh(MimicRefreshContext* context, bool force)
{
    // Idle calls without a context do nothing, so no random points come from here.
    if (context == nullptr)
        return true;
    return Refresh(context, force);
}

// Looks up each linked name as an object, then as a primitive, and last as an object under a
// rebuilt name that replaces the stored one. It also notes where the item lies now, which is the
// place MoveLinked returns it to. Until it has run, AddPoint finds no linked item to move.
void CMOXYPlot::ResolveReferences()
{
    if (_linkedEnabled == 0 || Page() == nullptr)
        return;
    for (Linked& linked : _linked) {
        if (linked.name.empty())
            continue;
        linked.object = Page()->FindObjectByName(linked.name);
        if (linked.object == nullptr) {
            linked.primitive = Page()->FindPrimitiveByPrefix(linked.name);
            if (linked.primitive != nullptr) {
                // For a primitive this is the corner, for an object further down the centre.
                // MoveLinked relies on the same distinction.
                linked.x = linked.primitive->x();
                linked.y = linked.primitive->y();
                continue;
            }
            linked.name = MakeNumberedName(u"MO:" + NamePrefixOf(linked.name) + u":", ObjectNumberOf(linked.name));
            linked.object = Page()->FindObjectByName(linked.name);
        }
        if (linked.object != nullptr)
            linked.object->GetCenter(linked.x, linked.y);
    }
}

void CMOXYPlot::MoveLinked()
{
    if (_linkedEnabled == 0)
        return;
    for (Linked& linked : _linked) {
        if (linked.object != nullptr)
            linked.object->CenterAt(&linked.x, &linked.y);
        else if (linked.primitive != nullptr) {
            linked.primitive->x(linked.x);
            linked.primitive->y(linked.y);
        }
    }
}

void CMOXYPlot::CenterAt(const double* x, const double* y)
{
    if (x == nullptr || y == nullptr)
        return;
    // The distance must be taken before the stored centre is replaced, because the trail is moved
    // by it and not to a position.
    const double dx = *x - _centerX;
    const double dy = *y - _centerY;
    _centerX = *x;
    _centerY = *y;
    CMimicObject::CenterAt(x, y);
    if (dx != 0 || dy != 0)
        ShiftAll(dx, dy);
}

// Trail lines are separate primitives in the graph and do not follow the box by themselves.
// Everything drawn in relation to it is moved by the same distance.
void CMOXYPlot::ShiftAll(double dx, double dy)
{
    auto shift = [dx, dy](LxPrimitive* primitive) {
        primitive->x(primitive->x() + dx);
        primitive->y(primitive->y() + dy);
    };
    for (int32_t i = 0; i < _trailLength; ++i)
        if (_segments[i] != nullptr)
            shift(_segments[i]);
    if (_closingLine != nullptr)
        shift(_closingLine);
    // A trail still waiting to be drawn holds plain coordinates, which need the same shift or it
    // would appear at the old place.
    if (_carried) {
        auto move = [dx, dy](CarriedLine& line) {
            line.x1 += dx;
            line.y1 += dy;
            line.x2 += dx;
            line.y2 += dy;
        };
        for (CarriedLine& line : _carried->segments)
            move(line);
        if (_carried->closing)
            move(*_carried->closing);
    }
    for (Linked& linked : _linked) {
        if (linked.object != nullptr) {
            double cx = 0;
            double cy = 0;
            linked.object->GetCenter(cx, cy);
            cx += dx;
            cy += dy;
            linked.object->CenterAt(&cx, &cy);
        } else if (linked.primitive != nullptr) {
            shift(linked.primitive);
        }
    }
}

// Takes the trail of an earlier plot of the same two channels and scales it into this box. Only
// coordinates and visibility are copied; the earlier object keeps its lines, and PlaceCarriedTrail
// makes new ones here. With another type or other channels nothing changes.
void CMOXYPlot::CarryOver(const CMimicObject& before)
{
    const auto* earlier = dynamic_cast<const CMOXYPlot*>(&before);
    if (earlier == nullptr || earlier == this || !IsConfigured() || _primitive == nullptr
        || earlier->_primitive == nullptr || earlier->_x.range.lead1 != _x.range.lead1
        || earlier->_y.range.lead1 != _y.range.lead1)
        return;
    // The points as they lie in the earlier box, placed alike in this one.
    const LxPrimitive* from = earlier->_primitive;
    auto place = [from, to = _primitive](double& x, double& y) {
        // A point at 150 in a box at 100 with width 200, moved to a box at 0 with width 400, lands
        // at 50 * 400 / 200 = 100. A box without width puts it on the edge instead of dividing by
        // zero.
        x = to->x() + (from->width() != 0 ? (x - from->x()) * to->width() / from->width() : 0);
        y = to->y() + (from->height() != 0 ? (y - from->y()) * to->height() / from->height() : 0);
    };
    auto read = [&place](const LxLine* line) {
        CarriedLine carried;
        line->element()->getAbsolutePoints(&carried.x1, &carried.y1, &carried.x2, &carried.y2);
        place(carried.x1, carried.y1);
        place(carried.x2, carried.y2);
        carried.shown = line->element()->show() != 0;
        return carried;
    };
    CarriedTrail trail;
    if (earlier->_carried) {
        // Not yet drawn there either.
        trail = *earlier->_carried;
        for (CarriedLine& line : trail.segments) {
            place(line.x1, line.y1);
            place(line.x2, line.y2);
        }
        if (trail.closing) {
            place(trail.closing->x1, trail.closing->y1);
            place(trail.closing->x2, trail.closing->y2);
        }
    } else {
        const int32_t slots = std::min(earlier->SegmentCount(), _trailLength);
        for (int32_t i = 0; i < slots; ++i) {
            const LxLine* line = earlier->_segments[static_cast<std::size_t>(i)];
            // The copy ends at the first empty slot, so the carried segments have no holes.
            if (line == nullptr)
                break;
            trail.segments.push_back(read(line));
        }
        if (earlier->_closingLine != nullptr)
            trail.closing = read(earlier->_closingLine);
        trail.count = earlier->_count;
        trail.closingIndex = earlier->_closingIndex;
        trail.filling = earlier->_filling;
    }
    const auto slots = static_cast<int32_t>(trail.segments.size());
    // A ring cut short by another trail length, or a gap, starts filling.
    if (!trail.filling && slots < _trailLength)
        trail.filling = true;
    // While filling, _count must equal the number of lines: ten carried lines in a trail of twenty
    // make the next point go to slot 10.
    trail.count = trail.filling ? slots : std::clamp(trail.count, 0, slots);
    trail.closingIndex = std::clamp(trail.closingIndex, 0, std::max(slots - 1, 0));
    // Has to come before _carried is set, since ClearTrace discards a carried trail.
    ClearTrace();
    if (slots > 0 || trail.closing)
        _carried = std::move(trail);
    _currentX = earlier->_currentX;
    _currentY = earlier->_currentY;
    // Taking over the clock and both edge states keeps the sampling rhythm, and a trigger or reset
    // that is still on is not mistaken for a new rise.
    _lastSampleTick = earlier->_lastSampleTick;
    _resetState = earlier->_resetState;
    _triggerState = earlier->_triggerState;
}

void CMOXYPlot::PlaceCarriedTrail()
{
    // Without a graph the trail simply stays stored until a later point.
    if (!_carried || Page() == nullptr || Page()->Graph() == nullptr)
        return;
    const CarriedTrail trail = std::move(*_carried);
    // Moving the content out leaves the optional engaged, so it is reset; otherwise the next point
    // would draw the trail again.
    _carried.reset();
    for (std::size_t i = 0; i < trail.segments.size(); ++i) {
        const CarriedLine& line = trail.segments[i];
        // The lines get this plot's colour, width and style, not those of the earlier one.
        _segments[i] = NewLine(line.x1, line.y1, line.x2, line.y2, _trailColor);
        _segments[i]->element()->show(line.shown ? 1 : 0);
    }
    if (trail.closing) {
        const CarriedLine& line = *trail.closing;
        _closingLine = NewLine(line.x1, line.y1, line.x2, line.y2, _closingColor);
        _closingLine->element()->show(line.shown ? 1 : 0);
    }
    _count = trail.count;
    _closingIndex = trail.closingIndex;
    _filling = trail.filling;
}

// --------------------------------------------------------------- zone info

CMOZoneInfo::CMOZoneInfo()
    : CMimicObject(u"ZI")
{}

CMOZoneInfo::CMOZoneInfo(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"ZI", page, primitive)
{
    if (primitive == nullptr)
        return;
    if (LxElement* text = primitive->elementNamed("TEXTVALUE"))
        _textColor = text->foreground();
    std::u16string source = DataSourceOf(primitive);
    if (source.empty())
        return;
    _channel = ReadNextInt(source);
    // Read to keep the order of the fields; nothing below depends on it.
    _reserved = static_cast<uint8_t>(ReadNextInt(source));
    _alignment = static_cast<uint8_t>(ReadNextInt(source));
    _showAlarmState = ReadNextInt(source) != 0;
    // The two extra states take the background of the first one. A primitive with four states gets
    // both, one with five gets only the second.
    if (auto* states = dynamic_cast<LxColorState*>(primitive->dynamic())) {
        const LxState* first = states->getState(0);
        const uint32_t background = first != nullptr ? first->background : 0;
        if (states->numStates() < 5) {
            states->addState(kSensorFailState, kRed, background, "SF");
            states->update(0);
        }
        if (states->numStates() < 6) {
            states->addState(kNotAvailableState, _facade.GetBaseColor() & 0xFFFFFFu, background, "CNA");
            states->update(0);
        }
    }
    if (context != nullptr && context->moduleChannels != nullptr) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(_channel));
        (*context->moduleChannels)[GetName()] = FromLooxText(number);
    }
}

CMimicObject* CMOZoneInfo::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOZoneInfo(page, primitive, context);
}

bool CMOZoneInfo::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr || context == nullptr)
        return false;
    LxElement* first = _primitive->firstElement();
    if (first == nullptr)
        return false;
    // These values stand unless an available channel is found, so a missing channel shows dashes
    // and the not available state.
    std::string text = "----";
    int32_t state = kNotAvailableState;
    CMimicChannel* channel = nullptr;
    if (FindChannel(context, channel, static_cast<uint32_t>(_channel)) != 0 && channel->IsAvailable()) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(channel->GetZoneValue()));
        text = number;
        state = _showAlarmState ? channel->GetAlarmState() : 0;
        // A failed sensor overrides the alarm state, also when alarm states are not to be shown.
        if (channel->IsSensorFailed() != 0) {
            state = kSensorFailState;
            // The state's colour is taken from the channel once per failure; _recolored falls when
            // the channel reports a working sensor, so the next failure fetches it again.
            if (!_recolored) {
                if (auto* states = dynamic_cast<LxColorState*>(_primitive->dynamic())) {
                    for (int i = 0; i < states->numStates(); ++i) {
                        if (states->getState(i)->value == kSensorFailState) {
                            char color[28];
                            _facade.FormatSchemeLooxColor(channel->GetColor(), color);
                            states->setStateColor(i, LxColorState::kForeground, color);
                        }
                    }
                }
                _recolored = true;
            }
            if (channel->GetSensorFailFlag() != 0)
                text = "----";
        } else {
            _recolored = false;
        }
    }
    if (text.size() > kMaxZoneText)
        text.resize(kMaxZoneText);
    double shown = 0;
    const bool hasValue = first->getDouble("VAL", &shown);
    const char* current = first->getString("TEXTVAL");
    // An unchanged state and text need no redraw. A forced refresh skips this test.
    if (!force && hasValue && static_cast<int32_t>(std::trunc(shown)) == state && current != nullptr && text == current)
        return true;
    first->set("VAL", static_cast<double>(state));
    first->set("TEXTVAL", text.c_str());
    first->execute(0);
    LxElement* value = _primitive->elementNamed("TEXTVALUE");
    LxElement* box = _primitive->elementNamed("BOX");
    if (value != nullptr && box != nullptr) {
        // New text can have another width, so it is aligned after each change. With text 30 wide
        // in a box 50 wide, diff is -20: alignment 0 moves it 20 in, so the right edges meet, and
        // 1 moves it 10, to the middle. Other values leave it in place.
        const double diff = value->rwidth() - box->rwidth();
        if (_alignment == 0)
            value->rx(box->rx() - diff);
        else if (_alignment == 1)
            value->rx(box->rx() - diff / 2);
    }
    return true;
}

bool CMOZoneInfo::ApplyColorScheme()
{
    auto* states = _primitive != nullptr ? dynamic_cast<LxColorState*>(_primitive->dynamic()) : nullptr;
    if (states == nullptr)
        return true;
    // Covers all states, including those the constructor added, and both colours of each. A
    // primitive without colour states has nothing to change and still counts as done.
    for (int i = 0; i < states->numStates(); ++i) {
        for (int which : {LxColorState::kForeground, LxColorState::kBackground}) {
            std::string color = states->getStateColor(i, which);
            _facade.RecolorLooxColor(color);
            states->setStateColor(i, which, color.c_str());
        }
    }
    return true;
}
