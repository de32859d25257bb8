/*
 * Paints a plot: a box with an optional fill, grid and frame, the curves inside it, and ticks and
 * labels outside it. A grapher holds plain pointers to its charts and axes. Each chart asks it for
 * the mapping from data values to graph coordinates, so curves and hit tests agree. Charts add
 * themselves on construction and remove themselves on destruction, and a grapher that goes first
 * clears their back pointers. Graph, grapher and axes may be null, and most code falls back to a
 * default then.
 */
#include "Loox/LxChart.h"

#include "Loox/LxElementPainter.h"
#include "Loox/LxGraph.h"
#include "Loox/LxQtTextMetrics.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// How close, in pixels, a press must come to a curve for its tool tip.
constexpr double kToolTipReachPixels = 5;
// Length of a tick, and also where the label room begins, so that a label starts just past its
// tick.
constexpr double kTickPixels = 4;

// A cosmetic pen keeps its width in device pixels whatever the painter's scale; width 0 still
// gives a line one pixel wide.
QPen CosmeticPen(uint32_t color, int width)
{
    QPen pen(LxQColor(color));
    pen.setWidthF(width);
    pen.setCosmetic(true);
    return pen;
}

// Callers divide by this, so a missing graph or a zoom of zero or less counts as 1.
double Zoom(const LxGraph* graph) { return graph != nullptr && graph->zoom() > 0 ? graph->zoom() : 1; }

} // namespace

LxSimpleContainer::LxSimpleContainer(LxGraph* graph, const LxBox& box, bool drawn)
    : _graph(graph)
    , _box(box)
    , _registered(drawn && graph != nullptr)
{
    // The flag records whether this object was added to the graph's containers, so that the
    // destructor removes only what was added.
    if (_registered)
        _graph->addContainer(this);
}

LxSimpleContainer::~LxSimpleContainer()
{
    if (_registered)
        _graph->removeContainer(this);
}

// Zero or a negative capacity means no limit. Lowering it drops the oldest points at once: with 5
// points, a capacity of 2 keeps the last 2.
void LxChartData::setCapacity(int capacity)
{
    _capacity = std::max(capacity, 0);
    if (_capacity > 0 && static_cast<int>(_points.size()) > _capacity)
        _points.erase(_points.begin(), _points.end() - _capacity);
}

void LxChartData::append(double x, double y, int flag)
{
    // A NaN or infinite coordinate is dropped here, so it never reaches the mapping or the
    // polyline.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // At capacity the oldest point makes room first, so the count stays within the limit.
    if (_capacity > 0 && static_cast<int>(_points.size()) >= _capacity)
        _points.erase(_points.begin());
    _points.push_back({x, y, flag});
}

LxAxis::LxAxis(bool vertical)
    : _vertical(vertical)
{}

// A range with a non-finite end is ignored whole and the former one stays. The order of the ends
// is not checked; a reversed range mirrors the axis.
void LxAxis::setRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    _minimum = minimum;
    _maximum = maximum;
}

std::string LxAxis::tickLabel(double value)
{
    // Shortest form, the same under every locale.
    char text[32];
    // to_chars writes no terminating zero, so the string is built up to the returned end; on
    // failure the label is empty.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::vector<double> LxAxis::tickValues()
{
    std::vector<double> values;
    // Both ends are included, so a count of 4 over 0 to 100 gives the five values 0, 25, 50, 75
    // and 100.
    for (int i = 0; i <= _tickCount; ++i)
        values.push_back(_minimum + (_maximum - _minimum) * (static_cast<double>(i) / _tickCount));
    return values;
}

namespace {

// Swaps the red and blue bytes and sets full opacity, as the contrast helper takes ARGB: 0x0000FF,
// red as a colour reference, becomes 0xFFFF0000. ColorRefOf goes back and drops the alpha.
uint32_t ArgbOf(uint32_t colorRef)
{
    return 0xFF000000u | ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
}

uint32_t ColorRefOf(uint32_t argb) { return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu); }

} // namespace

