#pragma once

#include "Mimics/DrawingLib/ObjectModel/IRefCounted.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

namespace Drawing {

// Base of the engine's write streams.
class IStream : public IRefCounted {
public:
    // A name for the stream; empty for the in-memory streams.
    virtual StringBuffer GetName() = 0;

protected:
    ~IStream() = default;
};

} // namespace Drawing
