#pragma once

#include <cstdint>

// Takes a modeless box's closing in notify modes 0 and 1. The call comes from
// the box's own button handling: a target that ends the box uses deleteLater.
// GUI thread.
class IDlgMsgBoxTarget {
public:
    virtual ~IDlgMsgBoxTarget() = default;
    // commandId: 54324 (mode 0) or 54325 (mode 1); result 1 for OK, 0 for cancel.
    virtual void OnDlgMsgBoxCommand(int32_t commandId, int32_t result) = 0;
};
