/*
 * Runs a read cycle on a worker thread and passes completed cycles to the GUI thread as queued
 * calls. A shared counter of outstanding hand-offs holds the worker back when the GUI thread lags.
 * Without a thread, RunCycle takes the same path synchronously.
 */
#include "Mimics/DrawingD2D/WindowsBindings/CollectorWorker.h"

#include "platform/FatalErrorReporter.h"
#include "platform/RemoteCallRunFlag.h"
#include "platform/Win32Constants.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace Drawing::Windows {

CollectorWorker::CollectorWorker(std::function<bool()> readCycle, std::function<void()> guiPass, Mode mode)
    : _readCycle(std::move(readCycle))
    , _guiPass(std::move(guiPass))
    , _handOffReceiver(std::make_unique<QObject>())
{
    if (mode == Mode::Thread) {
        _worker = std::thread([this] { Loop(); });
        _started.Wait(INFINITE);
    }
}

CollectorWorker::~CollectorWorker() { Stop(); }

void CollectorWorker::Stop()
{
    // Both flags are set before the wake, so the woken loop sees the stop at once.
    _run = 0;
    _stopRequested = true;
    _wake.Set();
    if (_worker.joinable())
        _worker.join();
    // Hand-offs still queued go with their receiver.
    _handOffReceiver.reset();
}

void CollectorWorker::Loop()
{
    const RemoteCallRunFlag boundReads(_run);
    _started.Set();
    for (;;) {
        // The wait is both the 250 ms pause and the way Stop interrupts it.
        const uint32_t waitResult = _wake.Wait(kCycleIntervalMs);
        if (waitResult != WAIT_OBJECT_0)
            DRAWING_ASSERT(waitResult == WAIT_TIMEOUT);
        if (_stopRequested)
            return;
        if (_guiThreadInvokeCount >= kMaxOutstandingHandOffs)
            continue;
        if (!_readCycle() || _stopRequested)
            continue;
        // Counted before queuing, because the GUI thread may take the call and count down
        // immediately.
        ++_guiThreadInvokeCount;
        QMetaObject::invokeMethod(
            _handOffReceiver.get(), [this] { HandOffReceived(); }, Qt::QueuedConnection);
    }
}

void CollectorWorker::RunCycle()
{
    if (_stopRequested || !_readCycle())
        return;
    ++_guiThreadInvokeCount;
    HandOffReceived();
}

void CollectorWorker::HandOffReceived()
{
    DRAWING_CHECK_OR_RETURN(_guiThreadInvokeCount > 0);
    --_guiThreadInvokeCount;
    // While the fatal-error report is open the cycle is dropped.
    if (FatalReportActive.load())
        return;
    _guiPass();
}

} // namespace Drawing::Windows
