/*
 * Records each dialog's configuration, then answers from a handler or a fixed choice.
 */
#include "platform/HeadlessTaskDialog.h"

namespace platform {

HeadlessTaskDialog::HeadlessTaskDialog(int choice)
    : _choice(choice)
{}

int HeadlessTaskDialog::Show(const TaskDialogConfig& config)
{
    Handler handler;
    int choice;
    {
        // The handler is copied here and run after the lock is released, so it may itself call
        // SetChoice or Shown without deadlocking.
        std::lock_guard lock(_mutex);
        _shown.push_back(config);
        handler = _handler;
        choice = _choice;
    }
    return handler ? handler(config) : choice;
}

void HeadlessTaskDialog::SetChoice(int choice)
{
    std::lock_guard lock(_mutex);
    _choice = choice;
}

void HeadlessTaskDialog::SetHandler(Handler handler)
{
    std::lock_guard lock(_mutex);
    _handler = std::move(handler);
}

std::vector<TaskDialogConfig> HeadlessTaskDialog::Shown() const
{
    std::lock_guard lock(_mutex);
    return _shown;
}

} // namespace platform
