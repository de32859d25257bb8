/*
 * Paints the bar's button by hand in two colour sets, normal and alarm, picked by the button's
 * state and the owner's flash phase. The font follows from the button's height and the screen,
 * then the caption is fitted into the box inside the border and kept ready for painting. A change
 * of size, text or font runs that fitting again. The last painted face and text colours are
 * remembered, so a flash tick repaints only when one of them changes.
 */
#include "frame/bars/CZEVButton.h"

#include "frame/bars/IBarButtonOwner.h"
#include "frame/bars/IListFonts.h"
#include "platform/QtPlatform/QtLogFont.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

CZEVButton::CZEVButton(int32_t controlId, IBarButtonOwner& owner, QWidget* parent)
    : QAbstractButton(parent)
    , _controlId(controlId)
    , _owner(owner)
{
    // FitFont asks the owner for its fonts at once, so the owner must be able to answer
    // ButtonFonts before it creates its buttons.
    setProperty("controlId", controlId);
    FitFont();
}

void CZEVButton::SetColorItems(std::array<ColorItemHandle, 8> items)
{
    _items = std::move(items);
    // Marks the remembered face as stale, so that the next PaintFace does not skip its repaint.
    _lastFace = 0xFFFFFFFFu;
    update();
}

CZEVButton::Colors CZEVButton::Read(std::size_t first) const
{
    // Reads four items in a row, so first must be 0 (normal) or 4 (alarm) to stay within the
    // eight.
    return Colors{_items[first].Color(), _items[first + 1].Color(), _items[first + 2].Color(),
                  _items[first + 3].Color()};
}

CZEVButton::Colors CZEVButton::ColorsFor(bool flash) const
{
    // A steady alarm wins over the flash phase; a flashing one shows the alarm set only while
    // flash is true.
    return _steadyAlarm || (_flashingAlarm && flash) ? Read(4) : Read(0);
}

void CZEVButton::SetButtonState(int32_t state)
{
    // 1 flashes, 2 is steady, and any other value clears both alarms.
    _flashingAlarm = state == 1;
    _steadyAlarm = state == 2;
    update();
}

void CZEVButton::SetButtonText(const std::u16string& text)
{
    const QString caption = QString::fromStdU16String(text);
    if (caption == this->text())
        return;
    setText(caption);
    FitCaption();
    _lastFace = 0xFFFFFFFFu;
    update();
}

std::u16string CZEVButton::GetButtonText() const { return text().toStdU16String(); }

void CZEVButton::PaintFace(bool flash)
{
    // A disabled button keeps the normal set, so alarms do not show on it. The paint itself asks
    // the owner for the phase, which must therefore already match flash here.
    const Colors colors = _enabled ? ColorsFor(flash) : Read(0);
    if (colors.face == _lastFace && colors.text == _lastText)
        return;
    _lastFace = colors.face;
    _lastText = colors.text;
    repaint();
}

void CZEVButton::FitFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    const QScreen* screen = this->screen();
    const QSize screenSize = screen != nullptr ? screen->size() : QSize(1280, 1024);
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    double tenths = 0;
    if (screenSize.width() < 1025 || screenSize.height() < 769)
        tenths = dpi >= 111 ? 70 : 80;
    else
        tenths = height() * 29.0 / 6.0 * (dpi > 110 ? 96.0 / dpi : 1.0);
    // The alternative language's face while it is in use, as the
    // application's dialogs take it; otherwise the usual face above.
    platform::LogFont made{};
    IListFonts* fonts = _owner.ButtonFonts();
    if (fonts != nullptr && fonts->UseAltLanguage() != 0
        && fonts->CreateDialogFont(made, static_cast<int32_t>(std::lround(tenths)), true, false))
        font.setFamily(platform::ToQFont(made).family());
    font.setBold(true);
    // Qt needs a point size above zero, and a height of 0 would give 0.
    font.setPointSizeF(std::max(tenths / 10.0, 1.0));
    setFont(font);
    _ruleFont = font;
    FitCaption();
    _lastFace = 0xFFFFFFFFu;
}

