/*
 * Reads the demo page Tank.lxp, checks the names, counts and texts that come out of it, and then
 * draws it. Between the two, three primitives are driven as a running page would drive them, by
 * setting variables on the first element and executing it. The picture comes last, so it shows the
 * states those steps left behind.
 */
#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "LooxTestSupport.h"
#include "TestSupport/QtApplication.h"

#include <QDir>
#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LxTankPage, ReadsCleanAndDraws)
{
    // Qt needs its application object before text can be drawn.
    TestSupport::EnsureQtApplication();
    LxGraph graph(nullptr, 1);
    const std::string path = std::string(ZV_DEMO_DIR) + "/SETUP/MIMICS/Tank.lxp";
    // Zero means success. Everything below needs the page, so a failure stops here with the first
    // message, if there is one.
    ASSERT_EQ(graph.read(path.c_str(), 0), 0) << (graph.readMessages().empty() ? "" : graph.readMessages()[0]);
    EXPECT_STREQ(graph.getLayerName(0), "800x600");
    EXPECT_STREQ(graph.getLayerName(2), "Ver5");
    EXPECT_STREQ(graph.getLayerName(3), "2");
    EXPECT_STREQ(graph.getLayerName(5), "112,1,Action=32");
    EXPECT_EQ(graph.primitiveCount(), 6);
    EXPECT_EQ(graph.canvasBackground(), 0x202020u);

    LxPrimitive* level = graph.getPrimitiveFromName("MO:BG:0001");
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->dynamic()->dataSource(), "L@1009@-@65280@65535@255@4210752@LIM_LOWHIGH@10@90@0@100@0@0@0@0@0");
    LxElement* object = level->firstElement();
    object->set("VAL", 25.0);
    object->set("ELO", 0.0);
    object->set("EHI", 100.0);
    object->execute(0);
    // 25 is a quarter of the range, and 45 a quarter of 180.
    EXPECT_DOUBLE_EQ(level->elementNamed("SLIDER_DOWN")->rheight(), 45);

    LxPrimitive* bilge = graph.getPrimitiveFromName("MO:CC:0001");
    ASSERT_NE(bilge, nullptr);
    EXPECT_STREQ(bilge->firstElement()->scriptText(), "object.dynoValue=VAL;\nA=Bilge;\nB=Bilge water;\n");
    bilge->firstElement()->set("VAL", 4.0);
    bilge->firstElement()->execute(0);
    EXPECT_EQ(bilge->firstElement()->background(), 0x0000FFu);
    EXPECT_EQ(bilge->firstElement()->blink(), 1);
    EXPECT_STREQ(bilge->elementNamed("LABEL")->string(), "Bilge");

    LxPrimitive* value = graph.getPrimitiveFromName("MO:PV:0001");
    ASSERT_NE(value, nullptr);
    value->firstElement()->set("VAL", 2.0);
    value->firstElement()->set("TEXTVAL", "42.5 %");
    value->firstElement()->execute(0);
    // The text comes from TEXTVAL, not from VAL, which is 2.
    EXPECT_STREQ(value->elementNamed("TEXTVALUE")->string(), "42.5 %");
    EXPECT_EQ(value->elementNamed("TEXTVALUE")->foreground(), 0x00FFFFu);

    LxPrimitive* button = graph.getPrimitiveFromName("MO:PB:0001");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(graph.findPrimitive(245, 175), nullptr);
    EXPECT_EQ(graph.findPrimitive(245, 175), button);

    const QImage picture = graph.renderImage(QSize(800, 600));
    // The push button's face.
    EXPECT_EQ(picture.pixel(250, 185), 0xFFC0C0C0u);
    // QImage::save does not create folders, so the path is made first.
    QDir().mkpath(ZV_LOOX_ARTEFACTS);
    EXPECT_TRUE(picture.save(QString(ZV_LOOX_ARTEFACTS) + "/Tank.png"));
}

} // namespace
