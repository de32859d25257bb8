/*
 * Turns sentences from a serial line into replay and logging commands. The reader thread opens the
 * port, cuts the byte stream into sentences, has each parsed and applies the values when they
 * differ from those last applied. A port error sets a flag, closes the port and leads to a pause
 * before the next opening. Stopping wakes the reader, waits for it for a bounded time and then
 * applies default values from the caller's thread. Values and view have a mutex each, and commands
 * are sent while holding neither.
 */
#include "connection/LocalDevices/CNMEA_inReplayLogHandler.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/ThreadActivityScope.h"
#include "connection/LocalDevices/IReplayCommands.h"
#include "connection/LocalDevices/IReplayServerView.h"
#include "platform/ProgramClock.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QString>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>

namespace {

constexpr const char* kSource = "CNMEA_inReplayLogHandler";
// The reader looks at its run state at least this often while it waits for bytes.
constexpr int32_t kReadSliceMs = 100;

std::string Source(const char* operation)
{
    std::string source = kSource;
    source += "::";
    source += operation;
    return source;
}

int64_t NowUtcMs() { return platform::WallNowMs(); }

int64_t SecondsToMs(uint64_t seconds)
{
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) / 1000;
    // The largest value that still fits is 9223372036854775 s; one second more is logged and
    // clamped instead of overflowing the multiplication.
    if (seconds > kLimit) {
        CQORLog::AddLog("NMEA replay time " + std::to_string(seconds)
                            + " s does not fit 64 bits in milliseconds; clamped",
                        CQORLog::kReportError, Source("Apply"));
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(seconds) * 1000;
}

} // namespace

CNMEA_inReplayLogHandler::CNMEA_inReplayLogHandler(IReplayCommands& commands, Settings settings)
    : _commands(commands)
    , _settings(std::move(settings))
    , _devicePath(_settings.devicePath.empty() ? DevicePathOfComPort(_settings.comPort) : _settings.devicePath)
{}

CNMEA_inReplayLogHandler::~CNMEA_inReplayLogHandler()
{
    Stop();
    // Only a reader stuck past its bounded wait is still here; it ends at its next check.
    if (_reader)
        _reader->wait();
}

// COM3 gives /dev/ttyS2; 0 and negative numbers are raised to 1 and give /dev/ttyS0.
std::string CNMEA_inReplayLogHandler::DevicePathOfComPort(int32_t comPort)
{
    return "/dev/ttyS" + std::to_string(std::max(comPort, 1) - 1);
}

bool CNMEA_inReplayLogHandler::Start()
{
    if (!_stopped.load())
        return true;
    // A reader that outlived the last Stop is waited for here once more, so two readers never
    // share the port.
    if (_reader) {
        if (!_reader->wait(QDeadlineTimer(kStopWaitMs))) {
            CQORLog::AddLog("the previous NMEA reader has not ended; not started", CQORLog::kReportError,
                            Source("Start"));
            return false;
        }
        _reader.reset();
    }
    _stopped = false;
    // Set before the thread is created, or the loop in ReaderMain could end at once, and after the
    // old reader ended, since that one stores kRunStopped on its way out.
    _runState = kRunRunning;
    _reader.reset(QThread::create([this] { ReaderMain(); }));
    _reader->start();
    return true;
}

void CNMEA_inReplayLogHandler::Stop()
{
    if (_stopped.load())
        return;
    _stopped = true;
    {
        // The state changes under the mutex of the condition variable; otherwise a reader between
        // its check and its sleep could miss the signal.
        std::lock_guard lock(_stopMutex);
        _runState = kRunStopRequested;
    }
    _stopSignal.notify_all();
    if (_reader->wait(QDeadlineTimer(kStopWaitMs)))
        _reader.reset();
    else
        CQORLog::AddLog("the NMEA reader did not end within " + std::to_string(kStopWaitMs) + " ms",
                        CQORLog::kReportError, Source("Stop"));
    {
        std::lock_guard lock(_valuesMutex);
        _current = NmeaSprValues{};
    }
    // Apply also records these values as the last applied ones, so after a restart a sentence with
    // other values is sent even if it repeats the last one before the stop.
    Apply(NmeaSprValues{});
    RefreshView();
    std::this_thread::sleep_for(std::chrono::milliseconds(_settings.stopSettleMs));
}

void CNMEA_inReplayLogHandler::SetView(IReplayServerView* view)
{
    // Once this returns, the earlier view is not called any more, as each view call is made under
    // this mutex. A view must not call SetView from such a call: the mutex is not recursive.
    std::lock_guard lock(_viewMutex);
    _view = view;
}

NmeaSprValues CNMEA_inReplayLogHandler::CurrentValues() const
{
    std::lock_guard lock(_valuesMutex);
    return _current;
}

