#pragma once

#include <cstdint>
#include <string_view>

// The program's own modal question and information boxes (CMessageBox), as
// their callers ask them. GUI thread.
class IMessageBoxes {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int32_t kIconQuestion = 1;

    virtual ~IMessageBoxes() = default;
    // The message under the program's name with the icon of the type (as
    // CDlgMsgBox codes it); blocks until answered: kIdOk or kIdCancel.
    virtual int DoModal(std::u16string_view message, int32_t iconType) = 0;
};
