// The changing station as it starts: its pages read as on any station.
#include "operator/ChangingStation.h"
#include "operator/OperatorDriver.h"

#include <gtest/gtest.h>

TEST(ChangingStation, ReadsAsItStarts)
{
    ASSERT_NE(OperatorDriver::MainFrame(), nullptr);
    ChangingStation::ReadTheStation("start");
}
