#pragma once

#include <QLabel>

// A one-line label that takes the width its layout gives and shows its
// text cut with "..." when the text is longer; it never widens its window.
// What it drew is kept as CaptionFit records it. GUI thread.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // The text as drawn at the label's width.
    QString DrawnText() const;
    QSize minimumSizeHint() const override;
    // No wider than its minimum: the layout's spare width is what it shows.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
