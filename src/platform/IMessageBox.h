#pragma once

#include <string>
#include <string_view>

namespace platform {

// Message-box styles and answers with the Windows values.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbAbortRetryIgnore = 0x2;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconExclamation = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The shell's modal message box: a text, one button set and one icon.
class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Blocks until answered; returns one of the kId... values.
    virtual int Show(std::u16string_view text, unsigned style) = 0;
};

} // namespace platform
