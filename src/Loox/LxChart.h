#pragma once

#include "Loox/LxTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class LxAxis;
class LxChart;
class LxGraph;
class LxLegend;
class QPainter;

// Colours and styles a part of the chart kit draws with.
class LxGraphicAttributes {
public:
    virtual ~LxGraphicAttributes() = default;
    uint32_t foreground() const { return _foreground; }
    void foreground(uint32_t color) { _foreground = color & 0xFFFFFFu; }
    uint32_t background() const { return _background; }
    void background(uint32_t color) { _background = color & 0xFFFFFFu; }
    int fillStyle() const { return _fillStyle; }
    void fillStyle(int style) { _fillStyle = style; }
    int lineStyle() const { return _lineStyle; }
    void lineStyle(int style) { _lineStyle = style; }
    int lineWidth() const { return _lineWidth; }
    void lineWidth(int width) { _lineWidth = width; }
    const char* fontName() const { return _fontName.c_str(); }
    void fontName(const char* name) { _fontName = name != nullptr ? name : ""; }
    int transparent() const { return _transparent ? 1 : 0; }
    void transparent(int transparent) { _transparent = transparent != 0; }

private:
    uint32_t _foreground = 0;
    uint32_t _background = 0xFFFFFF;
    int _fillStyle = 0;
    int _lineStyle = 0;
    int _lineWidth = 0;
    std::string _fontName = "-*-Arial-regular-r-normal-*-12-*-*-*-p-*-iso8859-1";
    bool _transparent = false;
};

// A box on the page (page units) the graph draws after its primitives while
// it lives. Not copyable: the graph holds its address.
class LxSimpleContainer : public LxGraphicAttributes {
public:
    LxSimpleContainer(LxGraph* graph, const LxBox& box, bool drawn = true);
    ~LxSimpleContainer() override;
    LxSimpleContainer(const LxSimpleContainer&) = delete;
    LxSimpleContainer& operator=(const LxSimpleContainer&) = delete;

    LxGraph* graph() const { return _graph; }
    const LxBox& box() const { return _box; }
    void box(const LxBox& box) { _box = box; }
    virtual void layout() {}
    // The painter in page units.
    virtual void draw(QPainter&) {}
    // A press (0) inside the box and the release (1) after it, in client
    // pixels.
    virtual void buttonEvent(int, double, double) {}
    // The graph going first: nothing is told to it afterwards.
    void forgetGraph()
    {
        _graph = nullptr;
        _registered = false;
    }

private:
    LxGraph* _graph;
    LxBox _box;
    bool _registered = false;
};

// The points of one curve; the flag is kept, not drawn.
class LxChartData {
public:
    struct Point {
        double x;
        double y;
        int flag;
    };
    virtual ~LxChartData() = default;
    void clear() { _points.clear(); }
    // At most this many points are kept: the oldest go first.
    void setCapacity(int capacity);
    int capacity() const { return _capacity; }
    void append(double x, double y, int flag = 0);
    const std::vector<Point>& points() const { return _points; }

private:
    std::vector<Point> _points;
    int _capacity = 0;
};

// One axis of a grapher: horizontal below its box, vertical left of it.
class LxAxis : public LxGraphicAttributes {
public:
    enum Option {
        kShowLabels = 1,
        kShowTicks = 2,
    };
    explicit LxAxis(bool vertical);
    ~LxAxis() override = default;
    bool vertical() const { return _vertical; }
    void setRange(double minimum, double maximum);
    double minimum() const { return _minimum; }
    double maximum() const { return _maximum; }
    const char* title() const { return _title.c_str(); }
    void title(const char* title) { _title = title != nullptr ? title : ""; }
    int options() const { return _options; }
    void options(int options) { _options = options; }
    int tickCount() const { return _tickCount; }
    void tickCount(int count) { _tickCount = count < 1 ? 1 : count; }
    virtual std::string tickLabel(double value);
    // The values ticks and labels stand at, ascending: tickCount equal parts
    // of the range unless an axis places its own.
    virtual std::vector<double> tickValues();
    // Ticks and labels beside the grapher's box (page units).
    // Labels in a colour that reads on graph's canvas, noted in graph.
    virtual void draw(QPainter& painter, const LxBox& graphBox, LxGraph* graph = nullptr);

private:
    bool _vertical;
    double _minimum = 0;
    double _maximum = 1;
    std::string _title;
    int _options = kShowLabels | kShowTicks;
    int _tickCount = 4;
};

