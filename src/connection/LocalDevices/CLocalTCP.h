#pragma once

#include "connection/LocalDevices/IPanelPcDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// libmodbus's context (modbus_t).
struct _modbus;

// Where the Panel-PC device listens.
struct LocalTcpSettings {
    std::string address = "127.0.0.1";
    int32_t port = 551;
    // Pause before a new connect after the connection was lost.
    int32_t reconnectPauseMs = 10000;
};

// The local Panel-PC device over Modbus/TCP: one connection kept by a worker
// thread of its own, which writes the wanted horn output and dimming level
// when they change, reads the device's state every cycle and repeats a write
// until the read-back shows it. Setters and getters are called on the GUI
// thread and only touch atomics; the worker is the only user of the socket
// (Stop shuts it down to wake a worker that waits for an answer).
class CLocalTCP : public IPanelPcDevice {
public:
    static constexpr int32_t kCycleMs = 250;
    static constexpr int32_t kMinCycleWaitMs = 20;
    static constexpr int32_t kSocketTimeoutMs = 1200;
    static constexpr int32_t kStopWaitMs = 1000;
    // Cycles with the socket error set before the connection counts as lost again.
    static constexpr int32_t kErrorCyclesBeforeReconnect = 10;

    static constexpr uint16_t kHornRegister = 0x0000;
    static constexpr uint16_t kDimmingRegister = 0x0101;
    static constexpr uint16_t kStateRegister = 0x0003;
    static constexpr int kUnitId = 1;
    // A horn output beyond is taken as 0, a dimming level beyond as the
    // nearest end of 0..255.
    static constexpr int32_t kHighestHornOutput = 2;
    static constexpr int32_t kHighestDimming = 255;

    explicit CLocalTCP(LocalTcpSettings settings = {});
    ~CLocalTCP() override;
    CLocalTCP(const CLocalTCP&) = delete;
    CLocalTCP& operator=(const CLocalTCP&) = delete;

    void SetHornOutput(int32_t value) override;
    void SetDimming(int32_t level) override;
    int32_t GetHornOutput() const override;
    int32_t GetDimming() const override;
    int32_t GetDigitalInput1() const override;
    int32_t GetDigitalInput2() const override;
    void Start() override;
    bool Stop() override;

private:
    enum RunState : int32_t { kStopped = 0, kRunning = 1, kStopRequested = 2 };
    enum class RequestResult { Answered, NoAnswer, SocketError };

    void Worker();
    bool Connect(_modbus* context);
    void CloseSocket(_modbus* context);
    RequestResult SendRequest(_modbus* context);
    void TakeState(uint16_t stateRegister);
    // Waits until the deadline or until the run state leaves running; false
    // when it left.
    bool WaitWhileRunning(std::chrono::steady_clock::time_point deadline);
    bool IsRunning() const;

    const LocalTcpSettings _settings;

    std::atomic<int32_t> _wantedHorn{0};
    std::atomic<int32_t> _wantedDimming{0};
    std::atomic<bool> _hornWritePending{false};
    std::atomic<bool> _dimmingWritePending{false};
    std::atomic<bool> _hornCheckPending{false};
    std::atomic<bool> _dimmingCheckPending{false};
    std::atomic<int32_t> _hornReadBack{0};
    std::atomic<int32_t> _dimmingReadBack{0};
    std::atomic<int32_t> _digitalInput1{0};
    std::atomic<int32_t> _digitalInput2{0};

    // Worker only.
    bool _socketError = false;
    bool _noAnswer = false;

    // _mutex guards the run state and the socket handle; _changed wakes the
    // worker's waits and the stop wait.
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    RunState _runState = kStopped;
    int _socket = -1;
    std::thread _worker;
};
