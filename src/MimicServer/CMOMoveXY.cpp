/*
 * Moves or rotates a primitive according to channel values. The constructor reads the two axis
 * ranges, the pivot and an optional number to show; Refresh obtains the axis values from channels,
 * from a simulation or from the range itself, and passes them to either Rotate or Move. Both rely
 * on Scale, which needs ranges already prepared by OrderRange. The offsets of the last move are
 * kept, because another object that names this one as its pivot shifts by them. Dynamic lines
 * attached to the object are deleted with it.
 */
#include "MimicServer/CMOMoveXY.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMODynamicLine.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/MimicDataSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

CMOMoveXY::CMOMoveXY()
    : CMimicObject(u"MV")
{}

CMOMoveXY::CMOMoveXY(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMimicObject(u"MV", page, primitive)
{
    std::u16string source = DataSourceOf(primitive);
    // Without a data source the fields keep their defaults and no channel is registered.
    if (source.empty())
        return;
    std::u16string ignored;
    _mode = ReadNextInt(source);
    // Two numbers are read only to step over them.
    ReadNextInt(source);
    ReadNextInt(source);
    _x.lead1 = ReadNextInt(source);
    _y.lead1 = ReadNextInt(source);
    _rotationSpan = ReadNextDouble(source);
    _ownRange = ReadNextInt(source);
    _x.lead2 = _y.lead2 = _ownRange;
    // The second bound comes before the first in the source. Refresh fills them the same way
    // round, with the channel's low range in second and its high range in first.
    _x.second = ReadNextDouble(source);
    _x.first = ReadNextDouble(source);
    _y.second = ReadNextDouble(source);
    _y.first = ReadNextDouble(source);
    _pivotX = ReadNextDouble(source);
    _pivotY = ReadNextDouble(source);
    ReadNextField(_pivotKind, source);
    _angle = ReadNextDouble(source);
    ReadNextField(_pivotName, source);
    // The fields for the shown number are optional; a source that ends earlier leaves them at
    // their defaults.
    if (!source.empty()) {
        _zFlag = ReadNextInt(source);
        _zChannel = ReadNextInt(source);
        _zDecimals = ReadNextInt(source);
    }
    // Has to run again whenever first or second changes, as Refresh does, because Scale also uses
    // the block's low, span and direction.
    OrderRange(&_x);
    OrderRange(&_y);
    if (primitive != nullptr) {
        const LxElement* first = primitive->firstElement();
        const LxElement* second = first != nullptr ? primitive->nextElement(first) : nullptr;
        // Horizontal gap between the first two elements, which Move takes off the new x: 40 and 25
        // give 15.
        if (second != nullptr)
            _distance = static_cast<int32_t>(std::trunc(first->rx() - second->rx()));
        if (_zFlag != 0 && _zChannel != 0) {
            for (LxElement* element = primitive->firstElement(); element != nullptr;
                 element = primitive->nextElement(element)) {
                // The first visible text element receives the number; hidden ones are passed over.
                if (element->graphicClass() == LxElement::kText && element->show() != 0) {
                    _zText = element;
                    break;
                }
            }
        }
    }
    if (_x.lead1 != 0)
        RegisterChannelTexts(context, GetName() + u"X", _x.lead1, false);
    if (_y.lead1 != 0)
        RegisterChannelTexts(context, GetName() + u"Y", _y.lead1, false);
    if (_zFlag != 0 && _zChannel != 0)
        RegisterChannelTexts(context, GetName() + u"Z", _zChannel, false);
}

CMOMoveXY::~CMOMoveXY()
{
    if (IsPrototype() || _page == nullptr)
        return;
    // Lines that end here would draw to an object that is gone.
    const std::u16string name = GetName();
    // Lines are collected first and removed afterwards, because the page itself keeps the place of
    // the walk and a removal in the middle could upset it.
    std::vector<CMimicObject*> doomed;
    for (CMimicObject* object = _page->GetFirstObject(); object != nullptr; object = _page->GetNextObject()) {
        auto* line = dynamic_cast<CMODynamicLine*>(object);
        if (line != nullptr && (line->NamesEnd(name) || line->IsClosing() != 0))
            doomed.push_back(line);
    }
    for (CMimicObject* line : doomed) {
        // Removed from the page before the delete, so the page does not keep a pointer to a dead
        // line.
        _page->Remove(line);
        delete line;
    }
}

CMimicObject* CMOMoveXY::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOMoveXY(page, primitive, context);
}

