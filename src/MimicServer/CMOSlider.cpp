/*
 * Draws a channel's value as a filled bar of changing length and lets an operator drag that bar to
 * write a new value. Refresh first runs SetUp until the range is known, then reads the channel and
 * passes its value to Draw, which places the bar, its text and its marker. On a writable slider
 * the interactor turns pointer events into OnButtonDown, Drag and OnButtonUp; Drag changes only
 * the picture and _dragValue, and the release does the writing. While _dragging is set, Refresh
 * leaves the bar alone. The two sliders differ only in code and axis.
 */
#include "MimicServer/CMOSlider.h"

#include "Loox/LxChart.h"
#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/MimicDataSource.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

// Hands a press, the motion after it and its release to the slider.
class CMOSliderInteractor : public LxSimpleInteractor {
public:
    CMOSliderInteractor(LxGraph* graph, LxSimpleContainer* area, CMOSlider& slider, bool vertical)
        : LxSimpleInteractor(graph, area)
        , _slider(slider)
        , _vertical(vertical)
    {}
    // Positions are rounded to the nearest pixel, and types other than 0, 1 and 3 are ignored. A
    // press needs both coordinates for its hit test; a motion passes just the one along the
    // slider's axis.
    void event(int type, int, double x, double y, int) override
    {
        const auto ix = static_cast<int32_t>(std::lround(x));
        const auto iy = static_cast<int32_t>(std::lround(y));
        if (type == 0)
            _slider.OnButtonDown(ix, iy);
        else if (type == 1)
            _slider.OnButtonUp(ix, iy);
        else if (type == 3)
            _slider.Drag(_vertical ? iy : ix);
    }

private:
    CMOSlider& _slider;
    bool _vertical;
};

namespace {

constexpr int32_t kOwnRange = 1;
constexpr int32_t kPlainValue = 2;
constexpr int32_t kOwnColors = 4;
constexpr double kMinLength = 0.1;
constexpr int kMaxWidthOrPrecision = 15;
constexpr std::size_t kMaxText = 128;
constexpr std::size_t kComparedText = 64;

bool IsBar(const LxElement* element) { return element->fillStyle() > 0; }

// Literal text, "%%" and one floating conversion with flags, width and
// precision of at most 15.
bool IsOneDoubleFormat(const std::string& format)
{
    // The format comes from the page and is handed to snprintf with a single double, so a second
    // conversion, a "%d", a "%s" or a "*" width would read an argument that is missing or of
    // another type. "%05.1f m" passes with one conversion, "100 %%" fails with none.
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (++i >= format.size())
            return false;
        if (format[i] == '%')
            continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]) != nullptr)
            ++i;
        int width = 0;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])) != 0) {
            width = width * 10 + (format[i] - '0');
            // Checked digit by digit, so a long run of digits stops at the first value above 15
            // and cannot overflow the int.
            if (width > kMaxWidthOrPrecision)
                return false;
            ++i;
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            int precision = 0;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])) != 0) {
                precision = precision * 10 + (format[i] - '0');
                if (precision > kMaxWidthOrPrecision)
                    return false;
                ++i;
            }
        }
        if (i < format.size() && format[i] == 'l')
            ++i;
        if (i >= format.size() || std::strchr("eEfFgGaA", format[i]) == nullptr)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

std::string FormatSliderValue(const std::string& format, double value)
{
    const char* checked = IsOneDoubleFormat(format) ? format.c_str() : "%g";
    char text[kMaxText];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::snprintf(text, sizeof text, checked, value);
#pragma GCC diagnostic pop
    return written < 0 ? std::string() : std::string(text);
}

// ------------------------------------------------------------------ slider

CMOSlider::CMOSlider(std::u16string_view code, bool vertical)
    : CMimicObject(code)
    , _vertical(vertical)
{}

