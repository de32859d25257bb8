#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/Win32Constants.h"

#include <atomic>
#include <functional>
#include <unordered_set>

// A symbol's answer as the IO server gives it.
struct _SYMBOLVALUE;

namespace Drawing {

// The host's read of symbol values for the symbol collector, in batches as
// IChannelReader's reads. A name that does not fit the server's field gets
// E_FAIL without being sent. Any thread.
class ISymbolAccessor {
public:
    using NameSet = std::unordered_set<StringBuffer, StringBufferHash>;
    using SymbolCallback = std::function<void(HRESULT, const StringBuffer&, const _SYMBOLVALUE*)>;

    virtual ~ISymbolAccessor() = default;

    virtual void GetSymbolValues(const NameSet& names, const std::atomic<bool>* keepGoing, SymbolCallback callback) = 0;
};

} // namespace Drawing
