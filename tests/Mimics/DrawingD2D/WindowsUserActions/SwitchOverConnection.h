/*
 * Gives the station tests a server switch in one object that serves three interfaces: the choice
 * of server, the follow-up of a switch and the switch channel. Choices go through to the test's
 * connection and the end of holds to the given HeldControls, while the other follow-up calls do
 * nothing. A test steers the switch channel by setting switchChannelValue.
 */
#pragma once

#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "connection/CServerConnection.h"
#include "frame/start/IIndependentServerChannels.h"
#include "frame/start/IServerPreference.h"
#include "frame/start/IServerSwitchFollowUp.h"

#include <cstdint>
#include <string>

namespace StationActionTests {

// The station's one server switch over the test's connection; its
// follow-up ends the station's holds as the frame's does, and the switch
// channel reads what the test sets.
class SwitchOverConnection final : public IServerPreference,
                                   public IServerSwitchFollowUp,
                                   public IIndependentServerChannels {
public:
    // Keeps references only: the connection and the held controls must outlive this object.
    SwitchOverConnection(CServerConnection& connection, Drawing::HeldControls& held)
        : _connection(connection)
        , _held(held)
    {}
    int32_t PreferredServer() const override { return _connection.GetPreferredServer(); }
    void SetPreferredServer(const ServerSwitchKey& key, int32_t server) override
    {
        _connection.SetPreferredServer(key, server);
    }
    bool HasLocalServer() const override { return false; }
    std::u16string ServerAddress(int32_t) const override { return {}; }
    void ReadDeskKeyboardSection(int32_t) override {}
    void RaisePanelPcAlarm() override {}
    void EndHeldControls() override { _held.EndAll(); }
    void RunTimerPart4() override {}
    void RestartActiveOlderPage() override {}
    int32_t SwitchChannel() const override { return kSwitchChannel; }
    int32_t StatusChannel() const override { return 0; }
    // The value is written for any channel, but only channel 40 returns true, so a caller has to
    // go by the result.
    bool ReadChannelInt(int32_t channel, int32_t& value) override
    {
        value = switchChannelValue;
        return channel == kSwitchChannel;
    }
    bool SetChannelData(int32_t, double) override { return false; }

    static constexpr int32_t kSwitchChannel = 40;
    // Public so that a test can change it between two reads.
    int32_t switchChannelValue = 1;

private:
    CServerConnection& _connection;
    Drawing::HeldControls& _held;
};

} // namespace StationActionTests
