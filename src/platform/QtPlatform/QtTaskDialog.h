#pragma once

#include "platform/ITaskDialog.h"

namespace platform {

// Task dialogs on the desktop. The dialog always runs on the GUI thread; a
// call from another thread hands it over and waits for the answer. When the
// GUI thread does not take the dialog up within kPickUpTimeoutMs (it may be
// blocked waiting for the calling thread), Show answers kCannotShow.
// While the dialog is open, application quit requests are held back and
// posted again once it closes.
class QtTaskDialog : public ITaskDialog {
public:
    static constexpr int kPickUpTimeoutMs = 10000;

    int Show(const TaskDialogConfig& config) override;
};

} // namespace platform
