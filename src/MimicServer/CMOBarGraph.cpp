/*
 * Drives four gauge objects on a drawn page: a bar with limit zones, a dial, a knob and an arc.
 * Create tests a primitive and builds the object, whose constructor reads channel and scale from
 * the primitive's data source in a fixed field order. Refresh then turns the channel's value into
 * attributes or geometry and calls execute on the element. The bar may first have to wait for its
 * range or limit type from the channel, and it repaints its zones from the page's own colours when
 * the scheme changes.
 */
#include "MimicServer/CMOBarGraph.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/MimicDataSource.h"
#include "MimicServer/MimicTextLegibility.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// These index the bar's four colours in the order the page lists them; the cover must stay last,
// as ChooseColors loops over those before it.
constexpr int32_t kNormal = 0;
constexpr int32_t kFirstAlarm = 1;
constexpr int32_t kSecondAlarm = 2;
constexpr int32_t kCover = 3;

// The dial's elements whose colour a dimmed scheme sets on each change.
constexpr std::array<const char*, 2> kDialSchemed{"COLOR", "ARROW"};

// Equal range ends give infinities or NaN here.
double ClampFraction(double value)
{
    // std::clamp hands NaN back unchanged, so it is turned into 0 first. Infinities clamp to 0 or
    // 1.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

// A missing attribute counts as different, so a first value of 0 is still written.
bool DifferentDouble(const LxElement* element, const char* name, double value)
{
    double current = 0;
    return !element->getDouble(name, &current) || current != value;
}

// 1/64 degree, kept inside int range.
int32_t LooxUnits(double degrees)
{
    // Truncation drops parts below 1/64 degree, so 90 gives 5760 and 0.03 gives 1. NaN and
    // infinities become 0, because casting them to an integer is undefined.
    const double units = std::trunc(degrees * 64);
    return std::isfinite(units) ? static_cast<int32_t>(std::clamp(units, -1e9, 1e9)) : 0;
}

} // namespace

std::string FormatFixed(double value, int32_t decimals)
{
    // Room for the widest double with 15 decimals.
    char text[400];
    // std::to_chars writes no terminating zero, so the string is built from the range up to end.
    const auto [end, error]
        = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, std::clamp(decimals, 0, 15));
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::u16string DataSourceOf(const LxPrimitive* primitive)
{
    if (primitive == nullptr || primitive->dynamic() == nullptr)
        return {};
    return FromLooxText(primitive->dynamic()->dataSource());
}

// ---------------------------------------------------------------- bar graph

CMOBarGraph::CMOBarGraph()
    : CMimicObject(u"BG")
{}

// The reads depend on the order of the fields, so none may be moved or dropped. An empty source
// leaves channel 0 and nothing pending.
CMOBarGraph::CMOBarGraph(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"BG", page, primitive)
{
    std::u16string source = DataSourceOf(primitive);
    if (source.empty())
        return;
    std::u16string ignored;
    ReadNextField(ignored, source);
    _channel = ReadNextInt(source);
    ReadNextField(ignored, source);
    for (uint32_t& color : _pageColors)
        color = static_cast<uint32_t>(ReadNextInt(source));
    ChooseColors(_pageColors);
    std::u16string word;
    ReadNextField(word, source);
    _limitType = ParseLimitType(word);
    _firstLimit = ReadNextDouble(source);
    _secondLimit = ReadNextDouble(source);
    _rangeLow = ReadNextDouble(source);
    _rangeHigh = ReadNextDouble(source);
    _ownLimits = ReadNextInt(source);
    _ownRange = ReadNextInt(source);
    _orientation = ReadNextInt(source);
    _verticalDirection = ReadNextInt(source);
    _horizontalDirection = ReadNextInt(source);
    // Whatever the page leaves to the channel is fetched in Refresh, once the channel's
    // configuration is there. A range owned by the page goes to the element at once.
    _settingsPending = _ownLimits == 0 || _ownRange == 0;
    LxElement* first = primitive->firstElement();
    if (_ownRange != 0 && first != nullptr) {
        first->set("ELO", _rangeLow);
        first->set("EHI", _rangeHigh);
    }
    if (_channel != 0)
        RegisterChannelTexts(context, GetName(), _channel, false);
}

