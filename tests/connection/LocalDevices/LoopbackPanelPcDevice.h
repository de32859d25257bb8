/*
 * Answers Modbus TCP requests on a thread of its own, so that a client under test talks to a real
 * socket. Serve waits for connections and requests, and Answer records each request, applies
 * writes to the horn and the dimming level, and replies through libmodbus. The test thread changes
 * the behaviour through setters, which share their fields with the serving thread under one mutex.
 * The sockets and the Modbus context belong to the serving thread until the destructor has joined
 * it.
 */
#pragma once

#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

// A Panel-PC device served with libmodbus on loopback: register 0x0000 takes
// the horn output, 0x0101 the dimming level (high byte), and 0x0003 reports
// the dimming level in its high byte and the horn (bit 0 for 1, bit 3 for 2)
// and the two digital inputs (bits 1 and 2) in its low byte. Tests make it
// refuse writes, stay silent or answer late, and read the requests it got.
class LoopbackPanelPcDevice {
public:
    // The three addresses must stay below 0x200, the number of registers in the mapping.
    static constexpr uint16_t kHornRegister = 0x0000;
    static constexpr uint16_t kDimmingRegister = 0x0101;
    static constexpr uint16_t kStateRegister = 0x0003;

    // Port 0 takes a free one.
    explicit LoopbackPanelPcDevice(int port = 0)
        : _context(modbus_new_tcp("127.0.0.1", port))
        , _mapping(modbus_mapping_new(0, 0, 0x200, 0))
    {
        if (_context == nullptr || _mapping == nullptr)
            throw std::runtime_error("no Modbus context");
        // Limits the wait for a request to two seconds, so one that stops halfway cannot hold up
        // the destructor for good.
        modbus_set_indication_timeout(_context, 2, 0);
        _listener = modbus_tcp_listen(_context, 1);
        if (_listener < 0)
            throw std::runtime_error("no Modbus listener");
        // Asks the socket for its port, because with port 0 the system has just picked one. It
        // comes in network byte order.
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size);
        _port = ntohs(address.sin_port);
        // Started last, as Serve uses the listener right away.
        _thread = std::thread([this] { Serve(); });
    }

    // Stops the thread before anything it uses is closed or freed. The notification cuts short a
    // delayed answer, and otherwise Serve sees the flag after its poll of at most 20 ms.
    ~LoopbackPanelPcDevice()
    {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _changed.notify_all();
        _thread.join();
        DropClient();
        ::close(_listener);
        modbus_mapping_free(_mapping);
        modbus_free(_context);
    }

    // The thread holds a pointer to this object, so it must not be copied.
    LoopbackPanelPcDevice(const LoopbackPanelPcDevice&) = delete;
    LoopbackPanelPcDevice& operator=(const LoopbackPanelPcDevice&) = delete;

    int Port() const { return _port; }

    // Writes of these values are answered but not taken.
    void RefuseHorn(std::optional<int> value)
    {
        std::lock_guard lock(_mutex);
        _refusedHorn = value;
    }
    void RefuseDimming(bool refuse)
    {
        // A refused write still gets its normal reply. The client finds out only by reading the
        // state register.
        std::lock_guard lock(_mutex);
        _refuseDimming = refuse;
    }
    void SetDigitalInputs(bool input1, bool input2)
    {
        std::lock_guard lock(_mutex);
        _input1 = input1;
        _input2 = input2;
    }
    // Register 0x0003 as given, whatever was written.
    void SetRawState(std::optional<uint16_t> state)
    {
        // An empty value goes back to the state worked out from the horn, dimming and inputs.
        std::lock_guard lock(_mutex);
        _rawState = state;
    }
    // Reads are answered with a Modbus exception (busy), which carries no state.
    void SetReadsRefused(bool refused)
    {
        std::lock_guard lock(_mutex);
        _readsRefused = refused;
    }
    // Requests are still recorded and the connection stays open, so the client runs into its own
    // timeout.
    void SetSilent(bool silent)
    {
        std::lock_guard lock(_mutex);
        _silent = silent;
    }
    // Holds for requests that arrive from now on. One already waiting keeps the delay it started
    // with.
    void SetAnswerDelay(std::chrono::milliseconds delay)
    {
        std::lock_guard lock(_mutex);
        _delay = delay;
    }

    // Every request as it came off the wire.
    std::vector<std::vector<uint8_t>> Requests() const
    {
        // Returns a copy made under the lock, since the serving thread may add to the list at any
        // moment.
        std::lock_guard lock(_mutex);
        return _requests;
    }
    int Connections() const
    {
        std::lock_guard lock(_mutex);
        return _connections;
    }

