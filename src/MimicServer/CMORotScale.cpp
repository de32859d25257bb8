/*
 * Turns and resizes a primitive by up to three channel values: angle, width and height. The
 * constructor reads channels, ranges and limits from the data source and remembers the drawn size
 * and centre, from which Refresh works out the new size. Refresh brings values to 0 to 1 through
 * Normalise, sizes, turns and then recentres, on its own centre or on the pivot of a partner.
 * ResolveReferences has to run before a partner is followed, and UpdatePivot after a change of
 * position, so that followers see the current pivot.
 */
#include "MimicServer/CMORotScale.h"

#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/MimicDataSource.h"

#include <algorithm>
#include <cmath>
#include <string>

CMORotScale::CMORotScale()
    : CMimicObject(u"RS")
{}

CMORotScale::CMORotScale(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"RS", page, primitive)
{
    std::u16string source = DataSourceOf(primitive);
    if (!source.empty()) {
        MimicRangeRecord& rotation = _ranges[kRotation];
        MimicRangeRecord& width = _ranges[kWidth];
        MimicRangeRecord& height = _ranges[kHeight];
        // Each scaled quantity names its channel, then its range's low and high ends.
        const auto readChannelAndRange = [&source](MimicRangeRecord& range) {
            range.lead1 = ReadNextInt(source);
            range.second = ReadNextDouble(source);
            range.first = ReadNextDouble(source);
        };
        readChannelAndRange(rotation);
        _angleLow = ReadNextDouble(source);
        _angleHigh = ReadNextDouble(source);
        readChannelAndRange(width);
        // The numerator gets its own statement because C++ does not fix the order in which call
        // arguments are evaluated; two reads in one call could swap the fields.
        const double widthNumerator = ReadNextDouble(source);
        _minWidthScale = Quotient(widthNumerator, ReadNextDouble(source));
        _followPartner = ReadNextInt(source) != 0;
        _partnerNumber = ReadNextInt(source);
        // Sources that end here have no own-range flags, so 1 keeps the ranges just read. A 0
        // makes ReadRanges fetch the channel's range instead.
        rotation.lead2 = width.lead2 = 1;
        if (!source.empty()) {
            rotation.lead2 = ReadNextInt(source);
            width.lead2 = ReadNextInt(source);
        }
        height.lead2 = 1;
        if (!source.empty()) {
            _stored = ReadNextInt(source);
            readChannelAndRange(height);
            const double heightNumerator = ReadNextDouble(source);
            _minHeightScale = Quotient(heightNumerator, ReadNextDouble(source));
            height.lead2 = ReadNextInt(source);
        }
    }
    _rotation = _ranges[kRotation].lead1 != 0;
    _scaling = _ranges[kWidth].lead1 != 0;
    _heightScaling = _ranges[kHeight].lead1 != 0;
    // Absolute mode undoes the previous turn before sizing. A height channel switches it on, and
    // so does a line with an arrow, found below.
    _absolute = _heightScaling;
    for (int i = 0; i < 3; ++i) {
        MimicRangeRecord& range = _ranges[static_cast<std::size_t>(i)];
        if (range.lead1 == 0)
            continue;
        // The suffixes #0, #1 and #2 keep the registrations of the three channels apart under one
        // object name.
        const std::string key = "#" + std::to_string(i);
        RegisterChannelTexts(context, GetName() + std::u16string(key.begin(), key.end()), range.lead1, false);
        OrderRange(&range);
        _rangePending[static_cast<std::size_t>(i)] = range.lead2 == 0;
    }
    if (primitive == nullptr)
        return;
    for (LxElement* element = primitive->firstElement(); element != nullptr;
         element = primitive->nextElement(element)) {
        if (element->graphicClass() == LxElement::kLine && element->lineArrow() != 0)
            _absolute = true;
    }
    // Later sizes are multiples of these, not of the current size, so repeated scaling does not
    // add up.
    _baseHeight = primitive->height();
    _baseWidth = primitive->width();
    GetCenter(_centerX, _centerY);
    UpdatePivot();
}

CMimicObject* CMORotScale::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMORotScale(page, primitive, context);
}

