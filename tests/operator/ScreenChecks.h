#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>

#include <vector>

class CMimic;
class LxGraph;
class QWidget;

namespace Drawing {
class Element;
struct Matrix;
} // namespace Drawing

// What an operator sees, checked the way an operator reads a screen: every
// text whole or visibly shortened, readable against what lies behind it,
// clear of every other text; every window on the screen and named. The texts
// and their boxes come from the program's own objects (widgets and the page
// engine's elements); only the colours are read from the picture, since what
// lies behind a text is whatever was drawn there. GUI thread.
namespace ScreenChecks {

// One text as its owner laid it out, in the coordinates of the window
// picture it is checked against.
struct ShownText {
    QString owner;        // the widget or element that draws it
    QString text;         // as drawn, after any shortening
    QRect box;            // the room its owner gives it
    QRect drawn;          // where the laid-out text lies, by its alignment
    bool contrast = true; // false where no colours can be read (a text under another window)
    // The colours as the owner drew them, where it says; else the picture's.
    QColor foreground;
    QColor background;
    // Where the owner says: the text before its shortening.
    QString whole;
    // A list's tag, channel, value, limit or delay cell on a screen of
    // 1280x1024 and above: shortened, it hides what its column is for.
    bool mustShowWhole = false;
    // A control that cannot be used: drawn fainter, read at 3:1.
    bool disabled = false;
};

// A box one of the program's objects laid over the area it shows its
// content in (a chart's legend over its plot), in window coordinates.
struct ShownCover {
    QString owner;
    QRect box;
    QRect content;
};

// Where one of a page's elements lies, in global coordinates.
struct ShownBox {
    QString owner;
    QRect box;
};

// An icon-only button as drawn: its face and where its glyph lies, in window
// coordinates.
struct ShownIcon {
    QString owner;
    QRect face;
    QRect glyph;
};

// A graphic an operator reads (a chart's trace or legend swatch, a gauge's
// needle, an image), in window coordinates, with its colour and the colour
// behind it where its drawer tells them; where not, they are read from the
// picture: behind it the box's most common colour, the graphic's own the
// most common colour that stands apart from that.
struct ShownGraphic {
    QString owner;
    QRect box;
    QColor colour;
    QColor behind;
    // A lamp in alarm at dusk and night: the colour it shows out of alarm,
    // which the alarm stands out from what lies behind 1.25 times as much as.
    QColor normal = QColor();
};

// A plot an operator reads a trail or a curve on (an older page's XY plot,
// a chart's trace), in window coordinates, with the colour it draws in
// (none where it has drawn nothing yet).
struct ShownPlot {
    QString owner;
    QRect box;
    QColor colour;
};

struct Finding {
    QString screen;
    QString owner;
    QString text;
    QString rule;
};

// The usual relative-luminance ratio, from 1 to 21.
double ContrastRatio(QColor first, QColor second);
// The contrast of whatever is drawn in area of image: the most common
// colour is taken for the background and the colour that stands out most
// from it, over a few pixels at least, for the text. 1 when nothing stands
// out (a text drawn in its background's colour). textPixels: how many
// pixels at least show the text's colour.
double AreaContrast(const QImage& image, const QRect& area, int textPixels = 4);

// The texts of a window's visible standard widgets (labels, buttons, check
// boxes, group boxes, tab bars) and of any custom-drawn widget that lists
// what it drew (its "drawnTexts" property: maps of "text", "box", "font" and,
// where given, "textColor" and "background"), in window coordinates.
// Elements and older objects that paint texts of their own making (chart
// legends and axes) report them the same way: see PageTexts and
// OlderPageTexts.
std::vector<ShownText> WidgetTexts(QWidget& window);
// The texts of an engine page's visible elements below root, mapped into
// window coordinates: zoom maps the page onto playArea, a widget inside
// window. An element that paints texts of its own (Drawing::IDrawnTextSource:
// a chart's legend rows, axis and time labels) adds what its last paint
// drew, in the colours it drew them.
std::vector<ShownText> PageTexts(Drawing::Element* root, const Drawing::Matrix& zoom, const QWidget& playArea,
                                 const QWidget& window);
// The boxes the page's elements laid over their content at their last paint.
std::vector<ShownCover> PageCovers(Drawing::Element* root, const Drawing::Matrix& zoom, const QWidget& playArea,
                                   const QWidget& window);
// The graphics the page's elements drew at their last paint (a chart's
// traces and legend swatches, Drawing::DrawnTextRecord::Graphic), in window
// coordinates.
std::vector<ShownGraphic> PageGraphics(Drawing::Element* root, const Drawing::Matrix& zoom, const QWidget& playArea,
                                       const QWidget& window);
// The blocks of the lines a custom-drawn widget lists (its "drawnTexts"):
// a cell on a line of four or more whose background is not the line's most
// common one (an alarm not acknowledged flashing in the alarm line), read
// against the line's background, in window coordinates.
std::vector<ShownGraphic> WidgetBlocks(QWidget& window);
// The boxes of an engine page's visible elements below root (zoom maps the
// page onto playArea), and of an older page's shown primitives, drawn on
// view: where the page puts them, whether the page's window shows them or
// cuts them off.
std::vector<ShownBox> PageBoxes(Drawing::Element* root, const Drawing::Matrix& zoom, const QWidget& playArea);
std::vector<ShownBox> OlderPageBoxes(const LxGraph& graph, const QWidget& view);
// No box reaches into keepClear (the alarm line and the bottom bar's
// buttons, in global coordinates).
std::vector<Finding> CheckBoxesClear(const QString& screen, const std::vector<ShownBox>& boxes,
                                     const std::vector<QRect>& keepClear);

// A window's visible buttons that show an icon and no text.
std::vector<ShownIcon> WidgetIcons(QWidget& window);

// The texts of an older-format page's shown text and paragraph elements,
// and those its chart kit painted itself (axis labels, in the colours
// drawn), drawn by graph on view, in window coordinates.
std::vector<ShownText> OlderPageTexts(const LxGraph& graph, const QWidget& view, const QWidget& window);

// The graphics of an older-format page: the traces its chart kit drew, in
// the colours drawn; what carries a value (the needles of its gauges, dials
// and knobs, its bars' fill zones, its sliders' bars and marks, its moving
// markers, dynamic lines and arcs); the frames that carry a state (the
// system borders' frames, the rims of the gauges' dials) and its images, in
// window coordinates.
std::vector<ShownGraphic> OlderPageGraphics(const LxGraph& graph, const QWidget& view, const QWidget& window);

// The XY plots of an older-format page (a primitive whose first element is
// named "MO:XY:..."), each with the colour of the trail drawn inside it, in
// window coordinates.
std::vector<ShownPlot> OlderPagePlots(const LxGraph& graph, const QWidget& view, const QWidget& window);
// The charts' traces and curves among graphics, each over its plot.
std::vector<ShownPlot> TracePlots(const std::vector<ShownGraphic>& graphics);

// Fits, contrast (against picture, which shows window: 4.5:1, a disabled
// control's text 3:1) and overlap.
std::vector<Finding> CheckTexts(const QString& screen, const std::vector<ShownText>& texts, const QImage& picture);
// Every curve a chart of the engine page below root drew at its last paint
// (a graphic "trace <title>") has a scale shown for it ("axis <title>").
std::vector<Finding> CheckScales(const QString& screen, Drawing::Element* root);
// Every curve an older page's trend area draws is read on its own range,
// on the value axis or in the legend's range columns; and no value axis
// shows labels that some curve drawn against it is not drawn to.
// Two curves of one older trend plot alike: colours less than
// ColorDifference::kMinCurveDifference apart, or on a dark plot of one hue
// family, stroked alike.
std::vector<Finding> CheckOlderCurvesApart(const QString& screen, const LxGraph& graph);
std::vector<Finding> CheckOlderTrendScales(const QString& screen, CMimic& page);
// Two curves of one chart told apart by their colours: a colour difference
// (CIE 1976) of ColorDifference::kMinCurveDifference or more; and a chart's
// legend off the span its curves are drawn in.
std::vector<Finding> CheckCurvesApart(const QString& screen, Drawing::Element* root);

// No cover takes more than a fifth of the content area it lies over.
std::vector<Finding> CheckCovers(const QString& screen, const std::vector<ShownCover>& covers);
// Each icon's glyph stands out 4.5:1 from its button's face: the glyph's
// strongest pixels against the face's most common colour in picture; and
// the glyph's two largest parts (an arrow and its disc) 3:1 from each other.
std::vector<Finding> CheckIcons(const QString& screen, const std::vector<ShownIcon>& icons, const QImage& picture);
// Each graphic stands out 3:1 from what lies behind it; a lamp in alarm at
// dusk and night 1.25 times as much as its normal colour would.
std::vector<Finding> CheckGraphics(const QString& screen, const std::vector<ShownGraphic>& graphics,
                                   const QImage& picture);
// Shown for a minute or more (shownMs), each plot draws something readable
// in picture: the pixels of its colour span a quarter of its box, and 8 at
// least, across or up; a dot or nothing reads as an empty box.
std::vector<Finding> CheckPlots(const QString& screen, const std::vector<ShownPlot>& plots, const QImage& picture,
                                int64_t shownMs);
// Inside the available screen geometry, with a title the program set.
std::vector<Finding> CheckWindow(const QString& screen, const QWidget& window);

// A window beside the main one: not shown for a part of the main window the
// operator no longer sees (a page left), and clear of keepClear (the alarm
// line and the bottom bar's buttons, in global coordinates).
// A window of the program under a night scheme whose face (its most common
// colour as drawn) is light: a dialog the scheme did not reach.
std::vector<Finding> CheckNightWindow(const QString& screen, const QString& owner, const QImage& picture);
// A web page a window shows: the browser view's picture of it.
struct ShownPage {
    QString owner;
    QImage picture;
};
// The web pages a window shows in its visible browser views, each as the
// view draws it.
std::vector<ShownPage> WebPages(QWidget& window);
// A web page under a night scheme whose pixels' mean lightness is a quarter
// or more: a light field the scheme did not dim.
std::vector<Finding> CheckNightWebPages(const QString& screen, const std::vector<ShownPage>& pages);
std::vector<Finding> CheckWindowPlace(const QString& screen, const QWidget& window,
                                      const std::vector<QRect>& keepClear);

// A window beside the main one: no column of its lists or tables is cut
// (narrower than its title or its widest shown cell) while the window could
// grow by what the column lacks within its screen.
std::vector<Finding> CheckColumns(const QString& screen, QWidget& window);

QString Describe(const std::vector<Finding>& findings);
// The finding without what changes from run to run (live values, sizes,
// ratios): screen, owner, text with its digits as '#', and the rule broken.
QString StableKey(const Finding& finding);

} // namespace ScreenChecks
