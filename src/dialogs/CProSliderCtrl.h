#pragma once

#include <QColor>
#include <QSlider>

#include <cstdint>

class QPainter;

// The replay player's time line: a horizontal slider that paints itself
// (shaded channel, a progress fill and a thumb coloured by hover and press),
// jumps to a clicked point beside the thumb and can be locked against the
// mouse, the wheel and the keys. A jump, a drag and a step by wheel or key
// are told through sliderMoved. GUI thread.
class CProSliderCtrl : public QSlider {
public:
    static constexpr int32_t kFillStartPx = 9;
    static constexpr int kChannelGrowPx = 5;
    static constexpr int kBackgroundStep = 5;
    static constexpr int kFillStep = 20;
    static constexpr int kThumbStep = 10;
    static constexpr int kHoverMarginPx = 2;

    explicit CProSliderCtrl(QWidget* parent = nullptr);

    QColor SetBackgroundColor(QColor color);
    QColor SetFillColor(QColor color);
    QColor SetThumbColor(QColor color);
    bool EnableBackground(bool enable);
    void ResetProgressRange() { SetProgressRange(1000); }
    void SetProgressRange(int32_t maximum);
    int32_t SetProgress(int32_t value);
    // Unlocks and answers 1 when locked; otherwise locks and answers 0.
    int32_t ToggleLock();

    bool IsLocked() const { return _locked; }
    int32_t Progress() const { return _progress; }
    int32_t ProgressMaximum() const { return _progressMaximum; }
    QColor ThumbColor() const { return _thumbColor; }
    QColor HoverColor() const { return _hoverColor; }
    QColor NormalColor() const { return _normalColor; }
    // Where the fill ends along the channel, in pixels from the left.
    int32_t FillEnd() const;
    QRect ChannelRect() const;
    QRect ThumbRect() const;

    // A rounded rectangle in color, then ever smaller ones lightening by 10
    // a step towards the middle; acrossOnly shrinks only across the slider.
    static void PaintShaded(QPainter& painter, QRect rect, QColor color, int firstStep, bool acrossOnly);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int32_t PositionAt(int x) const;
    // Tells a step the slider took by itself, which QSlider does not.
    void ReportStep(int before);

    QColor _backgroundColor{51, 51, 51};
    QColor _fillColor{102, 102, 204};
    QColor _hoverColor{255, 102, 0};
    QColor _normalColor{0, 204, 0};
    QColor _pressedColor{153, 102, 204};
    QColor _thumbColor{0, 204, 0};
    int32_t _progressMaximum = 0;
    int32_t _progress = 0;
    bool _background = true;
    bool _locked = false;
    bool _clickGuard = false;
};
