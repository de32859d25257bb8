/*
 * Checks when an operator action is allowed: its settings flag must be on, and its lock channel,
 * if it has one, must not read 1 or more. The tests change the settings and the channel value on
 * simulated server 1, then ask the same StationPermissions object again. It sees each change at
 * once because it works on the fixture's settings and reads the channel when asked.
 */
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"
#include "connection/IoStatus.h"

#include "connection/RoleMethodsFixture.h"

#include <memory>

namespace {

class StationPermissionsTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        Start({1});
        // Start-up makes calls of its own; clearing the logs lets the tests count only the reads
        // made by a permission check.
        ClearCallLogs();
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
    }

    StationSettings settings;
    std::unique_ptr<StationPermissions> permissions;
};

constexpr int32_t kLockChannel = 1001;

TEST_F(StationPermissionsTest, FlagWithoutLockChannelAllowsWithoutReading)
{
    // Channel 0 means that there is no lock, so the flag alone decides and the server is not
    // asked. With the flag off the answer is settled before the lock channel matters, so again
    // nothing is read.
    settings.allowConfig = 1;
    settings.configChannel = 0;
    EXPECT_TRUE(permissions->IsConfigAllowed());
    EXPECT_EQ(CallsOf(1, IoPosition::UpdateChannelData), 0);

    settings.allowConfig = 0;
    settings.configChannel = kLockChannel;
    EXPECT_FALSE(permissions->IsConfigAllowed());
    EXPECT_EQ(CallsOf(1, IoPosition::UpdateChannelData), 0);
}

TEST_F(StationPermissionsTest, LockChannelBelowOneAllows)
{
    struct Case {
        double value;
        bool allowed;
    };
    // The limit is exactly 1: 0.9 allows and 1.0 refuses. Negative values allow too, so the lock
    // is not simply any value other than zero.
    const Case cases[] = {{0.9, true}, {1.0, false}, {-3.0, true}, {0.0, true}, {1.5, false}, {-0.99, true}};
    settings.allowAck = 1;
    settings.ackChannel = kLockChannel;
    for (const Case& c : cases) {
        ASSERT_TRUE(Server(1).SetChannelValue(kLockChannel, c.value));
        EXPECT_EQ(permissions->IsAcknowledgeAllowed(), c.allowed) << "lock channel value " << c.value;
    }
    // Makes sure that the answers came from reading the channel and not from the flag alone.
    EXPECT_GT(CallsOf(1, IoPosition::UpdateChannelData), 0);
}

TEST_F(StationPermissionsTest, UnreadableLockChannelAllows)
{
    settings.allowEditor = 1;
    settings.editorChannel = kLockChannel;
    // A value of 5 refuses first, which proves that the lock works before the reads are made to
    // fail.
    ASSERT_TRUE(Server(1).SetChannelValue(kLockChannel, 5.0));
    EXPECT_FALSE(permissions->IsEditorAllowed());
    // All three servers fail the read, so none can answer in place of another.
    for (int32_t slot = 1; slot <= 3; ++slot)
        Server(slot).SetForcedStatus(IoPosition::UpdateChannelData, kIoStatusFail,
                                     IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_TRUE(permissions->IsEditorAllowed());

    // No IO-server client at all.
    const StationPermissions withoutClient(settings, nullptr);
    // Without a client the lock cannot be read and counts as open, so the flag alone allows the
    // action.
    EXPECT_TRUE(withoutClient.IsEditorAllowed());
}

TEST_F(StationPermissionsTest, EachTestUsesItsOwnPair)
{
    ASSERT_TRUE(Server(1).SetChannelValue(kLockChannel, 1.0));
    struct Case {
        const char* name;
        int StationSettings::*flag;
        int StationSettings::*channel;
        bool (StationPermissions::*test)() const;
    };
    // Each row ties one question to its flag and its channel. Skipping a channel is locked by
    // changeConfigChannel, not by configChannel.
    const Case cases[] = {
        {"acknowledge", &StationSettings::allowAck, &StationSettings::ackChannel,
         &StationPermissions::IsAcknowledgeAllowed},
        {"reset KUB", &StationSettings::resetKub, &StationSettings::resetKubChannel,
         &StationPermissions::IsResetKubAllowed},
        {"skip channel", &StationSettings::allowSkipChannel, &StationSettings::changeConfigChannel,
         &StationPermissions::IsSkipChannelAllowed},
        {"editor", &StationSettings::allowEditor, &StationSettings::editorChannel,
         &StationPermissions::IsEditorAllowed},
        {"config", &StationSettings::allowConfig, &StationSettings::configChannel,
         &StationPermissions::IsConfigAllowed},
    };
    for (const Case& c : cases) {
        // Back to defaults, where every flag is off and the answer is no. The row's flag alone
        // must then allow it, and its channel, which reads 1.0, must refuse it again. A question
        // tied to a wrong field would fail one of these steps.
        settings = StationSettings{};
        EXPECT_FALSE(((*permissions).*c.test)()) << c.name;
        settings.*c.flag = 1;
        EXPECT_TRUE(((*permissions).*c.test)()) << c.name;
        settings.*c.channel = kLockChannel;
        EXPECT_FALSE(((*permissions).*c.test)()) << c.name;
    }
}

TEST_F(StationPermissionsTest, GlobalHornIndexOutsideZeroToThreeRefuses)
{
    // All four horns are allowed and only index 2 gets a lock channel, so its refusal shows that
    // flag and channel are taken by the same index.
    for (int i = 0; i < 4; ++i)
        settings.resetGlobalHorn[static_cast<std::size_t>(i)] = 1;
    settings.stopHornChannel[2] = kLockChannel;
    ASSERT_TRUE(Server(1).SetChannelValue(kLockChannel, 1.0));
    EXPECT_TRUE(permissions->IsResetGlobalHornAllowed(0));
    EXPECT_TRUE(permissions->IsResetGlobalHornAllowed(1));
    EXPECT_FALSE(permissions->IsResetGlobalHornAllowed(2));
    EXPECT_TRUE(permissions->IsResetGlobalHornAllowed(3));
    // The nearest indexes outside the range are refused even though every flag is on.
    EXPECT_FALSE(permissions->IsResetGlobalHornAllowed(-1));
    EXPECT_FALSE(permissions->IsResetGlobalHornAllowed(4));
    settings.resetGlobalHorn[1] = 0;
    EXPECT_FALSE(permissions->IsResetGlobalHornAllowed(1));
}

} // namespace
