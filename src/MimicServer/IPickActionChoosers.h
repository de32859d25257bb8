#pragma once

#include <cstdint>
#include <string>

class QWidget;

// The standard dialogs a pick-action dialog opens: the colour and file
// choosers and the plain message box of a refused entry. GUI thread.
class IPickActionChoosers {
public:
    virtual ~IPickActionChoosers() = default;
    // Colours as 0x00BBGGRR. False when cancelled.
    virtual bool ChooseColour(QWidget* parent, uint32_t initial, uint32_t& chosen) = 0;
    // Runs until chosen or cancelled (also by CancelFileChooser); the whole
    // path of the chosen file.
    virtual bool ChooseFile(QWidget* parent, const std::u16string& folder, const std::u16string& filter,
                            std::u16string& chosen)
        = 0;
    // Ends an open file chooser as cancelled; nothing when none is open.
    virtual void CancelFileChooser() = 0;
    virtual void ShowMessage(QWidget* parent, const std::u16string& text) = 0;
};
