#pragma once

#include "connection/IServerStatusSink.h"

#include <QObject>

#include <cstdint>
#include <functional>

class IMainFrame;

// Carries the IO-server monitors' status message to the GUI thread and on
// to the main frame, unchanged; without a main frame it is dropped. Post
// may be called from any thread and never blocks; a message still queued
// when this object goes is dropped. Lives on the GUI thread.
class ServerStatusForwarder : public QObject, public IServerStatusSink {
public:
    explicit ServerStatusForwarder(std::function<IMainFrame*()> mainFrame);

    void Post(uint32_t wParam, int32_t lParam) override;
    // GUI thread: hands the message to the main frame at once.
    void ForwardNotify(uint32_t wParam, int32_t lParam);

private:
    std::function<IMainFrame*()> _mainFrame;
};
