/*
 * Drives host operations of the application object through the page engine's interface and checks
 * what reaches a simulated IO server, the main frame or the application's own tables. The fixture
 * builds permissions, acknowledge requests and the application in that order over the base
 * fixture's connection, then starts server 1 and clears the call logs, so a test counts its own
 * calls and no earlier ones. Settings are shared by reference with the running objects: a test
 * changes one and the next call follows it.
 */
#include "app/CZentavialApp.h"

#include "Mimics/DrawingLib/Host/IChannelValueWriter.h"
#include "app/ChannelWriteLog.h"
#include "app/ServerCallFakes.h"
#include "app/ShellLifecycle.h"
#include "app/TestAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class LanguageMainFrame : public servercalls_test::FakeMainFrame {
public:
    void OnUseAlternativeLanguage() override { ++languageToggles; }
    int languageToggles = 0;
};

// The application object's own host operations, as the page engine calls them.
class CZentavialAppHostOperationsTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the connection that the objects below are built
        // on.
        RoleMethodsFixture::SetUp();
        settings.allowAck = 1;
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        acknowledge = std::make_unique<AcknowledgeRequests>(
            settings,
            AcknowledgeRequests::Services{*connection, mainFrame, unwatched.easPanel, *permissions,
                                          unwatched.password});
        startedServices = std::make_unique<TestAppServices>(connection.get());
        startedServices->mainFrame = &mainFrame;
        startedServices->settings = &settings;
        startedServices->permissions = permissions.get();
        startedServices->acknowledge = acknowledge.get();
        app = std::make_unique<CZentavialApp>(startedServices->Started());
        Start({1});
        ClearCallLogs();
    }
    void TearDown() override
    {
        // The reverse of the order of creation: the application goes before the services it was
        // given, and the acknowledge requests go before the permissions they were built with.
        app.reset();
        acknowledge.reset();
        permissions.reset();
        RoleMethodsFixture::TearDown();
    }

    Drawing::IEditorZentavialApplication& Host() { return *app; }

    StationSettings settings;
    LanguageMainFrame mainFrame;
    servercalls_test::UnwatchedServices unwatched;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<AcknowledgeRequests> acknowledge;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;
};

TEST_F(CZentavialAppHostOperationsTest, AcknowledgesInBatches)
{
    std::vector<int32_t> channels;
    Drawing::IEditorZentavialApplication::ChannelUpdateRecords records;
    // 1001 to 1033 makes 33 channels. Two block calls are expected, so one block takes fewer than
    // 33 of them; the empty list further down succeeds without adding a block.
    for (int32_t channel = 1001; channel <= 1033; ++channel) {
        channels.push_back(channel);
        records.emplace(channel, _CHANUPDATERECORD{});
    }
    EXPECT_EQ(Host().AcknowledgeChannelList(channels, records), S_OK);
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 2);
    EXPECT_EQ(Host().AcknowledgeChannelList({}, records), S_OK);
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 2);
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 1);

    // Without the permission even an empty list is refused, whereas with it an empty list was
    // answered S_OK.
    settings.allowAck = 0;
    EXPECT_EQ(Host().AcknowledgeAlarmEntries({}, records), E_FAIL);
}

TEST_F(CZentavialAppHostOperationsTest, ValueWritesAndLocks)
{
    // 2.5 is exact as a float but 1.00009 is not, so the second value arrives unchanged only if
    // the double call never narrows it.
    ASSERT_EQ(Host().SetChannelValue(1001, 2.5f), S_OK);
    ASSERT_EQ(Host().SetChannelValueDouble(1001, 1.00009), S_OK);
    ASSERT_EQ(Host().ChangeChannelValue(6, 1001, 0.0f), S_OK);
    // The engine's own writer reaches the same write.
    Drawing::IDrawingApplication* application = app.get();
    // A cast across to a second interface of the same object, resolved at run time; it gives null
    // if the application does not implement the writer.
    auto* writer = dynamic_cast<Drawing::IChannelValueWriter*>(application);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(writer->SetChannelValue(1001, 0.75), S_OK);
    // With kind 6 the same argument 0.0 is written as 0.0 before this line and as 3.0 after it:
    // the value follows the application number.
    settings.zentavialApplicationNumber = 3;
    ASSERT_EQ(Host().ChangeChannelValue(6, 1001, 0.0f), S_OK);
    EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{2.5, 1.00009, 0.0, 0.75, 3.0}));

    ASSERT_EQ(Host().SetChannelLock(1002, 10), S_OK);
    EXPECT_EQ(Host().GetLockedChannels().at(1002), 10);
    // Lock value 0 removes the channel's entry; it is not stored as a zero.
    ASSERT_EQ(Host().SetChannelLock(1002, 0), S_OK);
    EXPECT_TRUE(Host().GetLockedChannels().empty());
}

TEST_F(CZentavialAppHostOperationsTest, ChannelListEntries)
{
    // Entries are lists keyed by the float. A repeated channel is kept twice, and the returned
    // iterator is the end of the list just added to, so the element before it is the new one. A
    // reset empties the list but leaves its key.
    Host().UpdateChannelListEntries(12.5f, 1001);
    Host().UpdateChannelListEntries(12.5f, 1001);
    const auto end = Host().UpdateChannelListEntries(40.0f, 1003);
    EXPECT_EQ(*(end - 1), 1003);
    Drawing::IEditorZentavialApplication::ChannelListEntries expected{{12.5f, {1001, 1001}}, {40.0f, {1003}}};
    EXPECT_EQ(Host().GetChannelListEntries(), expected);
    Host().ResetChannelListEntry(12.5f);
    expected[12.5f].clear();
    EXPECT_EQ(Host().GetChannelListEntries(), expected);
}

TEST_F(CZentavialAppHostOperationsTest, GeneralCommandsAndTranslationTableWithoutFolders)
{
    EXPECT_EQ(Host().ExecuteGeneralCommand(1), S_OK);
    EXPECT_EQ(mainFrame.languageToggles, 1);
    EXPECT_EQ(Host().ExecuteGeneralCommand(2), S_OK); // the alternative language is off
    EXPECT_EQ(mainFrame.languageToggles, 1);
    EXPECT_EQ(Host().ExecuteGeneralCommand(12), E_FAIL);

    // Without a MIMICS folder there is nothing to load or release.
    Host().LoadTranslationTable();
    Host().ReleaseTranslationTable();
}

TEST_F(CZentavialAppHostOperationsTest, ALanguageSwitchReachesThePagesChannelReads)
{
    // The context starts with 0 in its last place, so the 1 found at the front of the request can
    // only come from the switch made below.
    app->SetAccessorContext({connection.get(), 7, 1, 0});
    ShellLifecycle lifecycle(*app, ShellEnvironment{});
    lifecycle.WriteUseAltLanguage(1);
    app->GetBlockChannelData({1001}, nullptr, [](HRESULT, int32_t, const _CHANTEXTRECORD*) {});
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetBlockChannelData);
    int32_t useAltLanguage = -1;
    ASSERT_GE(request.size(), sizeof(useAltLanguage));
    std::memcpy(&useAltLanguage, request.data(), sizeof(useAltLanguage));
    EXPECT_EQ(useAltLanguage, 1);
}

} // namespace
