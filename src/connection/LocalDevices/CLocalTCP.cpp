/*
 * Keeps a Modbus TCP link to a device with a horn, a dimmable display and two digital inputs.
 * Start launches a worker thread that opens the socket and sends at most one request per cycle.
 * The setters only store a wanted value and raise flags, and the getters return what the last
 * successful read brought. A write counts as done once a later read shows the wanted value;
 * otherwise it is sent again. _mutex guards _runState and _socket, which lets Stop shut the socket
 * down under a waiting worker, while _changed ends the worker's pauses.
 */
#include "connection/LocalDevices/CLocalTCP.h"

#include "SystemUtilities/CQORLog.h"

#include <modbus.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int32_t kConnectPollStepMs = 100;

struct ModbusFree {
    void operator()(modbus_t* context) const { modbus_free(context); }
};
using ModbusContext = std::unique_ptr<modbus_t, ModbusFree>;

struct AddrInfoFree {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

void SetSocketOption(int socket, int level, int name, const void* value, socklen_t size)
{
    // A refused option leaves the socket usable; the requests themselves report failures.
    (void)::setsockopt(socket, level, name, value, size);
}

void SetKeepAlive(int socket, bool on)
{
    const int value = on ? 1 : 0;
    SetSocketOption(socket, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value);
}

} // namespace

CLocalTCP::CLocalTCP(LocalTcpSettings settings)
    : _settings(std::move(settings))
{}

CLocalTCP::~CLocalTCP() { Stop(); }

void CLocalTCP::SetHornOutput(int32_t value)
{
    // The device reads back no other state: a value beyond would be written
    // again after every read.
    if (value < 0 || value > kHighestHornOutput)
        value = 0;
    if (_wantedHorn.load() == value)
        return;
    // The value is stored before the flags, so a worker that sees a flag also finds the new value.
    // The write flag triggers the request, and the check flag lasts until a read confirms it.
    _wantedHorn = value;
    _hornWritePending = true;
    _hornCheckPending = true;
}

void CLocalTCP::SetDimming(int32_t level)
{
    // The register carries one byte: 256 would be written as 0, darken the
    // display and be written again after every read.
    level = std::clamp(level, 0, kHighestDimming);
    if (_wantedDimming.load() == level)
        return;
    _wantedDimming = level;
    _dimmingWritePending = true;
    _dimmingCheckPending = true;
}

int32_t CLocalTCP::GetHornOutput() const { return _hornReadBack; }

int32_t CLocalTCP::GetDimming() const { return _dimmingReadBack; }

int32_t CLocalTCP::GetDigitalInput1() const { return _digitalInput1; }

int32_t CLocalTCP::GetDigitalInput2() const { return _digitalInput2; }

void CLocalTCP::Start()
{
    // A worker that has not been joined blocks a second start. _worker is not covered by _mutex,
    // so Start and Stop must not run at the same time.
    if (_worker.joinable())
        return;
    {
        // Running before the thread exists, so a Stop right after Start is not missed.
        std::lock_guard lock(_mutex);
        _runState = kRunning;
    }
    _worker = std::thread([this] { Worker(); });
}

bool CLocalTCP::Stop()
{
    if (!_worker.joinable())
        return false;
    {
        // The lock is held across the shutdown so that CloseSocket cannot close the descriptor in
        // between and let its number be reused.
        std::unique_lock lock(_mutex);
        if (_runState == kRunning) {
            _runState = kStopRequested;
            // Wakes a worker that waits for an answer.
            if (_socket >= 0)
                ::shutdown(_socket, SHUT_RDWR);
        }
        _changed.notify_all();
        if (!_changed.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return _runState == kStopped; }))
            CQORLog::AddLog("The worker did not end within the stop wait", CQORLog::kReportError, "CLocalTCP::Stop");
    }
    // The timed wait above only decides whether to log; the join still blocks until the worker has
    // really ended.
    _worker.join();
    return true;
}

bool CLocalTCP::IsRunning() const
{
    std::lock_guard lock(_mutex);
    return _runState == kRunning;
}

// Returns true when the deadline passes with the worker still meant to run, and false as soon as a
// stop is requested.
bool CLocalTCP::WaitWhileRunning(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(_mutex);
    return !_changed.wait_until(lock, deadline, [this] { return _runState != kRunning; });
}

