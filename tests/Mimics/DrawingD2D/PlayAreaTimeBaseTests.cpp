// A change of the time base (local time or GMT, the zone, the clock) is
// announced to every window once; a page's play window tells every element of
// the page and paints it whole.

#include "PlayAreaTestSupport.h"

#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include <gtest/gtest.h>

using namespace Drawing;
using namespace PlayAreaTests;

namespace {

// An element that keeps a time it showed.
class TimedRectangle : public Rectangle {
public:
    void OnTimeBaseChanged() override { heard = true; }
    bool heard = false;
};

TEST(PlayAreaTimeBaseTest, TheAnnouncementReachesEveryElementAndPaintsThePageWhole)
{
    PlayAreaFixture page;
    std::vector<ObjectRef<TimedRectangle>> elements;
    for (const float x : {10.0f, 120.0f}) {
        elements.push_back(MakeObject<TimedRectangle>());
        elements.back()->SetBounds({x, 10.0f, 20.0f, 20.0f}, false);
        page.project.Root()->AppendChild(elements.back().Get());
    }
    page.Paint();
    elements.front()->Invalidate();
    page.Paint();
    ASSERT_FALSE(page.area->IsFullRepaint());
    page.application.channelCollectionPauses.clear();

    platform::TimeBaseChange::Announce();
    page.Paint();
    for (const ObjectRef<TimedRectangle>& element : elements)
        EXPECT_TRUE(element->heard);
    EXPECT_TRUE(page.area->IsFullRepaint());
    // Bindings that write a time as text write it again.
    EXPECT_EQ(page.application.channelCollectionPauses, std::vector<int32_t>{2});
}

} // namespace