// Maps a value within the block's range to an offset from 0 to room. With a range of 0 to 200 and
// a room of 100, the value 50 gives 25, or 75 when direction is set.
double CMOMoveXY::Scale(const MimicRangeRecord& block, double value, double room) const
{
    // The bounds may come in either order, while clamp requires the lower one first.
    const double a = std::min(block.first, block.second);
    const double b = std::max(block.first, block.second);
    // Clamp would let NaN through, so it is treated as the lower bound.
    if (std::isnan(value))
        value = a;
    value = std::clamp(value, a, b);
    // A span of 0 keeps NaN out of the geometry.
    const double offset = block.span != 0 ? (value - block.low) * room / block.span : 0;
    return block.direction != 0 ? room - offset : offset;
}

std::string CMOMoveXY::FormatZ(double value, int32_t decimals)
{
    if (decimals > 0)
        return FormatFixed(value, std::min(decimals, kMaxDecimals));
    // Without decimals the number is cut, not rounded: 7.9 shows 7 and -7.9 shows -7. Values
    // beyond the 32-bit range stop at its limits, and NaN or infinity shows 0, since the cast
    // would otherwise be undefined.
    const double whole = std::trunc(value);
    const int32_t shown
        = std::isfinite(whole) ? static_cast<int32_t>(std::clamp(whole, -2147483648.0, 2147483647.0)) : 0;
    return std::to_string(shown);
}

void CMOMoveXY::Rotate(double x)
{
    LxPrimitive* primitive = _primitive;
    double px = 0;
    double py = 0;
    int usePivot = 0;
    const bool namesMove = _pivotName.find(u"MV") != std::u16string::npos;
    if (_pivotKind.find(u"SP") != std::u16string::npos && namesMove) {
        // The configured pivot is used only until CenterAt has been called; after that the
        // rotation runs without an explicit pivot.
        if (!_centred) {
            px = _pivotX;
            py = _pivotY;
            usePivot = 1;
        }
    } else if (_pivotKind.find(u"DP") != std::u16string::npos && namesMove) {
        LxGraph* graph = primitive->graph();
        // Leaves _angle as it was, so the turn skipped here is included in the next one that
        // succeeds.
        if (graph == nullptr || graph->getPrimitiveFromName(ToLooxText(_pivotName).c_str()) == nullptr)
            return;
        auto* other = _page != nullptr ? dynamic_cast<CMOMoveXY*>(_page->FindObjectByName(_pivotName)) : nullptr;
        // The pivot's offsets are its last step: this one takes the same.
        if (other != nullptr)
            primitive->position(_startX + other->LastOffsetX(), _startY + other->LastOffsetY(), 0);
    }
    const double angle = Scale(_x, x, _rotationSpan);
    LxPrimitive* const primitives[] = {primitive};
    // The call gets the difference from the last angle, so going from 30 to 45 turns by 15. Saving
    // the angle afterwards is what keeps the turns from adding up.
    LxRotatePrimitives(primitives, 1, angle - _angle, px, py, usePivot);
    _angle = angle;
}