// Works on an unbound instance too, which serves as a factory. Null means the primitive did not
// match; otherwise the caller gets an object made with plain new and must see to its lifetime.
CMimicObject* CMOBarGraph::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOBarGraph(page, primitive, context);
}

LxElement* CMOBarGraph::CoverOf(const LxPrimitive& primitive)
{
    for (const char* name : {"SLIDER_DOWN", "SLIDER_UP", "SLIDER_LEFT", "SLIDER_RIGHT"}) {
        if (LxElement* element = primitive.elementNamed(name))
            return element;
    }
    return nullptr;
}

bool CMOBarGraph::IsFillZone(const LxElement& element)
{
    const std::string_view name = element.name();
    return name == "LOW" || name == "NORM" || name == "HIGH";
}

LxElement* CMOBarGraph::Cover() const { return CoverOf(*_primitive); }

void CMOBarGraph::ChooseColors(const std::array<uint32_t, 4>& schemeColors)
{
    // The level shows where the fill meets the empty part: a scheme that
    // darkens both alike must not make them one.
    constexpr auto coverIndex = static_cast<std::size_t>(kCover);
    // The cover is fixed first because each fill colour is then adjusted against it.
    const uint32_t cover = schemeColors[coverIndex] & 0xFFFFFFu;
    for (std::size_t i = 0; i < coverIndex; ++i)
        _colors[i] = MimicTextLegibility::VisibleOn(schemeColors[i], cover);
    _colors[coverIndex] = cover;
}

// Splits the bar's length by the limits, places the zones end to end and colours them. With range
// 0 to 100, limits 20 and 80 and a length of 200, low gets 40, normal 120 and high 40. Nothing
// changes unless all three zones and a cover exist.
void CMOBarGraph::LayoutZones()
{
    LxElement* low = _primitive->elementNamed("LOW");
    LxElement* normal = _primitive->elementNamed("NORM");
    LxElement* high = _primitive->elementNamed("HIGH");
    LxElement* cover = Cover();
    if (low == nullptr || normal == nullptr || high == nullptr || cover == nullptr)
        return;
    const double span = _rangeHigh - _rangeLow;
    const double c = ClampFraction((_firstLimit - _rangeLow) / span);
    const double d = ClampFraction((_secondLimit - _rangeLow) / span);
    // The high zone begins at the larger fraction, so limits of 80 then 20 still give it 0.2 of
    // the length.
    const double top = 1 - std::max(c, d);
    const bool vertical = _orientation == 0;
    const double total = vertical ? _primitive->height() : _primitive->width();
    double lowPart = std::max(0.1, total * c);
    double highPart = std::max(0.1, top * total);
    double normalPart = total - lowPart - highPart;
    // Coinciding limits leave the middle nothing, so it takes 0.1 from a neighbour. With both
    // limits at half of 200, low stays 100, high drops to 99.9 and normal gets 0.1.
    if (normalPart < 0.1) {
        normalPart = 0.1;
        if (lowPart > highPart)
            lowPart -= 0.1;
        else
            highPart -= 0.1;
    }
    if (vertical) {
        low->rheight(lowPart);
        normal->rheight(normalPart);
        high->rheight(highPart);
        // Direction 0 puts high at offset 0; for 40, 120 and 40, normal then sits at 40 and low at
        // 160. A horizontal bar with direction 0 begins with low instead.
        if (_verticalDirection == 0) {
            low->ry(total - lowPart);
            normal->ry(highPart);
            high->ry(0);
        } else {
            low->ry(0);
            normal->ry(lowPart);
            high->ry(total - highPart);
        }
    } else {
        low->rwidth(lowPart);
        normal->rwidth(normalPart);
        high->rwidth(highPart);
        if (_horizontalDirection == 0) {
            low->rx(0);
            normal->rx(lowPart);
            high->rx(total - highPart);
        } else {
            low->rx(total - lowPart);
            normal->rx(highPart);
            high->rx(0);
        }
    }
    struct Zones {
        int32_t low;
        int32_t normal;
        int32_t high;
    };
    Zones zones{kNormal, kNormal, kNormal};
    // Types 1 to 3 use both limits, type 4 just the first and type 5 just the second; the limit
    // tests in Refresh must match this. With type 4 normal and high share a colour, so the second
    // limit does not show.
    switch (_limitType) {
    case 1:
        zones = {kFirstAlarm, kSecondAlarm, kNormal};
        break;
    case 2:
        zones = {kFirstAlarm, kNormal, kSecondAlarm};
        break;
    case 3:
        zones = {kNormal, kFirstAlarm, kSecondAlarm};
        break;
    case 4:
        zones = {kFirstAlarm, kNormal, kNormal};
        break;
    case 5:
        zones = {kNormal, kNormal, kSecondAlarm};
        break;
    default:
        break;
    }
    auto paint = [](LxElement* element, uint32_t color) {
        element->foreground(color);
        element->background(color);
        element->fillStyle(1);
    };
    paint(low, _colors[zones.low]);
    paint(normal, _colors[zones.normal]);
    paint(high, _colors[zones.high]);
    paint(cover, _colors[kCover]);
}

