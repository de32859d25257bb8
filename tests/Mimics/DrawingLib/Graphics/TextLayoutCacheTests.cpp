/*
 * Checks that a cache of text layouts returns the same object only when text, font and the last
 * number all match, and that clearing it gives up just its own references. The fake application
 * records text format requests, so an unchanged request count reveals a hit.
 */
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/TextLayoutCache.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <gtest/gtest.h>

using namespace Drawing;

namespace {

TEST(TextLayoutCacheTest, ReusesOnlyAnExactMatch)
{
    TestSupport::FakeDrawingApplication application;
    TextLayoutCache cache;
    const Font arial(StringBuffer(u"Arial"), 12.0f);
    const ObjectRef<ITextLayout> first = cache.GetLayout(StringBuffer(u"10:00"), arial, 0.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.GetLayout(StringBuffer(u"10:00"), arial, 0.0f), first);
    ASSERT_EQ(application.textFormatRequests.size(), 1u);
    EXPECT_TRUE(application.textFormatRequests[0].multiLine);

    // Each lookup changes one part of the key, adding three entries to the first.
    EXPECT_NE(cache.GetLayout(StringBuffer(u"10:01"), arial, 0.0f), first);
    EXPECT_NE(cache.GetLayout(StringBuffer(u"10:00"), Font(StringBuffer(u"Arial"), 12.0f, true), 0.0f), first);
    EXPECT_NE(cache.GetLayout(StringBuffer(u"10:00"), arial, 50.0f), first);
    EXPECT_EQ(cache.GetCount(), 4u);
    EXPECT_EQ(application.textFormatRequests.size(), 4u);

    // Clear drops the cache's references; held layouts live on.
    auto* fixed = static_cast<TestSupport::FixedTextLayout*>(first.Get());
    // One reference is held by first, the other by the cache.
    EXPECT_EQ(fixed->RefCount(), 2);
    cache.Clear();
    EXPECT_EQ(fixed->RefCount(), 1);
    EXPECT_EQ(cache.GetCount(), 0u);
    // Because first is still alive, a new layout cannot share its address.
    EXPECT_NE(cache.GetLayout(StringBuffer(u"10:00"), arial, 0.0f), first);
}

} // namespace