void CNMEA_inReplayLogHandler::ReaderMain()
{
    ThreadActivityScope scope("NMEAIN_MainLoop");
    QSerialPort port;
    OpenPort(port);
    while (Running()) {
        // With the error flag set the port is closed, so the health check below fails and the
        // cycle continues with the pause and a new opening.
        if (_comError.load()) {
            scope.SetActive("COMPort Error");
            port.close();
        } else {
            scope.SetActive("Reading");
            std::string sentence;
            switch (ReadSentence(port, sentence)) {
            case ReadOutcome::kSentence:
                HandleSentence(sentence);
                break;
            case ReadOutcome::kReopen:
                port.close();
                OpenPort(port);
                break;
            case ReadOutcome::kNothing:
                break;
            }
        }
        if (Running() && !PortHealthy(port)) {
            scope.SetActive("COMPort Error");
            // By default 20 steps of 500 ms, 10 s in all; a stop wakes the current step and ends
            // the loop.
            for (int32_t step = 0; step < _settings.reopenWaitSteps && Running(); ++step) {
                scope.SetSleep("COMPort Error");
                WaitWhileRunning(_settings.reopenWaitStepMs);
            }
            port.close();
            if (Running())
                OpenPort(port);
        }
    }
    port.close();
    SetComError(false, {});
    _runState = kRunStopped;
    scope.Finish();
}

bool CNMEA_inReplayLogHandler::OpenPort(QSerialPort& port)
{
    port.setPortName(QString::fromStdString(_devicePath));
    if (!port.open(QIODevice::ReadOnly)) {
        SetComError(true, "cannot open " + _devicePath + ": " + port.errorString().toStdString());
        return false;
    }
    const bool lineSet = port.setBaudRate(kBaudRate) && port.setDataBits(QSerialPort::Data8)
        && port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop)
        && port.setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet) {
        SetComError(true, "cannot set up " + _devicePath + ": " + port.errorString().toStdString());
        port.close();
        return false;
    }
    if (_settings.disableDtrRts && !(port.setDataTerminalReady(false) && port.setRequestToSend(false))) {
        // A line without modem control lines (a pseudo-terminal) has nothing to switch off.
        if (port.error() != QSerialPort::UnsupportedOperationError) {
            SetComError(true,
                        "cannot switch DTR and RTS off on " + _devicePath + ": " + port.errorString().toStdString());
            port.close();
            return false;
        }
        // Without this the unsupported-operation error would stay set and PortHealthy would reject
        // the open port.
        port.clearError();
    }
    ++_portOpenCount;
    SetComError(false, {});
    return true;
}

bool CNMEA_inReplayLogHandler::PortHealthy(const QSerialPort& port) const
{
    // A time-out only means that no bytes came, so it does not count as a port error.
    const QSerialPort::SerialPortError error = port.error();
    return port.isOpen() && (error == QSerialPort::NoError || error == QSerialPort::TimeoutError);
}

CNMEA_inReplayLogHandler::ReadOutcome CNMEA_inReplayLogHandler::ReadSentence(QSerialPort& port, std::string& sentence)
{
    sentence.clear();
    char byte = 0;
    // Bytes ahead of the '$' are dropped, so a reader that joins in mid-sentence starts with the
    // next one.
    do {
        const int32_t read = ReadBytes(port, &byte, 1);
        if (read < 0)
            return ReadOutcome::kReopen;
        if (read == 0)
            return ReadOutcome::kNothing;
    } while (byte != '$');
    sentence.push_back(byte);

    char address[kAddressBytes];
    const int32_t read = ReadBytes(port, address, kAddressBytes);
    if (read < 0)
        return ReadOutcome::kReopen;
    if (read < kAddressBytes)
        return ReadOutcome::kNothing;
    sentence.append(address, kAddressBytes);

    // byte still holds the '$', so at least one more byte is read. A sentence of 128 bytes with
    // the line feed last is accepted; 128 bytes without one end in kReopen.
    while (byte != '\n') {
        if (sentence.size() >= static_cast<std::size_t>(kMaxSentenceBytes)) {
            CQORLog::AddLog("NMEA sentence longer than " + std::to_string(kMaxSentenceBytes)
                                + " bytes; the port is opened again",
                            CQORLog::kReportError, Source("ReadSentence"));
            return ReadOutcome::kReopen;
        }
        const int32_t got = ReadBytes(port, &byte, 1);
        if (got < 0)
            return ReadOutcome::kReopen;
        if (got == 0)
            return ReadOutcome::kNothing;
        sentence.push_back(byte);
    }
    return ReadOutcome::kSentence;
}