// Settings from the channel come first, because value, limits and layout build on them. Changes
// are collected so that execute runs at most once. False means there was nothing to work on; true
// does not mean that something was redrawn.
bool CMOBarGraph::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr || context == nullptr || context->channels == nullptr)
        return false;
    LxElement* first = _primitive->firstElement();
    if (first == nullptr)
        return false;
    bool changed = false;
    CMimicChannel* channel = nullptr;
    FindChannel(context, channel, static_cast<uint32_t>(_channel));
    // The channel's range and limit type are taken once they have come.
    if (channel != nullptr && channel->HasConfiguration() && _settingsPending) {
        if (_ownRange == 0) {
            _rangeLow = channel->GetRangeLow();
            _rangeHigh = channel->GetRangeHigh();
        }
        if (_ownLimits == 0)
            _limitType = channel->GetLimitType();
        _settingsPending = false;
        first->set("ELO", _rangeLow);
        first->set("EHI", _rangeHigh);
        LayoutZones();
        changed = true;
    }
    // Until its value has come the bar keeps what the page drew.
    if (channel != nullptr && !channel->HasValue()) {
        if (changed)
            first->execute(0);
        return true;
    }
    // A channel not found counts as value 0 and unavailable, so the hatch, if there is one,
    // appears.
    const double value = channel != nullptr ? channel->GetValue() : 0;
    const bool available = channel != nullptr && channel->IsAvailable();

    LxElement* cover = Cover();
    // At or above the range's high end no empty part is left, so the cover is hidden and VAL stays
    // as it was.
    if (value >= _rangeHigh) {
        if (cover != nullptr && cover->show() != 0) {
            cover->show(0);
            changed = true;
        }
    } else {
        if (cover != nullptr && cover->show() == 0) {
            cover->show(1);
            changed = true;
        }
        // The cover stands for the empty part, so the value is mirrored within the range: with 20
        // to 120, a value of 50 is written as 90.
        const double shown = _rangeLow + _rangeHigh - value;
        if (force || DifferentDouble(first, "VAL", shown)) {
            first->set("VAL", shown);
            changed = true;
        }
    }

    // Limits are compared on each refresh, whereas range and type are taken once. A limit the type
    // does not use is skipped, as its move would not show.
    if (_ownLimits == 0 && channel != nullptr) {
        bool moved = false;
        if (_limitType >= 1 && _limitType <= 4 && channel->GetFirstLimit() != _firstLimit) {
            _firstLimit = channel->GetFirstLimit();
            moved = true;
        }
        if ((_limitType >= 1 && _limitType <= 3) || _limitType == 5) {
            if (channel->GetSecondLimit() != _secondLimit) {
                _secondLimit = channel->GetSecondLimit();
                moved = true;
            }
        }
        if (moved) {
            LayoutZones();
            changed = true;
        }
    }

    // The hatch shows when the channel is missing, unavailable or has a failed sensor. Testing
    // available first also keeps a null channel from being used.
    if (LxElement* hatch = _primitive->elementNamed("HATCH")) {
        if (available && channel->IsSensorFailed() == 0) {
            if (hatch->show() != 0) {
                hatch->show(0);
                changed = true;
            }
        } else {
            const uint32_t color
                = _facade.GetSchemeColor(available ? channel->GetColor() : _facade.GetBaseColor()) & 0xFFFFFFu;
            if (hatch->foreground() != color) {
                hatch->foreground(color);
                changed = true;
            }
            if (hatch->show() == 0) {
                hatch->show(1);
                changed = true;
            }
        }
    }
    if (changed)
        first->execute(0);
    return true;
}

