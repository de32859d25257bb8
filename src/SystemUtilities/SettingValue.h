#pragma once

#include <cstdint>
#include <string>

// A setting's value: flag 0 is text; any other flag marks a value that is
// not text (a number, or the answer for a name that is not registered).
struct SettingValue {
    std::string text;
    int32_t flag = 0;

    friend bool operator==(const SettingValue&, const SettingValue&) = default;
};
