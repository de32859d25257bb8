#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Takes the operator the login dialog found. GUI thread.
class ILoggedInUserSink {
public:
    virtual void SetLoggedInUser(std::u16string_view userName, const std::vector<int32_t>& roles) = 0;

protected:
    ~ILoggedInUserSink() = default;
};