// Goes through LayoutZones because that is where the chosen colours reach the elements.
bool CMOBarGraph::ApplyColorScheme()
{
    std::array<uint32_t, 4> schemeColors{};
    for (std::size_t i = 0; i < schemeColors.size(); ++i)
        schemeColors[i] = _facade.GetSchemeColor(_pageColors[i]);
    ChooseColors(schemeColors);
    if (_primitive != nullptr)
        LayoutZones();
    return true;
}

// --------------------------------------------------------------------- dial

CMODial::CMODial()
    : CMimicObject(u"DA")
{}

CMODial::CMODial(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"DA", page, primitive)
{
    std::u16string source = DataSourceOf(primitive);
    ReadNextInt(source);
    _channel = ReadNextInt(source);
    for (std::size_t i = 0; i < kDialSchemed.size(); ++i) {
        // The colours must be taken here, before Refresh can overwrite the foreground with a
        // mapped one.
        if (const LxElement* element = primitive != nullptr ? primitive->elementNamed(kDialSchemed[i]) : nullptr)
            _pageColors[i] = element->foreground() & 0xFFFFFFu;
    }
    if (_channel != 0)
        RegisterChannelTexts(context, GetName(), _channel, false);
}

CMimicObject* CMODial::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMODial(page, primitive, context);
}

// Without a dimmed scheme, VAL is written when it differs or force is set. With one, VAL is
// written and executed on each refresh, and the needle is recoloured when the value has moved.
bool CMODial::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr || _primitive->firstElement() == nullptr)
        return false;
    LxElement* first = _primitive->firstElement();
    double old = 0;
    first->getDouble("VAL", &old);
    double value = 0;
    GetChannelDouble(context, _channel, value);
    if (!_facade.IsDimmingSchemeBeyondDefault()) {
        if (value != old || force) {
            first->set("VAL", value);
            first->execute(0);
        }
        return true;
    }
    first->set("VAL", value);
    first->execute(0);
    if (value != old) {
        for (std::size_t i = 0; i < kDialSchemed.size(); ++i) {
            if (LxElement* element = _primitive->elementNamed(kDialSchemed[i]))
                element->foreground(_facade.GetSchemeColor(_pageColors[i]) & 0xFFFFFFu);
        }
    }
    return true;
}

// --------------------------------------------------------------------- knob

CMOKnob::CMOKnob()
    : CMimicObject(u"KN")
{}

