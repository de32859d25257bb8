#pragma once

#include "connection/InProcessIoTransport.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoServerProxy.h"
#include "ioserver-sim/IoServerSimulator.h"

#include <gtest/gtest.h>

#include <string>

// A client proxy wired to the simulated server through the in-process
// transport: every call is marshalled, dispatched and unmarshalled.
class SimulatedServerFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(transport.Connect()); }

    void LoadChannels()
    {
        std::string error;
        ASSERT_TRUE(simulator.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
    }

    IoServerSimulator simulator;
    IoServerDispatcher dispatcher{simulator};
    InProcessIoTransport transport{dispatcher, &simulator};
    IoServerProxy proxy{transport};
};