double CMORotScale::Quotient(double numerator, double denominator)
{
    // A missing or unusable limit becomes 0, which sets no lower bound on the scale. 1 over 4
    // gives 0.25, so a value of 0.1 is still drawn at a quarter.
    if (numerator == 0 || denominator == 0 || !std::isfinite(numerator) || !std::isfinite(denominator))
        return 0;
    return numerator / denominator;
}

double CMORotScale::ReduceAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // fmod keeps the sign, so one correction by 360 brings the result above -180 and up to 180:
    // 270 becomes -90, and -180 becomes 180.
    double angle = std::fmod(degrees, 360.0);
    if (angle > 180)
        angle -= 360;
    else if (angle <= -180)
        angle += 360;
    return angle;
}

double CMORotScale::Normalise(const MimicRangeRecord& range, double value)
{
    const double low = std::min(range.first, range.second);
    const double high = std::max(range.first, range.second);
    // NaN would pass through clamp, so it is replaced by the low end first. With ends 0 and 100,
    // low 0 and span 100, a value of 25 gives 0.25 and 140 gives 1.
    if (std::isnan(value))
        value = low;
    value = std::clamp(value, low, high);
    // A span of 0 keeps NaN out of the angle and the size.
    return range.span != 0 ? (value - range.low) / range.span : 0;
}

void CMORotScale::ResolveReferences()
{
    // Cleared first, so a partner that no longer matches is not kept. The first other object of
    // this type with the number wins.
    _partner = nullptr;
    if (!_followPartner || _page == nullptr)
        return;
    for (CMimicObject* object = _page->GetFirstObject(); object != nullptr; object = _page->GetNextObject()) {
        auto* other = dynamic_cast<CMORotScale*>(object);
        if (other != nullptr && other != this && ObjectNumberOf(other->GetName()) == _partnerNumber) {
            _partner = other;
            return;
        }
    }
}

void CMORotScale::ReadRanges(MimicRefreshContext* context, bool force)
{
    for (std::size_t i = 0; i < _ranges.size(); ++i) {
        MimicRangeRecord& range = _ranges[i];
        if (range.lead1 == 0)
            continue;
        // A forced refresh asks for the channel's range again. A channel that is not found stays
        // pending and is retried on the next refresh, with the old range in use until then.
        if (force && range.lead2 == 0)
            _rangePending[i] = true;
        if (!_rangePending[i])
            continue;
        CMimicChannel* channel = nullptr;
        if (FindChannel(context, channel, static_cast<uint32_t>(range.lead1)) == 0)
            continue;
        range.first = channel->GetRangeHigh();
        range.second = channel->GetRangeLow();
        OrderRange(&range);
        _rangePending[i] = false;
    }
}

void CMORotScale::Turn(double degrees)
{
    LxPrimitive* const primitives[] = {_primitive};
    LxRotatePrimitives(primitives, 1, degrees, 0, 0, 0);
    _turns.push_back(degrees);
}

