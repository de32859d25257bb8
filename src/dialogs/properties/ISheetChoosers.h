#pragma once

#include <cstdint>
#include <string>

class QWidget;

// The standard dialogs the sheet's pages open: the colour dialog and the
// file-open dialog of a wave file. GUI thread.
class ISheetChoosers {
public:
    virtual ~ISheetChoosers() = default;
    // Colours as 0x00BBGGRR, the dialog fully opened on the initial one.
    // False when cancelled.
    virtual bool ChooseColour(QWidget* parent, uint32_t initial, uint32_t& chosen) = 0;
    // An existing "*.wav" file; the current path is the initial file name.
    virtual bool ChooseWaveFile(QWidget* parent, const std::string& current, std::string& chosen) = 0;
};