void CLocalTCP::Worker()
{
    const std::string port = std::to_string(_settings.port);
    // The context only builds and parses messages here: Connect opens the socket itself and hands
    // it over, so modbus_connect is not used.
    ModbusContext context(modbus_new_tcp_pi(_settings.address.c_str(), port.c_str()));
    if (context) {
        modbus_set_slave(context.get(), kUnitId);
        const uint32_t seconds = kSocketTimeoutMs / 1000;
        // The remainder goes into microseconds: 1500 ms would become 1 s and 500000 microseconds.
        const uint32_t microseconds = (kSocketTimeoutMs % 1000) * 1000;
        modbus_set_response_timeout(context.get(), seconds, microseconds);
        modbus_set_byte_timeout(context.get(), seconds, microseconds);
    } else {
        // The worker keeps running without a context. Connect refuses null, so SendRequest is
        // never reached and the loop just pauses until Stop.
        CQORLog::AddLog("No Modbus context for " + _settings.address + ":" + port, CQORLog::kReportError,
                        "CLocalTCP::Worker");
    }

    bool connected = Connect(context.get());
    int32_t errorCountdown = 0;
    while (IsRunning()) {
        const auto cycleStart = std::chrono::steady_clock::now();
        if (!connected) {
            CloseSocket(context.get());
            if (!WaitWhileRunning(cycleStart + std::chrono::milliseconds(_settings.reconnectPauseMs)))
                break;
            connected = Connect(context.get());
        } else {
            const RequestResult result = SendRequest(context.get());
            if (result == RequestResult::SocketError)
                _socketError = true;
            // An exception reply from the device counts as answered; a socket error counts as no
            // answer.
            _noAnswer = result != RequestResult::Answered;
        }

        const auto now = std::chrono::steady_clock::now();
        // Cycles start kCycleMs apart, but after a slow request the device still gets a pause of
        // at least kMinCycleWaitMs.
        WaitWhileRunning(std::max(cycleStart + std::chrono::milliseconds(kCycleMs),
                                  now + std::chrono::milliseconds(kMinCycleWaitMs)));

        // The first error drops the connection at once, later ones only after
        // ten more cycles with the error still set.
        if (_socketError && --errorCountdown < 0) {
            // Closing and reconnecting happen at the top of the next cycle. The countdown only
            // moves while _socketError is set, and a successful Connect clears that flag.
            connected = false;
            errorCountdown = kErrorCyclesBeforeReconnect;
        }
    }

    // The socket is closed before kStopped is announced, so whoever sees that state finds no open
    // connection.
    CloseSocket(context.get());
    {
        std::lock_guard lock(_mutex);
        _runState = kStopped;
    }
    _changed.notify_all();
}

