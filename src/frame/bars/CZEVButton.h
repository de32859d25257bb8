#pragma once

#include "app/desktop/CaptionFit.h"
#include "frame/colors/ColorItemHandle.h"

#include <QAbstractButton>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class IBarButtonOwner;

// A bar button that paints itself from named colours of the current colour
// scheme and shows a steady or flashing alarm state.
class CZEVButton : public QAbstractButton {
public:
    // Text, face, dark border, border.
    struct Colors {
        uint32_t text = 0;
        uint32_t face = 0;
        uint32_t darkBorder = 0;
        uint32_t border = 0;
    };

    // owner: the bar, which outlives its buttons.
    CZEVButton(int32_t controlId, IBarButtonOwner& owner, QWidget* parent = nullptr);

    int32_t ControlId() const { return _controlId; }
    // The normal set, then the alarm set, each text, face, dark border, border.
    void SetColorItems(std::array<ColorItemHandle, 8> items);
    // 0 normal, 1 flashing alarm, 2 steady alarm.
    void SetButtonState(int32_t state);
    int32_t GetButtonState() const { return _steadyAlarm ? 2 : _flashingAlarm ? 1 : 0; }
    void SetButtonText(const std::u16string& text);
    std::u16string GetButtonText() const;
    void PaintFace(bool flash);
    // The rule's font for this button; the caption is drawn at it, or
    // smaller, or cut, as it fits (CaptionFit).
    void FitFont();
    const QFont& RuleFont() const { return _ruleFont; }
    // The font a row of buttons shares (the largest at which each of its
    // captions fits), so that no caption shows smaller than the others; the
    // caption is fitted from it where it is smaller than the rule's. Until
    // it is set, the rule's alone.
    void SetRowFont(const QFont& font);
    // What the last fit gives to draw: the font, the text ("..." ended when
    // cut) and the box it has to fit.
    const CaptionFit::Fitted& DrawnCaption() const { return _drawn; }
    // The box inside the border a caption has.
    QRect CaptionBox() const;
    void Redraw();
    void EnableButton(bool enable);
    bool IsButtonEnabled() const { return _enabled; }
    uint8_t GetFunction() const { return _function; }
    void SetFunction(uint8_t function) { _function = function; }
    // The set a paint with this flash phase uses.
    Colors ColorsFor(bool flash) const;
    uint32_t LastFace() const { return _lastFace; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Colors Read(std::size_t first) const;
    void FitCaption();
    // Keeps what a paint drew, its colours with it, for checks.
    void RecordDrawn(uint32_t text, uint32_t face);

    int32_t _controlId;
    IBarButtonOwner& _owner;
    uint8_t _function = 0;
    bool _pressed = false;
    bool _enabled = true;
    bool _flashingAlarm = false;
    bool _steadyAlarm = false;
    std::array<ColorItemHandle, 8> _items{};
    uint32_t _lastFace = 0xFFFFFFFFu;
    uint32_t _lastText = 0xFFFFFFFFu;
    QFont _ruleFont;
    std::optional<QFont> _rowFont;
    CaptionFit::Fitted _drawn;
};