private:
    void Serve()
    {
        while (!Stopping()) {
            // Without a client the second entry is not passed to poll.
            pollfd polled[2] = {{_listener, POLLIN, 0}, {_client, POLLIN, 0}};
            if (::poll(polled, _client >= 0 ? 2 : 1, 20) <= 0)
                continue;
            if ((polled[0].revents & POLLIN) != 0) {
                // A client that comes back replaces the one the device still holds.
                DropClient();
                // The call takes the listener by pointer, so it gets a copy and _listener keeps
                // its value.
                int listener = _listener;
                _client = modbus_tcp_accept(_context, &listener);
                std::lock_guard lock(_mutex);
                ++_connections;
                // The second entry still describes the client just dropped, so poll has to run
                // again first.
                continue;
            }
            // Any event counts, not just data: on a hang-up the receive fails and Answer drops the
            // client.
            if (_client >= 0 && polled[1].revents != 0)
                Answer();
        }
    }

    void Answer()
    {
        uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        const int length = modbus_receive(_context, query);
        if (length < 0) {
            DropClient();
            return;
        }
        if (length == 0)
            return;
        std::chrono::milliseconds delay{};
        uint16_t state = 0;
        {
            // A late answer tells the state the request found.
            std::lock_guard lock(_mutex);
            // Recorded before the check for silence, so unanswered requests can be read as well.
            _requests.emplace_back(query, query + length);
            if (_silent)
                return;
            delay = _delay;
            state = StateRegister();
        }
        if (delay.count() > 0) {
            // Waiting releases the mutex, so setters and getters work during the delay.
            std::unique_lock lock(_mutex);
            if (_changed.wait_for(lock, delay, [this] { return _stop; }))
                return;
        }

        std::lock_guard lock(_mutex);
        // Over TCP the header has 7 bytes, so the function is at 7, the address at 8 and 9 and the
        // value at 10 and 11, high byte first. For reads the value is the number of registers.
        const int headerLength = modbus_get_header_length(_context);
        const uint8_t function = query[headerLength];
        const auto address = static_cast<uint16_t>(query[headerLength + 1] << 8 | query[headerLength + 2]);
        const auto value = static_cast<uint16_t>(query[headerLength + 3] << 8 | query[headerLength + 4]);
        if (function == MODBUS_FC_WRITE_SINGLE_REGISTER) {
            if (address == kHornRegister && (!_refusedHorn || *_refusedHorn != value))
                _horn = value;
            // The level is in the high byte: a written 0x5000 gives 0x50.
            if (address == kDimmingRegister && !_refuseDimming)
                _dimming = value >> 8;
        }
        if (function == MODBUS_FC_READ_HOLDING_REGISTERS && _readsRefused) {
            modbus_reply_exception(_context, query, MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY);
            return;
        }
        // The reply to a read is taken from the mapping, so the state captured earlier goes in
        // just before it.
        _mapping->tab_registers[kStateRegister] = state;
        modbus_reply(_context, query, length, _mapping);
    }

    // The caller must hold the mutex; locking it here again would deadlock. With dimming 0x50,
    // horn 2 and input 1 on, the bits are 0x08 | 0x02 = 0x0A and the result is 0x500A.
    uint16_t StateRegister() const
    {
        if (_rawState)
            return *_rawState;
        uint16_t bits = _horn == 2 ? 0x08 : _horn == 1 ? 0x01 : 0x00;
        bits |= _input1 ? 0x02 : 0;
        bits |= _input2 ? 0x04 : 0;
        return static_cast<uint16_t>((_dimming & 0xFF) << 8 | bits);
    }

    bool Stopping() const
    {
        std::lock_guard lock(_mutex);
        return _stop;
    }

    // Does nothing harmful without a client. The context forgets the socket too, so libmodbus does
    // not use a closed descriptor.
    void DropClient()
    {
        if (_client >= 0)
            ::close(_client);
        _client = -1;
        modbus_set_socket(_context, -1);
    }

    modbus_t* _context;
    modbus_mapping_t* _mapping;
    int _listener = -1;
    // Used without the mutex: only the serving thread touches it, and the destructor after
    // joining.
    int _client = -1;
    int _port = 0;

    // Guards the fields from _stop to _connections. It is mutable so that the const getters can
    // lock it.
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _stop = false;
    std::optional<int> _refusedHorn;
    bool _refuseDimming = false;
    bool _input1 = false;
    bool _input2 = false;
    std::optional<uint16_t> _rawState;
    bool _silent = false;
    bool _readsRefused = false;
    std::chrono::milliseconds _delay{};
    int _horn = 0;
    int _dimming = 0;
    std::vector<std::vector<uint8_t>> _requests;
    int _connections = 0;
    std::thread _thread;
};
