#pragma once

#include "Mimics/DrawingLib/Text/IWriteStream.h"

#include <cstddef>

namespace Drawing {

// Takes UTF-16 code units one at a time.
class ICharWriteStream : public IWriteStream {
public:
    virtual void Write(char16_t unit) = 0;
    // The same as Write of each unit in turn; a stream may take the run at once.
    virtual void WriteUnits(const char16_t* units, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            Write(units[i]);
    }

protected:
    ~ICharWriteStream() = default;
};

} // namespace Drawing
