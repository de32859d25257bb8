#pragma once

#include <cstdint>

// The codes of the client's own functions in the function library's global
// list, which key rows and button rows store. One table, so no two meet.
namespace ClientFunctionCodes {

inline constexpr int32_t kOperatorAction = 1;
inline constexpr int32_t kShowMimic = 2;
inline constexpr int32_t kChangeValue = 3;
inline constexpr int32_t kEasOperatorActions = 4;
inline constexpr int32_t kSwitchApplication = 5;
inline constexpr int32_t kSystemInformation = 1001;

} // namespace ClientFunctionCodes