void CMOMoveXY::Move(double x, double y, bool force, bool withTable)
{
    LxElement* box = _primitive->elementNamed("BOX");
    LxElement* data = _primitive->elementNamed("DATA");
    if (_primitive->dynamic() == nullptr || box == nullptr || data == nullptr)
        return;
    double dx = 0;
    double dy = 0;
    double newX = data->rx();
    double newY = data->ry();
    const bool movesX = (_mode & kMoveX) != 0;
    const bool movesY = (_mode & kMoveY) != 0;
    if (movesX) {
        // The free travel of DATA inside BOX: widths of 100 and 20 leave 80, so full scale brings
        // DATA to the far edge and not beyond it.
        const double room = box->rwidth() - data->rwidth();
        dx = Scale(_x, x, room);
        const int32_t boxX = static_cast<int32_t>(std::trunc(box->rx()));
        if (box->rx() < -5 && _distance != boxX && _distance != -boxX)
            dx = -dx;
        // Turns the target into a step from the present position: a target of 60 with DATA at 45
        // is a step of 15.
        dx -= data->rx();
        // The element gap is left out only on a forced pass without channels.
        newX = data->rx() + std::trunc(dx) - (force && !withTable ? 0 : _distance);
    }
    if (movesY) {
        const double room = box->rheight() - data->rheight();
        dy = Scale(_y, y, room);
        if (box->ry() < -5)
            dy = -dy;
        dy -= data->ry();
        newY = data->ry() + std::trunc(dy);
    }
    data->rx(newX);
    data->ry(newY);
    bool after = false;
    for (LxElement* element = _primitive->firstElement(); element != nullptr;
         element = _primitive->nextElement(element)) {
        // Elements that follow DATA in the primitive's order ride along by the same whole step;
        // those before it stay. The flag is set after this test, so DATA itself is not moved
        // twice.
        if (after)
            element->moveBy(movesX ? std::trunc(dx) : 0, movesY ? std::trunc(dy) : 0);
        if (element == data)
            after = true;
    }
    // Steps are stored before truncation, and an axis that does not move stores 0.
    _lastX = dx;
    _lastY = dy;
}

bool CMOMoveXY::Refresh(MimicRefreshContext* context, bool force)
{
    if (_primitive == nullptr)
        return false;
    // Taken before anything moves: Rotate adds a pivot's offsets to this position, and the end of
    // this method may return to it.
    _startX = _primitive->x();
    _startY = _primitive->y();
    const bool withTable = context != nullptr && context->channels != nullptr;
    double x = 0;
    double y = 0;
    double z = 0;
    if (withTable) {
        GetChannelDouble(context, _x.lead1, x);
        GetChannelDouble(context, _y.lead1, y);
        if (_zFlag != 0 && _zChannel != 0)
            GetChannelDouble(context, _zChannel, z);
        // Without an own range the limits come from the channels, once and again on each forced
        // pass. Until both channels are found _ranged stays false, so the lookup is repeated.
        if (_ownRange == 0 && (!_ranged || force)) {
            CMimicChannel* channelX = nullptr;
            CMimicChannel* channelY = nullptr;
            if (FindChannel(context, channelX, static_cast<uint32_t>(_x.lead1)) != 0
                && FindChannel(context, channelY, static_cast<uint32_t>(_y.lead1)) != 0) {
                _x.second = channelX->GetRangeLow();
                _x.first = channelX->GetRangeHigh();
                _y.second = channelY->GetRangeLow();
                _y.first = channelY->GetRangeHigh();
                OrderRange(&_x);
                OrderRange(&_y);
                _ranged = true;
            }
        }
    } else if (!force) {
        std::array<int32_t, 2> simulated{};
        MakeSimulatedValue(simulated, 20, 10);
        // The simulated number is used as a fraction of 65535: 13107 is a fifth, so low 10 and
        // span 50 give 20.
        x = simulated[0] / 65535.0 * _x.span + _x.low;
        y = simulated[1] / 65535.0 * _y.span + _y.low;
    } else {
        // A forced pass without channels uses the second bound of each axis instead of a simulated
        // value.
        x = _x.second;
        y = _y.second;
    }

    if ((_mode & kRotate) != 0)
        Rotate(x);
    else
        Move(x, y, force, withTable);

    // A forced pass that leaves the primitive at a negative coordinate puts it back where it
    // started.
    if (force && (_primitive->x() < 0 || _primitive->y() < 0))
        _primitive->position(_startX, _startY, 0);

    if (withTable && _zText != nullptr)
        _zText->string(FormatZ(z, _zDecimals).c_str());
    return true;
}

// Records the given point as the last offsets, which objects pivoting on this one then follow, and
// turns off the configured pivot in Rotate. If either pointer is null, nothing changes.
void CMOMoveXY::CenterAt(const double* x, const double* y)
{
    if (x == nullptr || y == nullptr)
        return;
    _lastX = *x;
    _lastY = *y;
    _centred = true;
    CMimicObject::CenterAt(x, y);
}
