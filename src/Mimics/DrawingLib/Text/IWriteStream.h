/*
 * Adds flushing to streams; the protected destructor bars deletion through this type.
 */
#pragma once

#include "Mimics/DrawingLib/Text/IStream.h"

namespace Drawing {

class IWriteStream : public IStream {
public:
    virtual void Flush() = 0;

protected:
    ~IWriteStream() = default;
};

} // namespace Drawing
