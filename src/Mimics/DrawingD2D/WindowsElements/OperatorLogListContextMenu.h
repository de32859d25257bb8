#pragma once

#include "Mimics/DrawingLib/Elements/FloatingFrame.h"

namespace Drawing::Windows {

// The row menu of the operator log list: a pop-up page and nothing more.
class OperatorLogListContextMenu : public FloatingFrame {
public:
    OperatorLogListContextMenu() = default;
    ~OperatorLogListContextMenu() override;
};

} // namespace Drawing::Windows
