/*
 * Hands the start-up sequence's calls straight to the IO-server client, with the slot number
 * unchanged; two methods also reshape an answer, turning a character buffer into a string and
 * dropping an unwanted state value.
 */
#include "app/servers/ServerConnectionInitTarget.h"

#include "connection/CServerConnection.h"
#include "connection/ServerSelector.h"

#include <array>

void ServerConnectionInitTarget::StartServer(int32_t slot, const std::string& address)
{
    _connection.StartServer(slot, address);
}

void ServerConnectionInitTarget::SetTimeZoneCheckSlot(int32_t slot) { _connection.SetTimeZoneCheckSlot(slot); }

bool ServerConnectionInitTarget::PingServer(int32_t slot) { return _connection.PingServer(slot); }

bool ServerConnectionInitTarget::Connect(int32_t slot) { return _connection.Connect(slot); }

std::u16string ServerConnectionInitTarget::GetServerErrorText(int32_t slot)
{
    return _connection.GetServerErrorText(slot);
}

bool ServerConnectionInitTarget::GetConfigLastChange(int32_t slot, std::u16string& text, int32_t& flag)
{
    // Zero-filled, and text is assigned up to the first zero, so a shorter stamp carries no
    // leftover characters. When the client reports failure, text keeps what the caller had in it.
    std::array<char16_t, 31> stamp{};
    flag = 0;
    if (!_connection.GetConfigLastChange(slot, stamp.data(), flag))
        return false;
    text.assign(stamp.data());
    return true;
}

bool ServerConnectionInitTarget::Initialize(int32_t slot, int32_t step) { return _connection.Initialize(slot, step); }

bool ServerConnectionInitTarget::AnswersRoleQuery(int32_t slot)
{
    // The state is fetched only because the call wants somewhere to put it; whether the query was
    // answered at all is the result.
    int32_t state = 0;
    return _connection.GetActiveServer(slot, state, nullptr, nullptr);
}

bool ServerConnectionInitTarget::HasActiveServer() { return _connection.HasActiveServer(kSelectActive); }

void ServerConnectionInitTarget::SetInitialized(int32_t slot, bool initialized)
{
    _connection.SetSlotAnswering(slot, initialized);
}

void ServerConnectionInitTarget::SetStartupDone(int32_t which) { _connection.EnableSlotMonitoring(which); }