// A plotting box with curves, two axes, ranges, frame and grid.
class LxGrapher : public LxSimpleContainer {
public:
    LxGrapher(LxGraph* graph, const LxBox& box);
    ~LxGrapher() override;

    void addChart(LxChart* chart);
    void removeChart(LxChart* chart);
    const std::vector<LxChart*>& charts() const { return _charts; }
    void setXAxis(LxAxis* axis) { _xAxis = axis; }
    void setYAxis(LxAxis* axis) { _yAxis = axis; }
    LxAxis* xAxis() const { return _xAxis; }
    LxAxis* yAxis() const { return _yAxis; }
    void setLegend(LxLegend* legend) { _legend = legend; }
    LxLegend* legend() const { return _legend; }
    void setXRange(double minimum, double maximum);
    void setYRange(double minimum, double maximum);
    double xMinimum() const;
    double xMaximum() const;
    double yMinimum() const;
    double yMaximum() const;
    void enableDraw(int enable) { _drawEnabled = enable != 0; }
    void frame(int shown) { _frame = shown != 0; }
    void grid(int shown) { _grid = shown != 0; }
    // Page position of a data point; a zero span maps to the low edge.
    double mapX(double x) const;
    double mapY(double y) const;
    // What the curves are drawn on: the grapher's fill, or the page's canvas
    // where it shows through (0xBBGGRR).
    uint32_t plotColor() const;
    void redraw();

    void draw(QPainter& painter) override;
    void buttonEvent(int type, double x, double y) override;

private:
    std::vector<LxChart*> _charts;
    LxAxis* _xAxis = nullptr;
    LxAxis* _yAxis = nullptr;
    LxLegend* _legend = nullptr;
    double _xMinimum = 0;
    double _xMaximum = 1;
    double _yMinimum = 0;
    double _yMaximum = 1;
    bool _drawEnabled = false;
    bool _frame = true;
    bool _grid = false;
    LxChart* _tipChart = nullptr;
};

// One curve of a grapher; the grapher does not own it.
class LxChart : public LxGraphicAttributes {
public:
    explicit LxChart(LxGrapher* grapher);
    ~LxChart() override;
    LxGrapher* grapher() const { return _grapher; }
    void data(LxChartData* data) { _data = data; }
    LxChartData* data() const { return _data; }
    void option(int option) { _option = option; }
    int option() const { return _option; }
    void setLimit(double, double) {}
    // The polyline of the data, the painter in page units.
    virtual void draw(QPainter& painter);
    // 0: a press near the curve, 1: the release after it; client pixels.
    virtual void toolTip(int, double, double) {}
    // Whether the curve passes within pixels of the point (page units).
    bool near(double x, double y, double pixels) const;

private:
    friend class LxGrapher;
    LxGrapher* _grapher;
    LxChartData* _data = nullptr;
    int _option = 0;
};

class LxLegend : public LxSimpleContainer {
public:
    LxLegend(LxGrapher* grapher, const LxBox& box);
    ~LxLegend() override;
    LxGrapher* grapher() const { return _grapher; }
    // The box and one colour swatch per curve; the painter in page units.
    virtual void redraw(QPainter& painter);
    void draw(QPainter& painter) override { redraw(painter); }

private:
    LxGrapher* _grapher;
};

// Gets a press inside its container's box (event 0), then every motion (3)
// and the release (1) wherever they fall, in client pixels.
class LxSimpleInteractor : public LxSimpleContainer {
public:
    LxSimpleInteractor(LxGraph* graph, LxSimpleContainer* container);
    ~LxSimpleInteractor() override;
    void activate(int active) { _active = active != 0; }
    int active() const { return _active ? 1 : 0; }
    void resizeOption(int) {}
    LxSimpleContainer* container() const { return _container; }
    virtual void event(int, int, double, double, int) {}

private:
    LxSimpleContainer* _container;
    bool _active = false;
};