CMOKnob::CMOKnob(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"KN", page, primitive)
{
    std::u16string source = DataSourceOf(primitive);
    std::u16string ignored;
    ReadNextField(ignored, source);
    _channel = ReadNextInt(source);
    // Without this reading the first written value would move the knob to 0, 0.
    GetCenter(_centerX, _centerY);
    if (_channel != 0)
        RegisterChannelTexts(context, GetName(), _channel, false);
}

CMimicObject* CMOKnob::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOKnob(page, primitive, context);
}

bool CMOKnob::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr || _primitive->firstElement() == nullptr)
        return false;
    LxElement* first = _primitive->firstElement();
    double value = 0;
    GetChannelDouble(context, _channel, value);
    if (force || DifferentDouble(first, "VAL", value)) {
        first->set("VAL", value);
        const double x = _centerX;
        const double y = _centerY;
        CenterAt(&x, &y);
        first->execute(0);
    }
    return true;
}

// Remembers the centre because Refresh applies it again with each written value; otherwise the
// knob would jump back to its old place. If either pointer is null, nothing moves.
void CMOKnob::CenterAt(const double* x, const double* y)
{
    if (x == nullptr || y == nullptr)
        return;
    _centerX = *x;
    _centerY = *y;
    CMimicObject::CenterAt(x, y);
}

// --------------------------------------------------------------------- arcs

CMOArcs::CMOArcs()
    : CMimicObject(u"AR")
{}

// Reads start, then sweep, each as a channel and two bounds in degrees. A longer text adds an
// own-range flag, low end and high end for each.
CMOArcs::CMOArcs(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"AR", page, primitive)
{
    std::u16string source = DataSourceOf(primitive);
    if (source.empty())
        return;
    _start.range.lead1 = ReadNextInt(source);
    _startBounds[0] = ReadNextDouble(source);
    _startBounds[1] = ReadNextDouble(source);
    _sweep.range.lead1 = ReadNextInt(source);
    _sweepBounds[0] = ReadNextDouble(source);
    _sweepBounds[1] = ReadNextDouble(source);
    if (!source.empty()) {
        for (Block* block : {&_start, &_sweep}) {
            block->range.lead2 = ReadNextInt(source);
            block->range.second = ReadNextDouble(source);
            block->range.first = ReadNextDouble(source);
        }
    } else {
        // The short form has no value range, so the bounds double as one, and a flag of 1 keeps
        // UpdateRanges from asking the channel.
        _start.range.lead2 = 1;
        _start.range.second = _startBounds[0];
        _start.range.first = _startBounds[1];
        _sweep.range.lead2 = 1;
        _sweep.range.second = _sweepBounds[0];
        _sweep.range.first = _sweepBounds[1];
    }
    _reversed = _sweepBounds[0] > _sweepBounds[1];
    for (Block* block : {&_start, &_sweep}) {
        // Fraction reads low and span, which no line here fills directly, so OrderRange has to
        // follow each change of first or second.
        OrderRange(&block->range);
        block->active = block->range.lead1 != 0;
        block->pending = block->active && block->range.lead2 == 0;
    }
    if (_start.active)
        RegisterChannelTexts(context, GetName() + u"S", _start.range.lead1, false);
    if (_sweep.active)
        RegisterChannelTexts(context, GetName() + u"A", _sweep.range.lead1, false);
}

CMimicObject* CMOArcs::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOArcs(page, primitive, context);
}

// Fetches the ranges left to the channels. A channel not found leaves its block pending for the
// next refresh, and force asks again even for a block already served.
void CMOArcs::UpdateRanges(MimicRefreshContext* context, bool force)
{
    for (Block* block : {&_start, &_sweep}) {
        if (force && block->active && block->range.lead2 == 0)
            block->pending = true;
        if (!block->pending)
            continue;
        CMimicChannel* channel = nullptr;
        if (FindChannel(context, channel, static_cast<uint32_t>(block->range.lead1)) == 0)
            continue;
        block->range.second = channel->GetRangeLow();
        block->range.first = channel->GetRangeHigh();
        block->pending = false;
        OrderRange(&block->range);
    }
}

