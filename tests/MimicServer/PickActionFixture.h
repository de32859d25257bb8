/*
 * Starts the application over three simulated servers and gives tests short ways to read and write
 * channels through the facade. StartWith comes first: it loads the servers, starts the connection,
 * then the application, and attaches that to the facade. TearDown goes the opposite way. Record
 * and Value read through the facade, while LastWritten looks at the bytes of the request itself.
 */
#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "app/CZentavialApp.h"
#include "app/FakeMainFrame.h"
#include "app/TestAppServices.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"
#include "connection/RoleMethodsFixture.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The client facade attached to an application started over simulated
// servers holding the pick-action test channels (2001 digital, 2002 range
// -50..150, 2003 range 0..100, 2004 a position) and the given templates.
class PickActionFixture : public RoleMethodsFixture {
protected:
    static std::string ReadFixture(const char* name)
    {
        std::ifstream file(std::string(ZV_TEST_DATA_DIR) + "/MimicServer/" + name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void StartWith(const std::string& configuration)
    {
        const std::string channels = ReadFixture("pick-action-channels.txt");
        // The three servers get the same texts, loaded before Start. An empty configuration is
        // skipped.
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            ASSERT_TRUE(Server(slot).LoadChannelText(channels, error)) << error;
            if (!configuration.empty()) {
                ASSERT_TRUE(Server(slot).LoadConfigurationText(configuration, error)) << error;
            }
        }
        settings.zentavialApplicationNumber = 1;
        Start({1});
        services = std::make_unique<TestAppServices>(connection.get());
        // The settings and main frame are filled in before Started() hands the services to the
        // application.
        services->settings = &settings;
        services->mainFrame = &mainFrame;
        app = std::make_unique<CZentavialApp>();
        app->StartServices(services->Started());
        CMOClientEditorInterface::AttachApplication(app.get());
    }

    void TearDown() override
    {
        // The attachment is static and would outlive the fixture, so it is cleared before the
        // application is destroyed. The application goes before the services it was started with.
        CMOClientEditorInterface::AttachApplication(nullptr);
        app.reset();
        services.reset();
        RoleMethodsFixture::TearDown();
    }

    _CHANUPDATERECORD Record(int32_t channel)
    {
        _CHANUPDATERECORD record{};
        EXPECT_TRUE(facade.UpdateChannelData(channel, record));
        return record;
    }
    double Value(int32_t channel) { return Record(channel).value; }
    // The value record of the last write as the wire carried it (the server
    // keeps only what a channel of its kind holds).
    _CHANUPDATERECORD LastWritten()
    {
        // The request is an int32_t followed by the raw record. A wrong size fails the test, and
        // the second check keeps the copy from reading past a short request; the caller then gets
        // a zeroed record.
        _CHANUPDATERECORD record{};
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::SetChannelData);
        EXPECT_EQ(request.size(), sizeof(int32_t) + sizeof record);
        if (request.size() == sizeof(int32_t) + sizeof record)
            std::memcpy(&record, request.data() + sizeof(int32_t), sizeof record);
        return record;
    }
    void SetValue(int32_t channel, double value)
    {
        // Starting from the current record keeps its other fields. Bit 0 of the status follows the
        // value whatever the channel's kind: status 6 becomes 7 for value 2 and stays 6 for value
        // 0.
        _CHANUPDATERECORD record = Record(channel);
        record.value = value;
        // A digital channel keeps its state bit, not the value.
        record.status = static_cast<uint16_t>(value != 0 ? record.status | 1u : record.status & ~1u);
        ASSERT_TRUE(facade.SetChannelData(channel, record));
    }

    StationSettings settings;
    FakeMainFrame mainFrame;
    std::unique_ptr<TestAppServices> services;
    std::unique_ptr<CZentavialApp> app;
    CMOClientEditorInterface facade;
};