void LxAxis::draw(QPainter& painter, const LxBox& graphBox, LxGraph* graph)
{
    const bool ticks = (_options & kShowTicks) != 0;
    const bool labels = (_options & kShowLabels) != 0;
    if (!ticks && !labels)
        return;
    painter.save();
    painter.setPen(CosmeticPen(foreground(), lineWidth()));
    painter.setFont(LxMakeFont(LxParseFontName(fontName())));
    // The labels lie outside the graph box, on the page's canvas: they keep
    // their hue, light or dark enough to read there.
    const uint32_t canvas = graph != nullptr ? graph->canvasBackground() : 0xFFFFFFu;
    const uint32_t labelColor = ColorRefOf(Drawing::TextContrast::ReadableArgb(ArgbOf(foreground()), ArgbOf(canvas),
                                                                               Drawing::TextContrast::kMinTextRatio));
    // The inner save and restore keep the label colour from leaking into the next tick's pen. The
    // measured rectangle, not the oversized room, is reported to the graph with both colours.
    const auto drawLabel = [&](const QRectF& room, int flags, double value) {
        const QString text = QString::fromStdString(tickLabel(value));
        painter.save();
        painter.setPen(LxQColor(labelColor));
        const QRectF drawn = painter.boundingRect(room, flags, text);
        painter.drawText(room, flags, text);
        painter.restore();
        if (graph != nullptr)
            graph->noteDrawnText(
                {text.toStdString(), {drawn.x(), drawn.y(), drawn.width(), drawn.height()}, labelColor, canvas});
    };
    const std::vector<double> values = tickValues();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = values[i];
        // An empty range puts each tick at the axis start instead of dividing by zero.
        const double fraction = _maximum != _minimum ? (value - _minimum) / (_maximum - _minimum) : 0.0;
        if (_vertical) {
            // Painter y grows downwards, so the fraction is turned over: the minimum lies on the
            // bottom edge, the maximum on the top.
            const double y = graphBox.y + graphBox.height * (1 - fraction);
            if (ticks)
                painter.drawLine(QPointF(graphBox.x - kTickPixels, y), QPointF(graphBox.x, y));
            // The lowest label sits on its line, clear of the time labels
            // under the box's corner.
            if (labels && i == 0)
                drawLabel(QRectF(graphBox.x - 1000 - kTickPixels, y - 1000, 1000, 1000),
                          Qt::AlignRight | Qt::AlignBottom, value);
            else if (labels)
                drawLabel(QRectF(graphBox.x - 1000 - kTickPixels, y - 500, 1000, 1000),
                          Qt::AlignRight | Qt::AlignVCenter, value);
        } else {
            const double x = graphBox.x + graphBox.width * fraction;
            const double bottom = graphBox.y + graphBox.height;
            if (ticks)
                painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + kTickPixels));
            if (labels)
                drawLabel(QRectF(x - 500, bottom + kTickPixels, 1000, 1000), Qt::AlignHCenter | Qt::AlignTop, value);
        }
    }
    painter.restore();
}

LxGrapher::LxGrapher(LxGraph* graph, const LxBox& box)
    : LxSimpleContainer(graph, box)
{}

LxGrapher::~LxGrapher()
{
    // Charts may outlive the grapher. Without this, their destructors would call removeChart on a
    // destroyed object.
    for (LxChart* chart : _charts)
        chart->_grapher = nullptr;
}

void LxGrapher::addChart(LxChart* chart)
{
    if (chart != nullptr && std::find(_charts.begin(), _charts.end(), chart) == _charts.end())
        _charts.push_back(chart);
}

void LxGrapher::removeChart(LxChart* chart)
{
    // The tool tip's chart is forgotten too, or a later button event would call a chart that is
    // gone.
    _charts.erase(std::remove(_charts.begin(), _charts.end(), chart), _charts.end());
    if (_tipChart == chart)
        _tipChart = nullptr;
}

void LxGrapher::setXRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    _xMinimum = minimum;
    _xMaximum = maximum;
}

void LxGrapher::setYRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    _yMinimum = minimum;
    _yMaximum = maximum;
}

// An attached axis overrides the grapher's own range; values given to setXRange or setYRange take
// effect only while no axis is set.
double LxGrapher::xMinimum() const { return _xAxis != nullptr ? _xAxis->minimum() : _xMinimum; }
double LxGrapher::xMaximum() const { return _xAxis != nullptr ? _xAxis->maximum() : _xMaximum; }
double LxGrapher::yMinimum() const { return _yAxis != nullptr ? _yAxis->minimum() : _yMinimum; }
double LxGrapher::yMaximum() const { return _yAxis != nullptr ? _yAxis->maximum() : _yMaximum; }

