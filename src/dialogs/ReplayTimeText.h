#pragma once

#include <cstdint>
#include <string>

// A time in milliseconds since 1970, taken as it stands (no zone applied),
// in a strftime form such as the status bar's "%d.%m.%Y %H:%M:%S".
class ReplayTimeText {
public:
    static std::u16string Format(int64_t milliseconds, const std::u16string& form);
};
