/*
 * Plays mouse events into an LxGraph and renders a chart from it, to check who receives the events
 * and what gets painted. Small subclasses override the virtual callbacks and record the calls;
 * where the base class does real work they pass the call on, so that the picture stays complete.
 * The chart's parts are separate objects on the stack, linked by address, so they have to live as
 * long as the graph may draw them.
 */
#include "Loox/LxChart.h"
#include "Loox/LxGraph.h"
#include "LooxTestSupport.h"
#include "TestSupport/QtApplication.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Serves for tool tips as well, with the tip's kind in type.
struct Event {
    int type;
    double x;
    double y;
};

class RecordingInteractor : public LxSimpleInteractor {
public:
    using LxSimpleInteractor::LxSimpleInteractor;
    void event(int type, int, double x, double y, int) override { events.push_back({type, x, y}); }
    std::vector<Event> events;
};

TEST(LxInteractor, GetsAPressInsideThenMotionAndReleaseAnywhere)
{
    LooxTest::GraphFixture fixture;
    LxGraph& graph = *fixture.graph;
    graph.zoom(2);
    LxSimpleContainer area(&graph, LxBox{10, 10, 20, 20}, false);
    RecordingInteractor interactor(&graph, &area);
    interactor.activate(1);

    // Client pixels: the box is (20, 20)..(60, 60) at zoom 2.
    graph.OnButtonDown(nullptr, 70, 70, 1, 0);
    // The press fell outside the box, so the motion and release that follow are not delivered,
    // although they are inside it.
    graph.OnMotion(nullptr, 40, 40, 1, 0);
    graph.OnButtonUp(nullptr, 40, 40, 1, 0);
    EXPECT_TRUE(interactor.events.empty());

    graph.OnButtonDown(nullptr, 40, 50, 1, 0);
    // The press inside holds the interactor until the release: these two arrive from far outside
    // the box, while the motion after the release does not.
    graph.OnMotion(nullptr, 200, 10, 1, 0);
    graph.OnButtonUp(nullptr, 300, 5, 1, 0);
    graph.OnMotion(nullptr, 45, 45, 1, 0);
    ASSERT_EQ(interactor.events.size(), 3u);
    // Type 0 is the press, 3 the motion and 1 the release. The coordinates stay in client pixels:
    // x is 40, not the 20 it would be on the page.
    EXPECT_EQ(interactor.events[0].type, 0);
    EXPECT_DOUBLE_EQ(interactor.events[0].x, 40);
    EXPECT_EQ(interactor.events[1].type, 3);
    EXPECT_DOUBLE_EQ(interactor.events[1].x, 200);
    EXPECT_EQ(interactor.events[2].type, 1);
    EXPECT_DOUBLE_EQ(interactor.events[2].y, 5);

    interactor.activate(0);
    graph.OnButtonDown(nullptr, 40, 50, 1, 0);
    EXPECT_EQ(interactor.events.size(), 3u);
}

TEST(LxInteractor, ChartPartsOutliveTheirGraph)
{
    auto graph = std::make_unique<LxGraph>(nullptr, 1);
    LxGrapher grapher(graph.get(), LxBox{0, 0, 10, 10});
    RecordingInteractor interactor(graph.get(), &grapher);
    // The graph goes first on purpose; the parts must notice and give null for it from then on.
    graph.reset();
    EXPECT_EQ(grapher.graph(), nullptr);
    EXPECT_EQ(interactor.graph(), nullptr);
    // Nothing to compare: the call only has to return without a graph.
    grapher.redraw();
}

class LabelAxis : public LxAxis {
public:
    using LxAxis::LxAxis;
    // Notes the value of each tick asked for, so that a test can tell the axis was labelled.
    std::string tickLabel(double value) override
    {
        labels.push_back(value);
        return LxAxis::tickLabel(value);
    }
    std::vector<double> labels;
};

class RecordingChart : public LxChart {
public:
    using LxChart::LxChart;
    void draw(QPainter& painter) override
    {
        drawn = true;
        LxChart::draw(painter);
    }
    void toolTip(int kind, double x, double y) override { tips.push_back({kind, x, y}); }
    bool drawn = false;
    std::vector<Event> tips;
};