// Linear from range to box: with x 10, width 200 and range 0 to 50, the value 25 gives 110. Values
// outside the range land outside the box, and an empty range gives the left edge.
double LxGrapher::mapX(double x) const
{
    const double span = xMaximum() - xMinimum();
    return box().x + (span != 0 ? (x - xMinimum()) / span * box().width : 0);
}

// As mapX, but measured up from the bottom edge, where an empty range puts its points.
double LxGrapher::mapY(double y) const
{
    const double span = yMaximum() - yMinimum();
    return box().y + box().height - (span != 0 ? (y - yMinimum()) / span * box().height : 0);
}

void LxGrapher::redraw()
{
    if (graph() != nullptr)
        graph()->refresh();
}

void LxGrapher::draw(QPainter& painter)
{
    if (!_drawEnabled)
        return;
    const QRectF area(box().x, box().y, box().width, box().height);
    painter.save();
    if (transparent() == 0 && fillStyle() != 0)
        painter.fillRect(area, LxQColor(background()));
    if (_grid) {
        painter.setPen(CosmeticPen(foreground(), 0));
        // Three inner lines each way, at the quarters of the box; they do not follow the axes'
        // tick count.
        for (int i = 1; i < 4; ++i) {
            painter.drawLine(QPointF(area.left() + area.width() * i / 4, area.top()),
                             QPointF(area.left() + area.width() * i / 4, area.bottom()));
            painter.drawLine(QPointF(area.left(), area.top() + area.height() * i / 4),
                             QPointF(area.right(), area.top() + area.height() * i / 4));
        }
    }
    if (_frame) {
        painter.setPen(CosmeticPen(foreground(), lineWidth()));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area);
    }
    // Curves are cut at the box, within whatever clip the caller had set.
    painter.setClipRect(area, Qt::IntersectClip);
    for (LxChart* chart : _charts)
        chart->draw(painter);
    // Axis ticks and labels lie outside the box, so the clip must be off before they are drawn;
    // restore brings the caller's clip back.
    painter.setClipping(false);
    if (_xAxis != nullptr)
        _xAxis->draw(painter, box(), graph());
    if (_yAxis != nullptr)
        _yAxis->draw(painter, box(), graph());
    painter.restore();
}

void LxGrapher::buttonEvent(int type, double x, double y)
{
    if (type == 0) {
        _tipChart = nullptr;
        const double zoom = Zoom(graph());
        // Searched from the last chart back, since later charts are painted on top. The press and
        // the reach are divided by the zoom: at zoom 2, a press at (100, 40) tests (50, 20) with a
        // reach of 2.5. The tool tip itself gets the undivided position.
        for (auto at = _charts.rbegin(); at != _charts.rend(); ++at) {
            if ((*at)->near(x / zoom, y / zoom, kToolTipReachPixels / zoom)) {
                _tipChart = *at;
                _tipChart->toolTip(0, x, y);
                return;
            }
        }
        return;
    }
    if (type == 1 && _tipChart != nullptr) {
        LxChart* chart = _tipChart;
        // Cleared before the call, so each tip is ended only once.
        _tipChart = nullptr;
        chart->toolTip(1, x, y);
    }
}

LxChart::LxChart(LxGrapher* grapher)
    : _grapher(grapher)
{
    if (_grapher != nullptr)
        _grapher->addChart(this);
}

LxChart::~LxChart()
{
    if (_grapher != nullptr)
        _grapher->removeChart(this);
}

// The colour behind the curves. The condition must match the fill in LxGrapher::draw, or curve
// contrast would be worked out against a colour that is not there.
uint32_t LxGrapher::plotColor() const
{
    if (transparent() == 0 && fillStyle() != 0)
        return background();
    return graph() != nullptr ? graph()->canvasBackground() : 0xFFFFFFu;
}