// For the 5 address bytes the defaults allow 10000 + 2 * 5 = 10010 ms in total and 208 ms after
// the latest byte. A single-byte read knows only the total limit, 10002 ms, since it is done once
// its byte is in. Time-out and stop both return the number of bytes read so far, which may be 0.
int32_t CNMEA_inReplayLogHandler::ReadBytes(QSerialPort& port, char* buffer, int32_t count)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto total = std::chrono::milliseconds(_settings.readTotalTimeoutConstantMs
                                                 + _settings.readTotalTimeoutMultiplierMs * count);
    const auto interval = std::chrono::milliseconds(_settings.readIntervalTimeoutMs);
    auto lastByte = start;
    int32_t done = 0;
    while (done < count && Running()) {
        if (port.bytesAvailable() > 0) {
            const qint64 got = port.read(buffer + done, count - done);
            if (got < 0) {
                CQORLog::AddLog("read from " + _devicePath + " failed: " + port.errorString().toStdString(),
                                CQORLog::kReportError, Source("ReadBytes"));
                return -1;
            }
            done += static_cast<int32_t>(got);
            lastByte = Clock::now();
            continue;
        }
        const auto now = Clock::now();
        auto deadline = start + total;
        if (done > 0)
            deadline = std::min(deadline, lastByte + interval);
        if (now >= deadline)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // The cast cuts fractions off, so 0.4 ms left would become a wait of 0; the added 1 avoids
        // spinning until the deadline.
        if (!port.waitForReadyRead(static_cast<int>(std::min<int64_t>(left + 1, kReadSliceMs)))) {
            const QSerialPort::SerialPortError error = port.error();
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
                CQORLog::AddLog("read from " + _devicePath + " failed: " + port.errorString().toStdString(),
                                CQORLog::kReportError, Source("ReadBytes"));
                return -1;
            }
            port.clearError();
        }
    }
    return done;
}

bool CNMEA_inReplayLogHandler::WaitWhileRunning(int32_t milliseconds)
{
    std::unique_lock lock(_stopMutex);
    return !_stopSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !Running(); });
}

void CNMEA_inReplayLogHandler::HandleSentence(const std::string& sentence)
{
    // Parsing works on a copy, so a rejected sentence leaves the shared values as they were.
    NmeaSprValues values = CurrentValues();
    if (!NmeaSprParser::Parse(sentence, values))
        return;
    NmeaSprValues previous;
    {
        std::lock_guard lock(_valuesMutex);
        _current = values;
        previous = _previous;
    }
    // The comparison is with the values last applied, so a sentence repeated by the sender causes
    // no further commands.
    if (values == previous)
        return;
    Apply(values);
    RefreshView();
}

void CNMEA_inReplayLogHandler::Apply(const NmeaSprValues& values)
{
    NmeaSprValues previous;
    {
        std::lock_guard lock(_valuesMutex);
        previous = _previous;
    }
    const auto check = [](bool accepted, const std::string& what) {
        if (!accepted)
            CQORLog::AddLog("no server accepted " + what, CQORLog::kReportError, Source("Apply"));
    };
    if (values.replayFlag != 0) {
        // Half the value is sent: 2000 gives 1000, while 0 and 1 give -1, so the item is never set
        // to 0.
        const int64_t halfSpeed = values.thirdValue / 2;
        check(_commands.SetReplayTime(IReplayCommands::kReplaySpeedItem, halfSpeed != 0 ? halfSpeed : -1),
              "the replay speed");
        const int64_t replayTimeMs = SecondsToMs(values.replayTime);
        // A new time or flag restarts the replay; a change of speed alone sends no more than the
        // speed command. From time 100 to 200 during a replay the order is stop, start time
        // 200000, PC time, start.
        if (values.replayTime != previous.replayTime || values.replayFlag != previous.replayFlag) {
            if (previous.replayFlag != 0)
                check(_commands.ForceCommand(IReplayCommands::kCommandReplay, 0, 0), "the replay stop");
            check(_commands.SetReplayTime(IReplayCommands::kReplayStartItem, replayTimeMs), "the replay start time");
            check(_commands.SetReplayTime(IReplayCommands::kReplayWallClockItem, NowUtcMs()), "the PC time");
            check(_commands.ForceCommand(IReplayCommands::kCommandReplay, 1, 0), "the replay start");
        }
        std::lock_guard lock(_viewMutex);
        if (_view != nullptr) {
            _view->ShowReplayTime(replayTimeMs);
            _view->ShowReplayState(true);
            _view->ShowReplaySpeed(static_cast<double>(values.thirdValue / 1000));
        }
    } else {
        check(_commands.ForceCommand(IReplayCommands::kCommandReplay, 0, 0), "the replay stop");
        check(_commands.ForceCommand(IReplayCommands::kCommandLogging, values.thirdValue != 0 ? 1 : 0, 0),
              "the logging switch");
    }
    // Stored whatever the servers answered: a refused command is logged, and a sentence with the
    // same values does not send it again.
    std::lock_guard lock(_valuesMutex);
    _previous = values;
}

void CNMEA_inReplayLogHandler::RefreshView()
{
    std::lock_guard lock(_viewMutex);
    if (_view != nullptr)
        _view->Refresh();
}

void CNMEA_inReplayLogHandler::SetComError(bool error, const std::string& reason)
{
    // Acts on a change only: a port that fails at each new opening is logged once, until an
    // opening succeeds.
    if (_comError.exchange(error) == error)
        return;
    if (error)
        CQORLog::AddLog(reason, CQORLog::kReportError, Source("OpenPort"));
    RefreshView();
}
