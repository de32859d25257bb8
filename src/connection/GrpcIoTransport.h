#pragma once

#include "connection/IIoTransport.h"
#include "connection/IoCallTimeout.h"
#include "connection/IoLinkState.h"
#include "connection/IoLinkTls.h"
#include "platform/StopSignal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Carries the method table to an IO server over gRPC. Each call runs with a
// deadline of its method's time-out and answers kIoStatusTimedOut when the
// server misses it; the late answer is dropped. The link's state (connected,
// refused, lost) can be read and observed; after a refusal or a loss every
// call answers kIoStatusServerUnavailable without being sent until Connect
// succeeds again. Calls may come from several threads at once.
class GrpcIoTransport : public IIoTransport {
public:
    static constexpr uint16_t kDefaultPort = 50051;

    struct Settings {
        std::string address; // IPv4, dotted decimal
        uint16_t port = kDefaultPort;
        int64_t callTimeoutMs = IoCallTimeout::kDefaultCallTimeoutMs;
        int64_t connectTimeoutMs = IoCallTimeout::kConnectTimeoutMs;
        // On: the server must show a certificate of the CA for its address.
        IoLinkTls tls = {};
    };

    // Told every change of the state, on the thread that saw it (a caller's
    // or the transport's own). It must not call Connect.
    using StateObserver = std::function<void(IoLinkState)>;

    explicit GrpcIoTransport(Settings settings);
    ~GrpcIoTransport() override;
    GrpcIoTransport(const GrpcIoTransport&) = delete;
    GrpcIoTransport& operator=(const GrpcIoTransport&) = delete;

    // Opens a fresh link and waits until the server accepts it, refuses it
    // or the connect time-out ends. False leaves the state Refused.
    bool Connect();

    IoLinkState State() const;
    bool IsConnected() const { return State() == IoLinkState::Connected; }
    void SetStateObserver(StateObserver observer);

    // The time-out comes from the method (IoCallTimeout) and the settings.
    int32_t Call(int32_t position, std::span<const uint8_t> request, std::vector<uint8_t>& reply) override;
    int32_t CallWithTimeout(int32_t position, std::span<const uint8_t> request, std::vector<uint8_t>& reply,
                            int64_t timeoutMs);

    static bool IsIpv4Address(const std::string& address);

private:
    struct Link;

    void StopWatcher();
    void Watch(std::shared_ptr<Link> link, uint64_t generation, platform::StopSignal& stop);
    // Moves to the state while the generation is the current one; a loss
    // only ends a connected link.
    void ChangeState(IoLinkState state, uint64_t generation);

    const Settings _settings;
    std::mutex _connectMutex; // one Connect at a time
    mutable std::mutex _mutex;
    std::shared_ptr<Link> _link;
    uint64_t _generation = 0;
    IoLinkState _state = IoLinkState::Disconnected;
    std::shared_ptr<const StateObserver> _observer;
    std::thread _watcher;
    // The running watcher's stop, made with it.
    std::unique_ptr<platform::StopSignal> _watcherStop;
};
