#pragma once

#include <cstdint>

// The Client Properties sheet as the frame's command opens it. GUI thread.
class IClientPropertiesSheet {
public:
    virtual ~IClientPropertiesSheet() = default;
    // Loads the pages for the level the password dialog accepted, runs the
    // sheet modally and saves the pages on OK.
    virtual void Run(int32_t userLevel) = 0;
};
