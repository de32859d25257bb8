/*
 * Checks how the alarm area shortens a cell's text to a width, measuring with the metrics of the
 * very font the cell holds. A text that fits must come back unchanged, and one that does not must
 * be a start of the text followed by three dots. A width of 0 stands for no limit.
 */
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "Loox/LxQtTextMetrics.h"
#include "MimicServer/CMOAlarmArea.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QString>

namespace {

constexpr const char* kCellFont = "-*-Arial-regular-r-normal-*-15-*-*-*-p-*-iso8859-1";

struct FitCase {
    const char* text;
    double width;
};

TEST(OlderAlarmAreaFit, ACellTextFitsItsWidthOrEndsInDots)
{
    TestSupport::EnsureQtApplication();
    LxGraph graph(nullptr, 1);
    LxText* cell = LxText::create(&graph, "DATE:0", 0, 0, "", kCellFont);
    const QFontMetricsF metrics(LxMakeFont(cell->element()->font()));
    const FitCase cases[] = {
        {"Report Type", 86}, {"HIGH HIGH", 48}, {"Channel", 38}, {"15 12 2026", 48},
        {"07:41:45.2", 78},  {"Open", 200},     {"", 20},        {"WWWW", 4},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string shown = CMOAlarmArea::FitCellText(*cell->element(), c.text, c.width);
        const QString text = QString::fromStdString(shown);
        if (metrics.horizontalAdvance(QString::fromUtf8(c.text)) <= c.width) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_TRUE(text.endsWith(QStringLiteral("...")));
        // Cut as little as fits: the dots and the start of the text.
        EXPECT_TRUE(QString::fromUtf8(c.text).startsWith(text.chopped(3)));
        // A text of just the dots may be wider than the cell, as "WWWW" in a width of 4 can be:
        // the dots are the least that is shown. The width is therefore checked only when some of
        // the text is left in front of them.
        if (text.size() > 3) {
            EXPECT_LE(metrics.horizontalAdvance(text), c.width);
        }
    }
}

TEST(OlderAlarmAreaFit, WithoutAWidthTheTextStaysWhole)
{
    TestSupport::EnsureQtApplication();
    LxGraph graph(nullptr, 1);
    LxText* cell = LxText::create(&graph, "TAG:0", 0, 0, "", kCellFont);
    EXPECT_EQ(CMOAlarmArea::FitCellText(*cell->element(), "Report Type", 0), "Report Type");
}

} // namespace