CMOSlider::CMOSlider(std::u16string_view code, bool vertical, CMimic* page, LxPrimitive* primitive,
                     MimicRefreshContext* context)
    : CMimicObject(code, page, primitive)
    , _vertical(vertical)
{
    // The fields are consumed from the front of the string, so the order of these reads is the
    // page's format; moving one shifts the meaning of those after it.
    std::u16string source = DataSourceOf(primitive);
    if (!source.empty()) {
        _flags = ReadNextInt(source);
        _channel = ReadNextInt(source);
        _lowLimit = ReadNextDouble(source);
        _highLimit = ReadNextDouble(source);
        _writable = ReadNextInt(source);
        _lowColor = static_cast<uint32_t>(ReadNextInt(source)) & 0xFFFFFFu;
        _highColor = static_cast<uint32_t>(ReadNextInt(source)) & 0xFFFFFFu;
        _direction = ReadNextInt(source);
    }
    // The normal colour is the one the page drew the first element with. Without kOwnColors both
    // limit colours fall back to it, so the bar keeps one colour whatever the value; the copies in
    // _pageColors are taken after that step and carry the same fallback.
    if (primitive != nullptr && primitive->firstElement() != nullptr)
        _normalColor = primitive->firstElement()->background() & 0xFFFFFFu;
    if ((_flags & kOwnColors) == 0) {
        _lowColor = _normalColor;
        _highColor = _normalColor;
    }
    _pageColors[0] = _normalColor;
    _pageColors[1] = _lowColor;
    _pageColors[2] = _highColor;
    if (primitive != nullptr) {
        if (auto* dynamic = dynamic_cast<LxColorDynamic*>(primitive->dynamic())) {
            _rangeLow = static_cast<float>(dynamic->userMinimum());
            _rangeHigh = static_cast<float>(dynamic->userMaximum());
        }
    }
    RegisterChannelTexts(context, GetName(), _channel, false);
}

CMOSlider::~CMOSlider()
{
    // Dropped in the destructor's body, while the hold and the facade still exist, because the
    // interactor can call back into the slider. It goes before the area it was built on.
    _interactor.reset();
    _area.reset();
}

LxElement* CMOSlider::Bar() const
{
    if (_primitive == nullptr)
        return nullptr;
    for (LxElement* element = _primitive->firstElement(); element != nullptr;
         element = _primitive->nextElement(element)) {
        if (IsBar(element))
            return element;
    }
    return nullptr;
}

double CMOSlider::Position(const LxElement* element) const { return _vertical ? element->ry() : element->rx(); }

double CMOSlider::Length(const LxElement* element) const { return _vertical ? element->rheight() : element->rwidth(); }

void CMOSlider::SetPosition(LxElement* element, double value) const
{
    if (_vertical)
        element->ry(value);
    else
        element->rx(value);
}

void CMOSlider::SetLength(LxElement* element, double value) const
{
    if (_vertical)
        element->rheight(value);
    else
        element->rwidth(value);
}

// False means not ready yet: _setUp stays clear and Refresh tries again on its next pass. A slider
// without a bar still counts as set up, so its texts are drawn, but it gets no interactor.
bool CMOSlider::SetUp(MimicRefreshContext* context)
{
    if (_channel < 1)
        return false;
    if ((_flags & kOwnRange) == 0) {
        CMimicChannel* channel = nullptr;
        if (FindChannel(context, channel, static_cast<uint32_t>(_channel)) == 0 || !channel->HasConfiguration())
            return false;
        _rangeLow = channel->GetRangeLow();
        _rangeHigh = channel->GetRangeHigh();
    }
    _setUp = true;
    LxElement* bar = Bar();
    if (bar == nullptr)
        return true;
    // Measured here, ahead of the first Draw, since Draw shortens the bar and its original length
    // could not be read back afterwards.
    _full = Length(bar);
    if (_writable != 0 && Page() != nullptr && Page()->Graph() != nullptr) {
        LxGraph* graph = Page()->Graph();
        const LxBox box{std::trunc(_primitive->x()), std::trunc(_primitive->y()), std::trunc(_primitive->width()),
                        std::trunc(_primitive->height())};
        _area = std::make_unique<LxSimpleContainer>(graph, box, false);
        _interactor = std::make_unique<CMOSliderInteractor>(graph, _area.get(), *this, _vertical);
        _interactor->activate(1);
        _interactor->resizeOption(0);
    }
    return true;
}

