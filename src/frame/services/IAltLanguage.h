#pragma once

#include <cstdint>
#include <string>

// The operator's language choice. GUI thread.
class IAltLanguage {
public:
    virtual ~IAltLanguage() = default;
    // Non-zero while the alternative language is in use.
    virtual int32_t UseAltLanguage() const = 0;
    // The alternative language's font face; empty when there is none.
    virtual std::u16string AltFontFace() const = 0;
};
