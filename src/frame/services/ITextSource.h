#pragma once

#include <cstdint>
#include <string>

// The application's texts by id, in the language in use. GUI thread.
class ITextSource {
public:
    virtual ~ITextSource() = default;
    // Empty when the table has none (the caller then takes its built-in text).
    virtual std::u16string Text(int32_t textId) const = 0;
};
