#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

class QPaintDevice;
class QWidget;

// Fitting a one-line text into its box: the font the box's rule gives is the
// largest; a text that does not fit is drawn at the largest size that fits,
// down to the smallest readable size, and below that cut with "..." at its
// end. What a widget drew is kept on it (property "drawnTexts": a list of
// maps with "text", "fullText", "box", "font", "pointSize" and "elided", and
// "textColor" and "background" where the drawer gives them) so that a check
// can read it.
class CaptionFit {
public:
    static constexpr double kMinPointSize = 7.0;
    static constexpr double kStepPoints = 0.5;
    static constexpr char kEllipsis[] = "...";

    struct Fitted {
        QFont font;
        QString text;
        QString fullText;
        QRect box;
        bool elided = false;
        // Invalid when not given.
        QColor textColor;
        QColor background;
    };

    // largest: the font the rule gives (point or pixel size); device: where
    // it is drawn (its resolution turns points into pixels), null for the
    // screen's.
    static Fitted Fit(const QFont& largest, const QString& text, const QRect& box, const QPaintDevice* device);
    // The size of font in points on device.
    static double PointSizeOn(const QFont& font, const QPaintDevice* device);
    static bool Fits(const QFont& font, const QString& text, const QSize& box, const QPaintDevice* device);
    // The text cut at its end with "..." so that it fits width at font; "..."
    // alone when nothing more fits.
    static QString Elide(const QFont& font, const QString& text, int width, const QPaintDevice* device);

    // Keeps what widget drew for checks to read.
    static void Record(QWidget& widget, const std::vector<Fitted>& drawn);
};