// Opens a non-blocking IPv4 socket to the first address found, waits for the connection and hands
// the socket to the context. Every failure sets _socketError and leaves _socket at -1, so the
// worker can simply try again.
bool CLocalTCP::Connect(modbus_t* context)
{
    if (context == nullptr) {
        _socketError = true;
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(_settings.port);
    if (::getaddrinfo(_settings.address.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
        _socketError = true;
        return false;
    }
    const std::unique_ptr<addrinfo, AddrInfoFree> address(found);

    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        _socketError = true;
        return false;
    }
    {
        // Published before connecting, so that Stop can shut the socket down during the attempt as
        // well.
        std::lock_guard lock(_mutex);
        _socket = socket;
    }

    // Connected in steps, so a stop request is noticed while the peer is silent.
    bool ok = ::connect(socket, address->ai_addr, address->ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSocketTimeoutMs);
        while (IsRunning() && std::chrono::steady_clock::now() < deadline) {
            pollfd polled{socket, POLLOUT, 0};
            if (::poll(&polled, 1, kConnectPollStepMs) > 0) {
                // poll also reports a socket whose connection was refused; only SO_ERROR tells
                // success from failure.
                int error = 0;
                socklen_t size = sizeof error;
                ok = ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
                break;
            }
        }
    }
    if (ok) {
        // Back to blocking mode, because the send and receive time-outs set below have no effect
        // on a non-blocking socket.
        const int flags = ::fcntl(socket, F_GETFL);
        ok = flags >= 0 && ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    if (!ok) {
        _socketError = true;
        CloseSocket(context);
        return false;
    }

    SetKeepAlive(socket, true);
    const timeval timeout{kSocketTimeoutMs / 1000, (kSocketTimeoutMs % 1000) * 1000};
    SetSocketOption(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SetSocketOption(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const int noDelay = 1;
    SetSocketOption(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    modbus_set_socket(context, socket);
    _socketError = false;
    return true;
}

// Does nothing when no socket is open, so it may be called repeatedly. The context is told to
// forget the descriptor, whose number the system may give to another file.
void CLocalTCP::CloseSocket(modbus_t* context)
{
    std::lock_guard lock(_mutex);
    if (_socket < 0)
        return;
    SetKeepAlive(_socket, false);
    ::shutdown(_socket, SHUT_WR);
    ::shutdown(_socket, SHUT_RD);
    ::close(_socket);
    _socket = -1;
    if (context != nullptr)
        modbus_set_socket(context, -1);
}

// Sends one request: a pending horn write first, then a pending dimming write, otherwise a state
// read. If both values change, two cycles write them and the third reads back and checks both.
CLocalTCP::RequestResult CLocalTCP::SendRequest(modbus_t* context)
{
    // An answer that came after its request timed out must not pass for the next one.
    modbus_flush(context);

    bool isRead = false;
    uint16_t stateRegister = 0;
    int rc = 0;
    // The flag is cleared before the wanted value is read, so a change arriving in between raises
    // it again and is not lost.
    if (_hornWritePending.exchange(false)) {
        rc = modbus_write_register(context, kHornRegister, static_cast<uint16_t>(_wantedHorn & 0xFF));
    } else if (_dimmingWritePending.exchange(false)) {
        rc = modbus_write_register(context, kDimmingRegister, static_cast<uint16_t>((_wantedDimming & 0xFF) << 8));
    } else {
        isRead = true;
        rc = modbus_read_registers(context, kStateRegister, 1, &stateRegister);
    }
    // Saved at once, since later calls may overwrite errno.
    const int error = errno;

    RequestResult result = RequestResult::Answered;
    if (rc < 0) {
        // libmodbus numbers its own errors from MODBUS_ENOBASE upwards, so anything lower is a
        // system error. A response time-out arrives as ETIMEDOUT and therefore counts as a socket
        // error. EMBXILFUN to EMBXGTAR are the device's exception replies.
        if (error < MODBUS_ENOBASE)
            result = RequestResult::SocketError;
        else if (error < EMBXILFUN || error > EMBXGTAR)
            result = RequestResult::NoAnswer;
        // An exception reply is an answer, yet carries no state.
    }
    // A failed write is not repeated here: its check flag is still set, so the next successful
    // read finds the difference and arms it again.
    if (!isRead)
        return result;

    // This may drop a write requested while the read was under way, but its check flag survives
    // and the comparison below, or after a later read, arms it again.
    _hornWritePending = false;
    _dimmingWritePending = false;
    if (rc < 0)
        return result;
    TakeState(stateRegister);
    if (_hornCheckPending) {
        if (_hornReadBack == _wantedHorn)
            _hornCheckPending = false;
        else
            _hornWritePending = true;
    }
    if (_dimmingCheckPending) {
        if (_dimmingReadBack == _wantedDimming)
            _dimmingCheckPending = false;
        else
            _dimmingWritePending = true;
    }
    return result;
}

// The high byte is the dimming level, the low byte holds the state bits. 0xC80A gives dimming 200,
// horn 2 (0x08), input 1 on (0x02) and input 2 off. Bit 0x08 takes precedence over 0x01 when both
// are set.
void CLocalTCP::TakeState(uint16_t stateRegister)
{
    const uint16_t bits = stateRegister & 0xFF;
    _dimmingReadBack = stateRegister >> 8;
    _hornReadBack = (bits & 0x08) != 0 ? 2 : (bits & 0x01) != 0 ? 1 : 0;
    _digitalInput1 = (bits & 0x02) != 0 ? 1 : 0;
    _digitalInput2 = (bits & 0x04) != 0 ? 1 : 0;
}
