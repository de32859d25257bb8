// The older alarm area's header: its own colours bring the header
// rectangles' colour with them; the named items keep their own pair.

#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOAlarmArea.h"
#include "OlderPageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace OlderAlarmAreaHeader {
namespace {

struct HeaderCase {
    const char* name;
    const char* source;
    uint32_t rect;
    uint32_t text;
};

// Without an application the named items are the built-in ones: white
// header text on the shaded row's 0x404040.
TEST(OlderAlarmAreaHeader, TheHeaderRectanglesTakeTheirOwnColourWithTheOwnColoursOnly)
{
    const HeaderCase cases[] = {
        {"named items, a header colour given", "3@1@1@0@0@0@0@0@0@0@0@0@0@0@65535@0@0@0@0@0@0@@1@0@0@0@0@0@0@0@0@0",
         0x404040, 0xFFFFFF},
        {"own colours",
         "3@1@1@0@0@0@0@0@0@0@0@0@0@1@8388608@3158064@4210752@16777215@65280@65280@0@@1@0@0@0@0@0@0@0@0@0", 0x800000,
         0xFFFFFF},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        OlderPageTest::Page page;
        page.Load(std::string(R"(<primitive x="10" y="10"><dynamic kind="plain" dataSource=")") + c.source
                      + R"("/><rect name="MO:AA:0001" w="400" h="120" lineWidth="6"/></primitive>)",
                  "header");
        auto* area = page.Object<CMOAlarmArea>(u"MO:AA:0001");
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->Cells(), nullptr);
        const LxElement* rect = area->Cells()->elementNamed("TAGRECT");
        const LxElement* text = area->Cells()->elementNamed("TAG");
        ASSERT_NE(rect, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(rect->background(), c.rect);
        EXPECT_EQ(text->foreground(), c.text);
    }
}

} // namespace
} // namespace OlderAlarmAreaHeader
