#pragma once

#include "platform/ITaskDialog.h"

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// A task dialog for runs without a display: records each dialog it is asked
// to show and answers a configured choice at once. Thread-safe.
class HeadlessTaskDialog : public ITaskDialog {
public:
    using Handler = std::function<int(const TaskDialogConfig&)>;

    explicit HeadlessTaskDialog(int choice = kCannotShow);

    int Show(const TaskDialogConfig& config) override;

    void SetChoice(int choice);
    // When set, the handler answers instead of the fixed choice; it runs on
    // the showing thread, outside the dialog's lock.
    void SetHandler(Handler handler);
    std::vector<TaskDialogConfig> Shown() const;

private:
    mutable std::mutex _mutex;
    int _choice;
    Handler _handler;
    std::vector<TaskDialogConfig> _shown;
};

} // namespace platform
