/*
 * Draws the button through a style sheet, rebuilt from the stored colours whenever they or the
 * active state change.
 */
#include "MimicServer/CFooButton.h"

#include <QString>

namespace {

// The low byte is red: 0x000080FF becomes "#ff8000". Padding to two digits keeps small values from
// shortening the text.
QString CssColour(uint32_t colour)
{
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFFu, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFFu, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFFu, 2, 16, QLatin1Char('0'));
}

} // namespace

CFooButton::CFooButton(QWidget* parent)
    : QPushButton(parent)
{}

void CFooButton::SetColours(uint32_t back, uint32_t text, uint32_t activeBack, uint32_t activeText, bool gradient)
{
    _coloured = true;
    _back = back;
    _text = text;
    _activeBack = activeBack;
    _activeText = activeText;
    _gradient = gradient;
    ApplyStyle();
}

void CFooButton::SetActive(bool active)
{
    // Skips a costly restyling when nothing changes.
    if (active == _active)
        return;
    _active = active;
    ApplyStyle();
}

void CFooButton::ApplyStyle()
{
    // Until SetColours is called the button keeps its normal look; an active state set earlier is
    // remembered and applied then.
    if (!_coloured)
        return;
    const QString back = CssColour(_active ? _activeBack : _back);
    const QString face = _gradient
        ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %1)").arg(back)
        : back;
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid #808080; }")
                      .arg(face, CssColour(_active ? _activeText : _text)));
}
