#include "main/wiring/AppPrintedPageLines.h"

#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "app/servers/PrintTexts.h"
#include "app/station/StationSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(AppPrintedPageLinesTest, ThreeLinesEachFromThePrintingTextsAndNoneWithout)
{
    StationSettings settings;
    servercalls_test::UnwatchedServices unwatched;
    PrintTexts printTexts(
        settings,
        PrintTexts::Services{unwatched.language, unwatched.mainFrame, unwatched.fonts, unwatched.serverDetails});
    TestAppServices services;
    services.printTexts = &printTexts;
    for (const bool withTexts : {false, true}) {
        SCOPED_TRACE(withTexts);
        CZentavialApp app;
        if (withTexts)
            app.StartServices(services.Started());
        const AppPrintedPageLines lines(app);
        const std::size_t expected = withTexts ? 3 : 0;
        EXPECT_EQ(lines.Header(u"Alarms", 1, 2, 80).size(), expected);
        EXPECT_EQ(lines.Footer(u"Alarms", 1, 2, 80).size(), expected);
    }
}

} // namespace
