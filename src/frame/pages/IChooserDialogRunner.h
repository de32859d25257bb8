#pragma once

class CChooseItemDlg;

// Runs a chooser's dialog in place of the modal loop.
class IChooserDialogRunner {
public:
    virtual ~IChooserDialogRunner() = default;
    // True on OK.
    virtual bool Run(CChooseItemDlg& dialog) = 0;
};