QRect CZEVButton::CaptionBox() const
{
    // Inside the border, with the pixel a pressed caption moves by.
    return rect().adjusted(3, 1, -3, -2);
}

void CZEVButton::SetRowFont(const QFont& font)
{
    _rowFont = font;
    FitCaption();
    _lastFace = 0xFFFFFFFFu;
    update();
}

void CZEVButton::FitCaption()
{
    // The row's font can only shrink the caption: with a rule font of 11.6 points, a row font of 9
    // is used and one of 12 is not.
    const bool rowSmaller
        = _rowFont.has_value() && CaptionFit::PointSizeOn(*_rowFont, this) < CaptionFit::PointSizeOn(_ruleFont, this);
    _drawn = CaptionFit::Fit(rowSmaller ? *_rowFont : _ruleFont, text(), CaptionBox(), this);
    CaptionFit::Record(*this, {_drawn});
}

void CZEVButton::Redraw() { repaint(); }

void CZEVButton::EnableButton(bool enable)
{
    _enabled = enable;
    // A release is ignored while disabled, so a button disabled in mid-press would otherwise still
    // look pressed when enabled again.
    _pressed = false;
    _lastFace = 0xFFFFFFFFu;
    repaint();
}

void CZEVButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    FitFont();
}

void CZEVButton::paintEvent(QPaintEvent*)
{
    // A size set while hidden reaches no resize handler before the paint.
    if (_drawn.box != CaptionBox())
        FitCaption();
    QPainter painter(this);
    const bool flash = _owner.ButtonFlashOn();
    const QRect area = rect();
    QRect textRect = area;
    if (!_enabled) {
        const Colors normal = Read(0);
        painter.fillRect(area, ColorItemHandle::ToQColor(normal.face));
        painter.setPen(ColorItemHandle::ToQColor(normal.darkBorder));
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(ColorItemHandle::ToQColor(normal.border));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
        painter.setPen(ColorItemHandle::ToQColor(normal.darkBorder));
        painter.setFont(_drawn.font);
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, _drawn.text);
        RecordDrawn(normal.darkBorder, normal.face);
        _lastFace = normal.face;
        return;
    }
    const Colors colors = ColorsFor(flash);
    painter.fillRect(area, ColorItemHandle::ToQColor(colors.face));
    _lastFace = colors.face;
    _lastText = colors.text;
    // Swapping the two border colours makes the pressed button look sunken.
    const uint32_t topLeft = _pressed ? colors.darkBorder : colors.border;
    const uint32_t bottomRight = _pressed ? colors.border : colors.darkBorder;
    painter.setPen(ColorItemHandle::ToQColor(topLeft));
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(ColorItemHandle::ToQColor(bottomRight));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    if (_pressed)
        textRect.translate(1, 1);
    painter.setPen(ColorItemHandle::ToQColor(colors.text));
    painter.setFont(_drawn.font);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, _drawn.text);
    RecordDrawn(colors.text, colors.face);
}

void CZEVButton::RecordDrawn(uint32_t text, uint32_t face)
{
    _drawn.textColor = ColorItemHandle::ToQColor(text);
    _drawn.background = ColorItemHandle::ToQColor(face);
    CaptionFit::Record(*this, {_drawn});
}

void CZEVButton::mousePressEvent(QMouseEvent* event)
{
    if (!_enabled) {
        event->ignore();
        return;
    }
    // Set before the base handler, whose repaint on a left press already needs it.
    _pressed = true;
    QAbstractButton::mousePressEvent(event);
}

void CZEVButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!_enabled) {
        event->ignore();
        return;
    }
    _pressed = false;
    // The owner hears of the release before the base handler emits clicked, and also when the
    // pointer has left the button and no click follows.
    _owner.ButtonReleased();
    QAbstractButton::mouseReleaseEvent(event);
}

void CZEVButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default handling passes a double click on to mousePressEvent, so the second press
    // counts as well.
    if (_enabled)
        QAbstractButton::mouseDoubleClickEvent(event);
}
