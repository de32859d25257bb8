/*
 * Checks that a ColorItemHandle counts as one use of its item in the shared colour store, from
 * when it finds the item until it goes. The store is global, so the fixture destroys it around
 * each test.
 */
#include "frame/colors/ColorItemHandle.h"

#include "frame/colors/CZentavialColorSchemes.h"

#include <gtest/gtest.h>

namespace {

class ColorItemHandleTest : public ::testing::Test {
protected:
    void SetUp() override { DestroyColorSchemes(); }
    void TearDown() override { DestroyColorSchemes(); }
};

TEST_F(ColorItemHandleTest, HandleMadeBeforeTheSchemesLoadTakesTheItemOnceTheyDo)
{
    // The main window is made before start-up loads the schemes.
    const ColorItemHandle early(u"Status.background");
    LoadBuiltInColorSchemes([](std::string_view) { return std::string(); });
    const ColorItemHandle late(u"Status.background");
    EXPECT_EQ(early.Color(), late.Color());
    EXPECT_NE(early.Color(), 0x80C0FFu);
    // Three uses: the early handle, the late one and the lookup in this line.
    EXPECT_EQ(GetColorSchemes().GetUseCount(GetColorSchemes().GetColorItem(u"Status.background")), 3);

    // A name the loaded store does not know keeps the fallback.
    const ColorItemHandle unknown(u"No.such.item");
    EXPECT_EQ(unknown.Color(), 0x80C0FFu);
}

TEST_F(ColorItemHandleTest, HandleGivesItsItemBackWhenItGoes)
{
    InitColorSchemeStore();
    CZentavialColorSchemes& store = GetColorSchemes();
    CColorItem* item = store.GetColorItem(u"Page.InfoLine.textcolor");
    {
        ColorItemHandle handle(u"Page.InfoLine.textcolor");
        EXPECT_EQ(store.GetUseCount(item), 2);
        ColorItemHandle moved(std::move(handle));
        // A move passes the use on instead of adding one, so the emptied handle must not release
        // it again.
        EXPECT_EQ(store.GetUseCount(item), 2);
    }
    EXPECT_EQ(store.GetUseCount(item), 1);
    store.ReleaseColorItem(item);
}

} // namespace
