#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <exception>

namespace Drawing {

// An expected failure of the page engine; its message is what the play
// window shows to the operator.
class Exception : public std::exception {
public:
    // NUL-terminated text, copied; null gives an empty message.
    explicit Exception(const char16_t* message);
    explicit Exception(StringBuffer message) noexcept;
    ~Exception() override;

    // The narrow description stays the generic one; callers read GetMessage.
    const char* what() const noexcept override;

    const StringBuffer& GetMessage() const noexcept { return _message; }

private:
    StringBuffer _message;
};

} // namespace Drawing
