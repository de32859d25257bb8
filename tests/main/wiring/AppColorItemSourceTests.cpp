#include "main/wiring/AppColorItemSource.h"

#include "frame/colors/CZentavialColorSchemes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class AppColorItemSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyColorSchemes();
        const std::map<std::string, std::string, std::less<>> settings{{"DAWNRGB", "-60,-60,-60,0"}};
        LoadTintedColorSchemes([settings](std::string_view key) {
            const auto found = settings.find(key);
            return found != settings.end() ? found->second : std::string();
        });
    }
    void TearDown() override { DestroyColorSchemes(); }

    AppColorItemSource source;
};

// Older pages hold the store's own live items: a scheme change recolours
// what they hold, and each item goes back once.
TEST_F(AppColorItemSourceTest, ItemsAreTheStoresLiveItemsAndFollowTheScheme)
{
    CZentavialColorSchemes& store = GetColorSchemes();
    CColorItem* live = store.GetColorItem(u"Status.time.textcolor");
    const IColorItemSource::Item* item = source.GetColorItem(u"status.TIME.textcolor");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(store.GetUseCount(live), 2);
    EXPECT_EQ(source.GetColorItemValue(item), 0xFFFFFFu);
    ASSERT_TRUE(SelectColorScheme(2));
    // The tinted grey, too dark to read on the bar, lightened until it reads
    // 7:1 there.
    EXPECT_EQ(source.GetColorItemValue(item), 0xA5A5A5u);

    source.ReleaseColorItem(item);
    source.ReleaseColorItem(nullptr);
    EXPECT_EQ(store.GetUseCount(live), 1);
    store.ReleaseColorItem(live);
    EXPECT_EQ(source.GetColorItemValue(nullptr), 0u);
}

TEST_F(AppColorItemSourceTest, AnUnknownNameGivesTheStoresFallbackItem)
{
    const IColorItemSource::Item* item = source.GetColorItem(u"No.such.item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(source.GetColorItemValue(item), CZentavialColorSchemes::kFallbackColor);
    source.ReleaseColorItem(item);
}

} // namespace
