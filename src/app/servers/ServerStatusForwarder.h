#pragma once

#include "connection/IServerStatusSink.h"

#include <QObject>

#include <cstdint>
#include <functional>

class IMainFrame;

// Carries the IO-server monitors' status message, unchanged, and the EAS
// panel poller's request for the EAS page to the GUI thread and on to the
// main frame; without a main frame they are dropped. Post and
// PostEasPageRequest may be called from any thread and never block; what is
// still queued when this object goes is dropped. Lives on the GUI thread.
class ServerStatusForwarder : public QObject, public IServerStatusSink {
public:
    explicit ServerStatusForwarder(std::function<IMainFrame*()> mainFrame);

    void Post(uint32_t wParam, int32_t lParam) override;
    // GUI thread: hands the message to the main frame at once.
    void ForwardNotify(uint32_t wParam, int32_t lParam);
    void PostEasPageRequest();

private:
    std::function<IMainFrame*()> _mainFrame;
};