void LxChart::draw(QPainter& painter)
{
    if (_grapher == nullptr || _data == nullptr || _data->points().empty())
        return;
    QPolygonF line;
    for (const LxChartData::Point& point : _data->points())
        line << QPointF(_grapher->mapX(point.x), _grapher->mapY(point.y));
    // The curve keeps its pen's hue, light or dark enough to stand out from
    // the plot.
    const uint32_t plot = _grapher->plotColor();
    const uint32_t color = ColorRefOf(Drawing::TextContrast::ReadableArgb(ArgbOf(foreground()), ArgbOf(plot),
                                                                          Drawing::TextContrast::kMinGraphicRatio));
    if (LxGraph* graph = _grapher->graph()) {
        const LxBox& box = _grapher->box();
        const auto& charts = _grapher->charts();
        // The reported name counts from 1 in the grapher's chart order, so it shifts when an
        // earlier chart is removed.
        const auto index = std::find(charts.begin(), charts.end(), this) - charts.begin();
        graph->noteDrawnGraphic({"curve " + std::to_string(index + 1), box, color, plot, lineStyle() != 0});
    }
    QPen pen = CosmeticPen(color, lineWidth());
    pen.setStyle(lineStyle() == 0 ? Qt::SolidLine : lineStyle() == 2 ? Qt::DotLine : Qt::DashLine);
    painter.setPen(pen);
    painter.drawPolyline(line);
}

bool LxChart::near(double x, double y, double reach) const
{
    if (_grapher == nullptr || _data == nullptr)
        return false;
    const auto& points = _data->points();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double ax = _grapher->mapX(points[i].x);
        const double ay = _grapher->mapY(points[i].y);
        // The last point is paired with itself, so a curve of a single point can still be hit.
        const double bx = i + 1 < points.size() ? _grapher->mapX(points[i + 1].x) : ax;
        const double by = i + 1 < points.size() ? _grapher->mapY(points[i + 1].y) : ay;
        const double dx = bx - ax;
        const double dy = by - ay;
        const double length = dx * dx + dy * dy;
        // Position of the nearest point along the segment, held between 0 and 1 so that the
        // distance is to the segment and not to its endless line. From (0, 0) to (10, 0), a press
        // at (12, 3) gives 1.2, held to 1, and a distance of about 3.6.
        const double t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0;
        if (std::hypot(ax + t * dx - x, ay + t * dy - y) <= reach)
            return true;
    }
    return false;
}

LxLegend::LxLegend(LxGrapher* grapher, const LxBox& box)
    : LxSimpleContainer(grapher != nullptr ? grapher->graph() : nullptr, box)
    , _grapher(grapher)
{}

LxLegend::~LxLegend()
{
    // Another legend may have taken this one's place in the grapher; that one must stay.
    if (_grapher != nullptr && _grapher->legend() == this)
        _grapher->setLegend(nullptr);
}

void LxLegend::redraw(QPainter& painter)
{
    const QRectF area(box().x, box().y, box().width, box().height);
    painter.save();
    if (transparent() == 0 && fillStyle() != 0)
        painter.fillRect(area, LxQColor(background()));
    if (_grapher != nullptr) {
        const auto& charts = _grapher->charts();
        // The height is shared evenly and each swatch takes the middle half of its row: 80 high
        // with 4 charts gives rows of 20 and swatches 10 high, starting 5 down.
        const double row = charts.empty() ? 0 : area.height() / static_cast<double>(charts.size());
        for (std::size_t i = 0; i < charts.size(); ++i) {
            const QRectF swatch(area.left() + 2, area.top() + row * static_cast<double>(i) + row / 4,
                                std::min(10.0, area.width() / 4), row / 2);
            painter.fillRect(swatch, LxQColor(charts[i]->foreground()));
        }
    }
    painter.restore();
}

// Passes false for drawn, so the graph lists it as an interactor and not among its containers.
LxSimpleInteractor::LxSimpleInteractor(LxGraph* graph, LxSimpleContainer* container)
    : LxSimpleContainer(graph, container != nullptr ? container->box() : LxBox{}, false)
    , _container(container)
{
    if (graph != nullptr)
        graph->addInteractor(this);
}

LxSimpleInteractor::~LxSimpleInteractor()
{
    if (graph() != nullptr)
        graph()->removeInteractor(this);
}
