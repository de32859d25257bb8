#pragma once

#include <cstdint>
#include <string>

// What the start-up sequence asks of the IO-server client for one slot
// (1 Server_1, 2 Server_2, 3 Server_L). Called from the sequence's thread.
class IServerInitTarget {
public:
    virtual ~IServerInitTarget() = default;
    virtual void StartServer(int32_t slot, const std::string& address) = 0;
    virtual void SetTimeZoneCheckSlot(int32_t slot) = 0;
    virtual bool PingServer(int32_t slot) = 0;
    virtual bool Connect(int32_t slot) = 0;
    virtual std::u16string GetServerErrorText(int32_t slot) = 0;
    // false when the call failed; flag non-zero: the server needs no
    // initialisation.
    virtual bool GetConfigLastChange(int32_t slot, std::u16string& text, int32_t& flag) = 0;
    virtual bool Initialize(int32_t slot, int32_t step) = 0;
    // The role query of the slot answered.
    virtual bool AnswersRoleQuery(int32_t slot) = 0;
    // Main or back-up marked active and answering.
    virtual bool HasActiveServer() = 0;
    // Marks the slot initialised (answering) or not.
    virtual void SetInitialized(int32_t slot, bool initialized) = 0;
    // Hands the slot to its monitor; ServerInitSequence::kFinishMainAndBackup
    // hands over both.
    virtual void SetStartupDone(int32_t which) = 0;
};
