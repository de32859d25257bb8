#pragma once

#include "dialogs/properties/ISheetChoosers.h"

// The sheet's choosers as Qt's standard dialogs. GUI thread.
class QtSheetChoosers final : public ISheetChoosers {
public:
    bool ChooseColour(QWidget* parent, uint32_t initial, uint32_t& chosen) override;
    bool ChooseWaveFile(QWidget* parent, const std::string& current, std::string& chosen) override;
};
