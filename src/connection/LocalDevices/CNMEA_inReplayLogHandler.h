#pragma once

#include "connection/LocalDevices/IReplayInput.h"
#include "connection/LocalDevices/NmeaSprParser.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class IReplayCommands;
class IReplayServerView;
class QSerialPort;

// Reads NMEA 0183 SPR sentences from a serial line and turns them into
// replay and logging commands for the IO servers.
//
// The port: COM port n is the device /dev/ttyS<n-1> (COM1 is /dev/ttyS0),
// unless Settings::devicePath names another device (a USB adapter such as
// /dev/ttyUSB0, or a pseudo-terminal).
//
// Threads: the GUI thread constructs, starts and stops the input and reads
// its values and COM-error flag; one reader thread owns the port. The view
// is called on the reader thread under _viewMutex.
class CNMEA_inReplayLogHandler : public IReplayInput {
public:
    static constexpr int32_t kReadTimeoutMs = 10000;
    static constexpr int32_t kStopWaitMs = 10000;
    static constexpr int32_t kMaxSentenceBytes = 128;
    static constexpr int32_t kAddressBytes = 5;
    static constexpr int32_t kBaudRate = 4800;

    struct Settings {
        int32_t comPort = 0;
        // Replaces the device that the COM port number maps to.
        std::string devicePath;
        // DTR and RTS held off on the line.
        bool disableDtrRts = true;
        int32_t readIntervalTimeoutMs = 208;
        int32_t readTotalTimeoutMultiplierMs = 2;
        int32_t readTotalTimeoutConstantMs = kReadTimeoutMs;
        // After a port error the reader waits this many steps before it opens the port again.
        int32_t reopenWaitSteps = 20;
        int32_t reopenWaitStepMs = 500;
        int32_t stopSettleMs = 100;
    };

    // commands must outlive the input.
    CNMEA_inReplayLogHandler(IReplayCommands& commands, Settings settings);
    // Stops the reader.
    ~CNMEA_inReplayLogHandler() override;
    CNMEA_inReplayLogHandler(const CNMEA_inReplayLogHandler&) = delete;
    CNMEA_inReplayLogHandler& operator=(const CNMEA_inReplayLogHandler&) = delete;

    // "/dev/ttyS<n-1>" for COM port n.
    static std::string DevicePathOfComPort(int32_t comPort);
    const std::string& DevicePath() const { return _devicePath; }

    // Starts the reader unless one runs; true when one runs afterwards.
    bool Start() override;
    // Ends the reader within kStopWaitMs, then switches replay and logging off.
    void Stop() override;

    // The dialog that shows the values, or null; GUI thread.
    void SetView(IReplayServerView* view) override;

    bool IsRunning() const { return !_stopped.load(); }
    bool IsComError() const override { return _comError.load(); }
    NmeaSprValues CurrentValues() const;
    // How often the reader opened the port.
    int32_t PortOpenCount() const { return _portOpenCount.load(); }

private:
    enum class ReadOutcome { kSentence, kNothing, kReopen };
    enum RunState : int32_t { kRunStopped = 0, kRunRunning = 1, kRunStopRequested = 2 };

    void ReaderMain();
    bool OpenPort(QSerialPort& port);
    bool PortHealthy(const QSerialPort& port) const;
    ReadOutcome ReadSentence(QSerialPort& port, std::string& sentence);
    // Reads up to count bytes; -1 on a port error.
    int32_t ReadBytes(QSerialPort& port, char* buffer, int32_t count);
    bool Running() const { return _runState.load() == kRunRunning; }
    // False when a stop was asked for during the wait.
    bool WaitWhileRunning(int32_t milliseconds);
    void HandleSentence(const std::string& sentence);
    void Apply(const NmeaSprValues& values);
    void RefreshView();
    void SetComError(bool error, const std::string& reason);

    IReplayCommands& _commands;
    const Settings _settings;
    const std::string _devicePath;

    std::unique_ptr<QThread> _reader;
    std::atomic<bool> _stopped{true};
    std::atomic<int32_t> _runState{kRunStopped};
    std::atomic<bool> _comError{false};
    std::atomic<int32_t> _portOpenCount{0};
    std::mutex _stopMutex;
    std::condition_variable _stopSignal;

    // Written by the reader (and by Stop once it ended), read by the GUI thread.
    mutable std::mutex _valuesMutex;
    NmeaSprValues _current;
    NmeaSprValues _previous;

    std::mutex _viewMutex;
    IReplayServerView* _view = nullptr;
};