// Maps a value to its share of the range: with 0 to 200, 50 gives 0.25 and 250 is held at 1. NaN
// counts as the low end.
double CMOArcs::Fraction(const Block& block, double value)
{
    const double a = std::min(block.range.first, block.range.second);
    const double b = std::max(block.range.first, block.range.second);
    if (std::isnan(value))
        value = a;
    value = std::clamp(value, a, b);
    // A span of 0 keeps NaN out of the arc's angles.
    if (block.range.span == 0)
        return 0;
    return (value - block.range.low) / block.range.span;
}

// Takes channel values when there is a table, simulated ones when there is none and force is off,
// and a fixed position when force is on.
bool CMOArcs::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr || (!_start.active && !_sweep.active))
        return false;
    LxElement* arc = _primitive->firstElement();
    if (arc == nullptr || arc->graphicClass() != LxElement::kArc)
        return false;
    const bool withTable = context != nullptr && context->channels != nullptr;
    double s = 0;
    double a = 0;
    if (withTable) {
        UpdateRanges(context, force);
        double value = 0;
        if (_start.active) {
            GetChannelDouble(context, _start.range.lead1, value);
            s = Fraction(_start, value);
        }
        if (_sweep.active) {
            GetChannelDouble(context, _sweep.range.lead1, value);
            a = Fraction(_sweep, value);
        }
    } else if (!force) {
        std::array<int32_t, 2> simulated{};
        MakeSimulatedValue(simulated, 20, 10);
        s = Fraction(_start, simulated[0] / 65535.0 * _start.range.span + _start.range.low);
        a = Fraction(_sweep, simulated[1] / 65535.0 * _sweep.range.span + _sweep.range.low);
    } else if (_sweep.active && !_reversed) {
        // Either way an active sweep ends at _sweepBounds[1]: rising bounds reach it with 1,
        // falling ones with 0.
        a = 1;
    }
    double start = _startBounds[0];
    double sweep = _sweepBounds[0];
    if (_start.active)
        start = (_startBounds[1] - _startBounds[0]) * s + _startBounds[0];
    if (_sweep.active) {
        // The sweep grows from the smaller bound to the larger in both cases. Bounds 270 and 0 are
        // reversed, so a of 0.25 gives 67.5 degrees.
        sweep = _reversed ? a * (_sweepBounds[0] - _sweepBounds[1]) + _sweepBounds[1]
                          : a * (_sweepBounds[1] - _sweepBounds[0]) + _sweepBounds[0];
    }
    bool changed = false;
    int32_t sweepUnits = LooxUnits(sweep);
    // A sweep under 2 units, or 1/32 degree, is held at 2, so angle2 is never set to zero or less.
    // With a channel table the arc is hidden as well.
    if (sweepUnits < 2) {
        sweepUnits = 2;
        if (withTable && arc->show() != 0) {
            arc->show(0);
            changed = true;
        }
    } else if (arc->show() == 0) {
        arc->show(1);
        changed = true;
    }
    if (arc->angle2() != sweepUnits) {
        arc->angle2(sweepUnits);
        changed = true;
    }
    if (start < 0)
        start += 360;
    const int32_t startUnits = LooxUnits(start);
    // The new sweep must already be in angle2, which is read back here. Start 45 and sweep 90 give
    // 8640 forward, the arc's end, and 2880 reversed, its start.
    int32_t p = _reversed ? startUnits : arc->angle2() + startUnits;
    p %= 23040;
    // A full turn is 23040 units. The angle is mirrored and shifted by a quarter turn: 8640
    // becomes -2880, and 17280 becomes 11520.
    if (p >= 0 && p <= 11520)
        p = 5760 - p;
    else if (p > 11520)
        p = 28800 - p;
    if (arc->angle1() != p) {
        arc->angle1(p);
        changed = true;
    }
    if (changed)
        arc->execute(0);
    return true;
}