bool CMORotScale::Refresh(MimicRefreshContext* context, bool force)
{
    // A height channel on its own is not enough; height is applied as part of width scaling.
    if (_primitive == nullptr || (!_rotation && !_scaling))
        return false;
    _turns.clear();
    const bool live = context != nullptr && context->channels != nullptr;
    double angle = 0;
    double widthValue = 1;
    double heightValue = 1;
    if (live) {
        ReadRanges(context, force);
        double value = 0;
        GetChannelDouble(context, _ranges[kRotation].lead1, value);
        angle = (_angleHigh - _angleLow) * Normalise(_ranges[kRotation], value) + _angleLow;
        GetChannelDouble(context, _ranges[kWidth].lead1, value);
        widthValue = Normalise(_ranges[kWidth], value);
        GetChannelDouble(context, _ranges[kHeight].lead1, value);
        heightValue = Normalise(_ranges[kHeight], value);
    } else if (!force) {
        // Without channels the drawing is animated by simulated values, while a forced refresh
        // keeps angle 0 and scale 1. A raw 13107 is 0.2 of the range, so angles from 0 to 90 give
        // 18. Angle and width share the first value.
        std::array<int32_t, 2> simulated{};
        MakeSimulatedValue(simulated, 20, 10);
        auto simulate = [](const MimicRangeRecord& range, int32_t raw) {
            return Normalise(range, raw / 65535.0 * range.span + range.low);
        };
        angle = (_angleHigh - _angleLow) * simulate(_ranges[kRotation], simulated[0]) + _angleLow;
        widthValue = simulate(_ranges[kWidth], simulated[0]);
        heightValue = simulate(_ranges[kHeight], simulated[1]);
    }

    if (_rotation) {
        if (_absolute) {
            // Turned back to upright before setSize, which works on the unturned width and height;
            // the new angle is applied after sizing.
            Turn(-_angle);
            _angle = ReduceAngle(angle);
        } else {
            // Changes below a hundredth of a degree cause no turn: 12.341 and 12.349 both give
            // 1234. The clamp keeps the cast within int32_t, as converting a larger double is
            // undefined.
            const double hundredths = std::trunc(angle * 100);
            const int32_t truncated
                = std::isfinite(hundredths) ? static_cast<int32_t>(std::clamp(hundredths, -2e9, 2e9)) : 0;
            if (truncated != _lastAngle) {
                _lastAngle = truncated;
                _angle = ReduceAngle(angle);
            }
        }
    }

    // While hidden, the last scales are not updated either, so a change made meanwhile is applied
    // once the primitive is shown.
    if (_scaling && _primitive->shown() != 0) {
        const double widthScale = std::max(widthValue, _minWidthScale);
        if (_heightScaling) {
            const double heightScale = std::max(heightValue, _minHeightScale);
            if (force || widthScale != _lastWidthScale || heightScale != _lastHeightScale)
                _primitive->setSize(std::max(2.0, _baseWidth * widthScale), std::max(2.0, _baseHeight * heightScale));
            _lastHeightScale = heightScale;
        } else if (force || widthScale != _lastWidthScale) {
            // Without a height channel the width scale drives both sides and keeps the
            // proportions. The floor of 2 stops a side from collapsing: 40 at 0.25 gives 10, 4 at
            // 0.25 gives 2.
            _primitive->setSize(std::max(2.0, _baseWidth * widthScale), std::max(2.0, _baseHeight * widthScale));
        }
        _lastWidthScale = widthScale;
    }

    if (_rotation) {
        if (_absolute) {
            Turn(_angle);
        } else if (force || _lastAngle != _lastAppliedAngle) {
            // Turns by the difference from what is already applied: from 1000 to 1234 is 2.34
            // degrees. Subtracting as double avoids int32_t overflow between two extreme angles.
            Turn((static_cast<double>(_lastAngle) - _lastAppliedAngle) / 100);
            _lastAppliedAngle = _lastAngle;
        }
    }

    double x = _centerX;
    double y = _centerY;
    if (_followPartner && _partner != nullptr && (live || !force)) {
        x = _partner->PivotX();
        y = _partner->PivotY();
    }
    // The base method is called directly, because this class's CenterAt would store the partner's
    // pivot as the object's own centre.
    CMimicObject::CenterAt(&x, &y);
    UpdatePivot();
    if (LxElement* first = _primitive->firstElement())
        first->execute(0);
    return true;
}

void CMORotScale::CenterAt(const double* x, const double* y)
{
    if (x == nullptr || y == nullptr)
        return;
    // Kept so that the next Refresh recentres here instead of on the earlier position.
    _centerX = *x;
    _centerY = *y;
    CMimicObject::CenterAt(x, y);
    UpdatePivot();
}

void CMORotScale::UpdateVisibility(const MimicRect&) {}

void CMORotScale::UpdatePivot()
{
    if (_primitive == nullptr)
        return;
    const LxElement* first = _primitive->firstElement();
    const LxElement* second = first != nullptr ? _primitive->nextElement(first) : nullptr;
    // With fewer than two elements the pivot stays as it was.
    if (second == nullptr)
        return;
    int quadrant = 1;
    if (_angle > 90 && _angle <= 180)
        quadrant = 2;
    else if (_angle >= -180 && _angle <= -90)
        quadrant = 3;
    else if (_angle > -90 && _angle < 0)
        quadrant = 4;
    // The pivot is a corner of the second element's box, picked by the angle's quadrant: 120
    // degrees is quadrant 2 and takes the right edge and the bottom, -45 is quadrant 4 and takes
    // the left edge and the top.
    _pivotX = _primitive->x() + second->rx() + (quadrant == 1 || quadrant == 2 ? second->rwidth() : 0);
    _pivotY = _primitive->y() + second->ry() + (quadrant == 2 || quadrant == 3 ? second->rheight() : 0);
}
