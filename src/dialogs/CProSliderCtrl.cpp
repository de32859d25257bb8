/*
 * Draws and drives a horizontal QSlider that keeps two positions: the slider's own value places
 * the thumb, while _progress against _progressMaximum sizes the fill. A drag moves only the thumb
 * here, so whoever listens to sliderMoved sets the progress. Channel and thumb geometry come from
 * the widget style and are shared by painting, hit tests and PositionAt. The input handlers test
 * _locked before QSlider sees the event; setValue and SetProgress called from code still work
 * while locked.
 */
#include "dialogs/CProSliderCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <qdrawutil.h>

#include <algorithm>

namespace {

int Lighter(int component, int step) { return std::min(255, component + step); }

// A component from 246 up stays as it is, so the sum cannot pass 255: 245 becomes 255, 246 stays
// 246.
int LighterBelow246(int component) { return component < 246 ? component + 10 : component; }

} // namespace

CProSliderCtrl::CProSliderCtrl(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setMouseTracking(true);
    setTickPosition(QSlider::NoTicks);
}

QColor CProSliderCtrl::SetBackgroundColor(QColor color)
{
    // The swap leaves the old colour in the parameter, so the caller gets back what it replaced.
    std::swap(_backgroundColor, color);
    update();
    return color;
}

QColor CProSliderCtrl::SetFillColor(QColor color)
{
    std::swap(_fillColor, color);
    update();
    return color;
}

QColor CProSliderCtrl::SetThumbColor(QColor color)
{
    std::swap(_thumbColor, color);
    update();
    return color;
}

bool CProSliderCtrl::EnableBackground(bool enable)
{
    std::swap(_background, enable);
    update();
    return enable;
}

void CProSliderCtrl::SetProgressRange(int32_t maximum) { _progressMaximum = maximum; }

int32_t CProSliderCtrl::SetProgress(int32_t value)
{
    std::swap(_progress, value);
    update();
    return value;
}

int32_t CProSliderCtrl::ToggleLock()
{
    if (_locked) {
        _locked = false;
        update();
        return 1;
    }
    _locked = true;
    return 0;
}

QRect CProSliderCtrl::ChannelRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

QRect CProSliderCtrl::ThumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int32_t CProSliderCtrl::FillEnd() const
{
    // A range of zero, which is also the initial one, would divide by zero; the fill then ends
    // where it starts.
    if (_progressMaximum == 0)
        return kFillStartPx;
    const int64_t length = ChannelRect().width();
    // Multiplied in 64 bits, so a long range cannot overflow. A channel 300 wide at progress 500
    // of 1000 ends at 9 + 150 = 159.
    return kFillStartPx + static_cast<int32_t>(length * _progress / _progressMaximum);
}

void CProSliderCtrl::PaintShaded(QPainter& painter, QRect rect, QColor color, int firstStep, bool acrossOnly)
{
    painter.setPen(color);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, 2, 2);
    rect.adjust(1, 1, -1, -1);
    int r = Lighter(color.red(), firstStep);
    int g = Lighter(color.green(), firstStep);
    int b = Lighter(color.blue(), firstStep);
    // Both branches take two pixels off the height, so the loop ends. A component of 204 with a
    // first step of 20 runs 224, 234, 244, 254 and then stays.
    while (rect.isValid()) {
        const QColor step(r, g, b);
        painter.setPen(step);
        painter.setBrush(step);
        painter.drawRoundedRect(rect, 2, 2);
        if (acrossOnly)
            rect.adjust(0, 1, 0, -1);
        else
            rect.adjust(1, 1, -1, -1);
        r = LighterBelow246(r);
        g = LighterBelow246(g);
        b = LighterBelow246(b);
    }
}

void CProSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (_background)
        PaintShaded(painter, rect(), _backgroundColor, kBackgroundStep, true);
    QRect channel = ChannelRect().adjusted(0, -kChannelGrowPx, 0, kChannelGrowPx);
    qDrawShadePanel(&painter, channel, palette(), true, 2);
    channel.adjust(2, 2, -2, -2);
    channel.adjust(0, -1, 0, 1);
    const QRect fill(QPoint(kFillStartPx, channel.top()), QPoint(FillEnd(), channel.bottom()));
    PaintShaded(painter, fill, _fillColor, kFillStep, true);
    if (isSliderDown())
        _thumbColor = _pressedColor;
    PaintShaded(painter, ThumbRect(), _thumbColor, kThumbStep, false);
}

// Maps a widget x to a value as if the thumb's centre were put there. A channel from 0, 300 wide,
// with a thumb of 20 gives start 10 and length 280, so x = 150 lies half way: 500 in a range of 0
// to 1000. Points beyond the ends are clamped.
int32_t CProSliderCtrl::PositionAt(int x) const
{
    const QRect channel = ChannelRect();
    const int half = ThumbRect().width() / 2;
    const int start = channel.left() + half;
    const int length = std::max(1, channel.width() - 2 * half);
    const double fraction = static_cast<double>(x - rect().left() - start) / length;
    const double position = minimum() + static_cast<double>(maximum() - minimum()) * fraction;
    return std::clamp(static_cast<int32_t>(position), minimum(), maximum());
}

void CProSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (_locked) {
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    if (ThumbRect().contains(point) || _clickGuard || event->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    const int32_t position = PositionAt(point.x());
    // setValue does not emit sliderMoved while the slider is up, so the jump is announced by hand
    // below.
    setValue(position);
    SetProgress(position);
    Q_EMIT sliderMoved(position);
    // Handed on again with the thumb under the pointer, so a drag goes on from here.
    _clickGuard = true;
    QSlider::mousePressEvent(event);
    _clickGuard = false;
}

void CProSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (_locked) {
        event->accept();
        return;
    }
    const QRect hover = ThumbRect().adjusted(-kHoverMarginPx, kHoverMarginPx, kHoverMarginPx, -kHoverMarginPx);
    _thumbColor = hover.contains(event->position().toPoint()) ? _hoverColor : _normalColor;
    update();
    QSlider::mouseMoveEvent(event);
}

void CProSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (_locked) {
        event->accept();
        return;
    }
    QSlider::mouseReleaseEvent(event);
}

void CProSliderCtrl::wheelEvent(QWheelEvent* event)
{
    if (_locked) {
        // Accepted, so the wheel turn does not go on to the parent; a locked key press is ignored
        // instead and does go on.
        event->accept();
        return;
    }
    const int before = value();
    QSlider::wheelEvent(event);
    ReportStep(before);
}

void CProSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    if (_locked) {
        event->ignore();
        return;
    }
    const int before = value();
    QSlider::keyPressEvent(event);
    ReportStep(before);
}

void CProSliderCtrl::ReportStep(int before)
{
    // A step against the end of the range leaves the value unchanged and sends nothing.
    if (value() == before)
        return;
    SetProgress(value());
    Q_EMIT sliderMoved(value());
}
