#pragma once

#include <QLabel>

// A one-line label that takes the width its layout gives and shows its
// text cut with "..." when the text is longer. It asks for its whole text
// but may be squeezed down to a few letters, so a window that cannot grow
// cuts it rather than growing. What it drew is kept as CaptionFit records
// it. GUI thread.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // The text as drawn at the label's width.
    QString DrawnText() const;
    QSize minimumSizeHint() const override;
    // The whole text.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