bool CMOSlider::Refresh(MimicRefreshContext* context, bool)
{
    if (_primitive == nullptr || context == nullptr || context->channels == nullptr)
        return false;
    // _flags is masked only after SetUp has succeeded; earlier, a slider still waiting for its
    // channel would lose kOwnRange and take the channel's range instead.
    if (!_setUp && !SetUp(context))
        return true;
    if (_dragging)
        return true;
    // Own range and own colours are taken once; their effect stays.
    _flags &= kPlainValue;
    CMimicChannel* channel = nullptr;
    // Until the channel's value has come the bar shows nothing read, and a
    // press cannot write it back.
    if (FindChannel(context, channel, static_cast<uint32_t>(_channel)) == 0 || !channel->HasValue()
        || ((_flags & kPlainValue) == 0 && !channel->HasConfiguration())) {
        _valueShown = false;
        return true;
    }
    if ((_flags & kPlainValue) == 0) {
        // Limit type 0 puts the limits one unit outside the range: for 0 to 100 they are -1 and
        // 101, so a value within the range keeps the normal colour.
        if (channel->GetLimitType() == 0) {
            _highLimit = _rangeHigh + 1.0;
            _lowLimit = _rangeLow - 1.0;
        } else {
            _lowLimit = channel->GetFirstLimit();
            _highLimit = channel->GetSecondLimit();
        }
    }
    const double value = channel->GetValue();
    Draw(value);
    _valueShown = true;
    // A press released without any motion writes _dragValue, so it has to hold the shown value
    // already.
    if (_writable != 0)
        _dragValue = value;
    return true;
}

void CMOSlider::Draw(double value)
{
    if (_primitive == nullptr)
        return;
    double start = 0;
    std::string format;
    if (auto* dynamic = dynamic_cast<LxColorDynamic*>(_primitive->dynamic()))
        format = dynamic->textFormat();
    for (LxElement* element = _primitive->firstElement(); element != nullptr;
         element = _primitive->nextElement(element)) {
        if (IsBar(element)) {
            const double span = _rangeHigh - _rangeLow;
            // Equal range ends would give infinities or NaN.
            double length = span != 0 ? (value - _rangeLow) * _full / span : 0;
            if (!std::isfinite(length))
                length = 0;
            // With _direction at 0 or below the far end stays put and the near end moves. For a
            // full length of 200 and a range of 0 to 100, value 25 gives length 50; a bar at 0
            // with length 200 then goes to position 150, and value 75 next gives 150 + 50 - 150 =
            // 50.
            const double current = Position(element);
            double position = current + Length(element) - length;
            if (position <= 0) {
                position = 0;
                if (_direction <= 0)
                    length = _full;
            } else if (position > _full - kMinLength) {
                length = 0;
            }
            if (length <= kMinLength) {
                length = kMinLength;
                position = _full - kMinLength;
            } else {
                length = std::min(_full, length);
            }
            if (_direction <= 0) {
                if (current != position)
                    SetPosition(element, position);
            } else {
                // With a direction above 0 the near end is fixed and just the length changes, so
                // the position worked out above is dropped.
                position = current;
            }
            if (Length(element) != length)
                SetLength(element, length);
            // Polygons and lines are moved to this position, so they have to follow the bar in the
            // element list; one visited earlier gets the initial 0.
            start = position;
            const uint32_t color = value <= _lowLimit ? _lowColor : value >= _highLimit ? _highColor : _normalColor;
            if (element->background() != color)
                element->background(color);
        } else if (element->graphicClass() == LxElement::kText) {
            const std::string text = FormatSliderValue(format, value);
            if (std::strncmp(element->string(), text.c_str(), kComparedText) != 0)
                element->string(text.c_str());
        } else if (element->graphicClass() == LxElement::kPolygon || element->graphicClass() == LxElement::kLine) {
            if (Position(element) != start)
                SetPosition(element, start);
        }
    }
}

