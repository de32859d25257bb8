#pragma once

#include <QImage>

#include <mutex>
#include <optional>

namespace Drawing::Windows {

// The hand-off of decoded pictures from the streamer's worker to the GUI
// thread. It keeps only the newest picture not yet taken: a GUI thread that
// draws less often than the camera sends never builds a backlog.
class CameraFrameQueue {
public:
    // Worker thread.
    void Push(QImage frame);
    // GUI thread: the newest picture since the last call, or none.
    std::optional<QImage> Take();

private:
    std::mutex _lock;
    std::optional<QImage> _pending;
};

} // namespace Drawing::Windows
