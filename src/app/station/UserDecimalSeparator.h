#pragma once

#include <string>

class IniRegistry;

// The user's decimal separator, as the international settings name it
// ("sDecimal" of the current user's "Control Panel\International"); without
// that value, the system locale's.
class UserDecimalSeparator {
public:
    static constexpr const char* kKeyPath = "Control Panel\\International";
    static constexpr const char* kValueName = "sDecimal";

    static std::u16string Read(const IniRegistry& registry);
};
