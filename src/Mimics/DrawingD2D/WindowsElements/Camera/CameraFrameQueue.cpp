/*
 * One slot under a mutex: a push overwrites any picture not yet taken, and a take leaves the slot
 * empty.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraFrameQueue.h"

#include <utility>

namespace Drawing::Windows {

void CameraFrameQueue::Push(QImage frame)
{
    const std::lock_guard lock(_lock);
    _pending = std::move(frame);
}

std::optional<QImage> CameraFrameQueue::Take()
{
    const std::lock_guard lock(_lock);
    return std::exchange(_pending, std::nullopt);
}

} // namespace Drawing::Windows
