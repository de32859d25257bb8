#pragma once

#include "Mimics/DrawingLib/Text/IWriteStream.h"

namespace Drawing {

// Takes UTF-16 code units one at a time.
class ICharWriteStream : public IWriteStream {
public:
    virtual void Write(char16_t unit) = 0;

protected:
    ~ICharWriteStream() = default;
};

} // namespace Drawing
