#pragma once

#include "app/station/FunctionLibrary.h"

#include <string_view>

// Changes a channel's value: "Name" the channel (0: the older page's
// selected channel), "Value" and "Option" the operation.
class CFunctionChangeValue : public CQORFunctionChangeValueES {
public:
    // The channel operations (as the channel operation numbers them).
    static constexpr int32_t kSet = 0;
    static constexpr int32_t kIncrease = 1;
    static constexpr int32_t kDecrease = 2;
    static constexpr int32_t kPercentIncrease = 3;
    static constexpr int32_t kPercentDecrease = 4;

    CFunctionChangeValue();
    int32_t Run(CQORParameterList& parameters) override;

    // The operation an "Option" text names; the test is case-sensitive.
    static int32_t ParseOperation(std::u16string_view option);
};
