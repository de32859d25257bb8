/*
 * Stands in for a camera without any network: what is called on a camera user is written into a
 * shared state object, and the answers come from that same object. Factory gives every user it
 * makes the one state, so a test sets the answers first, runs the code under test and then reads
 * what arrived. The users take the state's lock for each access, and a test reading the records
 * holds it too.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/IQORONVIFUser.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CameraTests {

// What a simulated camera answers and what it was asked; shared by the
// camera users the service makes for it.
struct SimulatedCameraState {
    std::mutex lock;
    // Stream addresses by media profile; a missing profile has no stream.
    std::map<uint32_t, std::string> streamUris;
    HRESULT connectResult = S_OK;
    bool moveResult = true;
    int connects = 0;
    std::vector<std::pair<int32_t, float>> moves;
    std::vector<std::pair<uint32_t, std::string>> presets;
    std::vector<std::pair<uint32_t, Drawing::Windows::RelayLogicalState>> relays;
    // Credentials of every camera user made, in order.
    std::vector<std::pair<std::string, std::string>> created;
};

class SimulatedCamera final : public Drawing::Windows::IQORONVIFUser {
public:
    SimulatedCamera(std::shared_ptr<SimulatedCameraState> state, std::string user, std::string password)
        : _state(std::move(state))
        , _user(std::move(user))
        , _password(std::move(password))
    {}

    bool IsConnected() override { return _connected; }
    HRESULT Connect() override
    {
        const std::lock_guard lock(_state->lock);
        ++_state->connects;
        // Only S_OK counts as connected, and a later failed attempt clears an earlier connection.
        _connected = _state->connectResult == S_OK;
        return _state->connectResult;
    }
    std::string GetUserName() override { return _user; }
    std::string GetPassword() override { return _password; }
    // The last two floats are not recorded. The move is stored even when moveResult makes the call
    // fail.
    bool ContinuousMove(int32_t action, float speed, float, float) override
    {
        const std::lock_guard lock(_state->lock);
        _state->moves.emplace_back(action, speed);
        return _state->moveResult;
    }
    void SetRelay(uint32_t relayNumber, Drawing::Windows::RelayLogicalState state) override
    {
        const std::lock_guard lock(_state->lock);
        _state->relays.emplace_back(relayNumber, state);
    }
    bool GetStreamUri(std::string& uri, uint32_t mediaProfile) override
    {
        const std::lock_guard lock(_state->lock);
        const auto it = _state->streamUris.find(mediaProfile);
        // Without a stream for the profile, the caller's uri keeps its old value.
        if (it == _state->streamUris.end())
            return false;
        uri = it->second;
        return true;
    }
    bool GotoPreset(uint32_t mediaProfile, const std::string& presetToken) override
    {
        const std::lock_guard lock(_state->lock);
        _state->presets.emplace_back(mediaProfile, presetToken);
        return true;
    }

    static Drawing::Windows::QORONVIFUserFactory Factory(std::shared_ptr<SimulatedCameraState> state)
    {
        // The first argument is ignored, so all addresses lead to the same state. Credentials are
        // recorded on creation, so a user that never connects is listed as well.
        return [state](const std::string&, const std::string& user, const std::string& password) {
            {
                const std::lock_guard lock(state->lock);
                state->created.emplace_back(user, password);
            }
            return std::make_unique<SimulatedCamera>(state, user, password);
        };
    }

private:
    std::shared_ptr<SimulatedCameraState> _state;
    std::string _user;
    std::string _password;
    // Atomic because IsConnected reads it without the state's lock.
    std::atomic<bool> _connected{false};
};

} // namespace CameraTests
