#pragma once

class QWidget;

// The window the shell's dialogs belong to. GUI thread.
class IDialogParent {
public:
    virtual ~IDialogParent() = default;
    // Null while there is none (the dialog then stands alone).
    virtual QWidget* DialogParent() const = 0;
};
