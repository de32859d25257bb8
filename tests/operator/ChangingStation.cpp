#include "operator/ChangingStation.h"

#include "operator/OperatorDriver.h"

#include <gtest/gtest.h>

namespace ChangingStation {

using namespace OperatorDriver;

void ReadTheStation(const std::string& after)
{
    SCOPED_TRACE("read after " + after);
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(ActivateMainWindow()) << InputState();
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; })) << ActivePageFile();
    Screenshot("changing-" + after + "-overview");
}

} // namespace ChangingStation