bool CMOSlider::OnButtonDown(int32_t x, int32_t y)
{
    _dragging = false;
    _hold.Drop();
    // Before the range is read the bar cannot follow the pointer, and the
    // release would write a value it never showed.
    if (_writable == 0 || !_setUp || !_valueShown || Page() == nullptr)
        return false;
    LxPrimitive* hit = Page()->FindPrimitiveAt(GetName(), x, y);
    if (hit != _primitive || !_facade.CheckMimicControlAccess(1))
        return false;
    _dragging = true;
    _last = ToPageUnits(_vertical ? y : x);
    if (Drawing::Application != nullptr)
        _hold = Drawing::Application->GetHeldControls().Take([this] { EndDragUnwritten(); });
    return true;
}

double CMOSlider::ToPageUnits(int32_t pixels) const
{
    const double zoom = Page() != nullptr ? Page()->GetZoom() : 1.0;
    // At zoom 2, pixel 300 is page unit 150. A zoom of 0.001 or less is not divided by, and the
    // pixels pass unchanged.
    return zoom > 0.001 ? pixels / zoom : pixels;
}

void CMOSlider::Drag(int32_t pixels)
{
    // The pointer comes in window pixels; the bar's length is in page units.
    const double at = ToPageUnits(pixels);
    LxElement* bar = Bar();
    if (_dragging && bar != nullptr && _full > 0) {
        // Moving towards the fixed end shortens the bar. With a full length of 200, range 0 to
        // 100, _direction 0 and length 50, a pointer going from 150 to 130 gives d = -20, length
        // 70 and value 35, which is Draw's calculation reversed.
        const double d = _direction >= 1 ? _last - at : at - _last;
        const double length = std::clamp(Length(bar) - d, kMinLength, _full);
        _dragValue = (_rangeHigh - _rangeLow) / _full * length + _rangeLow;
        Draw(_dragValue);
        if (Page() != nullptr && Page()->Graph() != nullptr)
            Page()->Graph()->refresh();
    }
    _last = at;
}

bool CMOSlider::OnButtonUp(int32_t, int32_t)
{
    // _dragging is checked so that a release without an accepted press, or after EndDragUnwritten,
    // writes nothing.
    if (_writable != 0 && _dragging)
        _facade.WriteChannelValue(_channel, &_dragValue);
    _dragging = false;
    _hold.Drop();
    _last = 0;
    return true;
}

void CMOSlider::EndDragUnwritten()
{
    _dragging = false;
    _hold.Drop();
    _last = 0;
}

bool CMOSlider::ApplyColorScheme()
{
    // Mapped from the page's own colours, not from the current ones, so repeated scheme changes do
    // not add up. The new colours reach the bar at the next Draw.
    _normalColor = _facade.GetSchemeColor(_pageColors[0]) & 0xFFFFFFu;
    _lowColor = _facade.GetSchemeColor(_pageColors[1]) & 0xFFFFFFu;
    _highColor = _facade.GetSchemeColor(_pageColors[2]) & 0xFFFFFFu;
    return true;
}

// --------------------------------------------------------------- the two

CMOHorizontalSlider::CMOHorizontalSlider()
    : CMOSlider(u"HS", false)
{}

CMOHorizontalSlider::CMOHorizontalSlider(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMOSlider(u"HS", false, page, primitive, context)
{}

CMimicObject* CMOHorizontalSlider::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context,
                                          CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOHorizontalSlider(page, primitive, context);
}

CMOVerticalSlider::CMOVerticalSlider()
    : CMOSlider(u"VS", true)
{}

CMOVerticalSlider::CMOVerticalSlider(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context)
    : CMOSlider(u"VS", true, page, primitive, context)
{}

CMimicObject* CMOVerticalSlider::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOVerticalSlider(page, primitive, context);
}
