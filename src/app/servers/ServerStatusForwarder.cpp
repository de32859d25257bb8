/*
 * Queues status messages and page requests for this object's thread, where the main frame is
 * looked up through the stored function at delivery and then called.
 */
#include "app/servers/ServerStatusForwarder.h"

#include "app/desktop/IMainFrame.h"

#include <QMetaObject>

#include <utility>

ServerStatusForwarder::ServerStatusForwarder(std::function<IMainFrame*()> mainFrame)
    : _mainFrame(std::move(mainFrame))
{}

void ServerStatusForwarder::Post(uint32_t wParam, int32_t lParam)
{
    // Both values are copied into the lambda because it runs from the event loop, after Post has
    // returned.
    QMetaObject::invokeMethod(
        this, [this, wParam, lParam] { ForwardNotify(wParam, lParam); }, Qt::QueuedConnection);
}

void ServerStatusForwarder::PostEasPageRequest()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (IMainFrame* frame = _mainFrame ? _mainFrame() : nullptr)
                frame->RequestEasPage();
        },
        Qt::QueuedConnection);
}

void ServerStatusForwarder::ForwardNotify(uint32_t wParam, int32_t lParam)
{
    IMainFrame* frame = _mainFrame ? _mainFrame() : nullptr;
    if (frame != nullptr)
        frame->OnServerStatusMessage(wParam, lParam);
}