class RecordingLegend : public LxLegend {
public:
    using LxLegend::LxLegend;
    void redraw(QPainter& painter) override
    {
        redrawn = true;
        LxLegend::redraw(painter);
    }
    bool redrawn = false;
};

TEST(LxGrapher, DrawsTwoCurvesAndALegendInsideItsBox)
{
    // Qt needs its application object before a painter can draw text.
    TestSupport::EnsureQtApplication();
    LooxTest::GraphFixture fixture;
    LxGraph& graph = *fixture.graph;
    graph.canvasBackground(0xFFFFFF);
    LxGrapher grapher(&graph, LxBox{40, 20, 100, 60});
    grapher.background(0x000000);
    grapher.fillStyle(2);
    grapher.foreground(0x808080);
    LabelAxis time(false);
    LabelAxis value(true);
    time.setRange(0, 10);
    value.setRange(0, 100);
    grapher.setXAxis(&time);
    grapher.setYAxis(&value);
    RecordingChart first(&grapher);
    RecordingChart second(&grapher);
    // Red sits in the lowest byte here, so 0x0000FF shows as 0xFFFF0000 in the image.
    first.foreground(0x0000FF);
    second.foreground(0x00FF00);
    first.lineWidth(2);
    LxChartData firstData;
    LxChartData secondData;
    firstData.setCapacity(3);
    // Four points go into room for three. Value 50 of 0..100 lies halfway down the box, at y 50,
    // and x 5 of 0..10 at pixel 90.
    for (double x : {-5.0, 0.0, 5.0, 10.0})
        firstData.append(x, 50, 1);
    // Runs from below the range to above it, so unclipped it would leave the box at both ends.
    secondData.append(0, -50);
    secondData.append(10, 200);
    first.data(&firstData);
    second.data(&secondData);
    EXPECT_EQ(firstData.points().size(), 3u);
    RecordingLegend legend(&grapher, LxBox{150, 20, 30, 40});
    legend.fillStyle(2);
    legend.background(0xFFFFFF);
    grapher.setLegend(&legend);
    grapher.enableDraw(1);

    const QImage image = graph.renderImage(QSize(200, 120));
    EXPECT_TRUE(first.drawn);
    EXPECT_TRUE(second.drawn);
    EXPECT_TRUE(legend.redrawn);
    EXPECT_FALSE(time.labels.empty());
    EXPECT_FALSE(value.labels.empty());
    // The first curve runs across the middle of the box.
    EXPECT_EQ(image.pixel(90, 50), 0xFFFF0000u);
    // Curves are clipped to the box: nothing of them above or right of it.
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 200; ++x)
            ASSERT_NE(image.pixel(x, y), 0xFF00FF00u) << x << "," << y;
    }
    // The legend's swatches take the curves' colours.
    bool swatch = false;
    // Looks down one column, five pixels into the legend, as the swatch's exact row does not
    // matter.
    for (int y = 20; y < 60; ++y)
        swatch = swatch || image.pixel(155, y) == 0xFF00FF00u;
    EXPECT_TRUE(swatch);

    // A press near a curve asks its tool tip; the release closes it.
    graph.OnButtonDown(nullptr, 90, 51, 1, 0);
    // At x 90 the first curve is one pixel away, while the second, at value 75, passes at y 35; so
    // only the first is asked.
    graph.OnButtonUp(nullptr, 95, 51, 1, 0);
    ASSERT_EQ(first.tips.size(), 2u);
    EXPECT_EQ(first.tips[0].type, 0);
    EXPECT_EQ(first.tips[1].type, 1);
    EXPECT_TRUE(second.tips.empty());
    // At least 20 pixels from either curve, so no tip opens and the count stays.
    graph.OnButtonDown(nullptr, 60, 30, 1, 0);
    graph.OnButtonUp(nullptr, 60, 30, 1, 0);
    EXPECT_EQ(first.tips.size(), 2u);

    // A zero span draws at the low edge rather than dividing by it.
    time.setRange(5, 5);
    // The box's left edge, whatever the value asked for.
    EXPECT_DOUBLE_EQ(grapher.mapX(7), 40);
}

} // namespace
