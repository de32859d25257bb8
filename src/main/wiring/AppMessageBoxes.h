#pragma once

#include "dialogs/IMessageBoxes.h"

class IDialogParent;

// The program's question and information boxes over the main window.
// parent must outlive it. GUI thread.
class AppMessageBoxes : public IMessageBoxes {
public:
    explicit AppMessageBoxes(const IDialogParent& parent);

    int DoModal(std::u16string_view message, int32_t iconType) override;

private:
    const IDialogParent& _parent;
};
