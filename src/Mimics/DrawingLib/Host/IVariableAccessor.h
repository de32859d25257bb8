#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Variables/VariableValueType.h"
#include "platform/Win32Constants.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_set>

// A page variable's record as the IO server answers it.
struct _MIMICVARIABLE;

namespace Drawing {

// The host's access to page and system variables for the variable manager.
// The set reads work as IChannelReader's: batches, one server call each,
// every name reported once on the calling thread, the keep-going flag read
// before each batch. A name or value that does not fit the server's fixed
// fields is refused, never cut. Any thread.
class IVariableAccessor {
public:
    using NameSet = std::unordered_set<StringBuffer, StringBufferHash>;
    using VariableRecordCallback = std::function<void(HRESULT, const StringBuffer&, const _MIMICVARIABLE*)>;
    using VariableTextCallback = std::function<void(HRESULT, const StringBuffer&, StringBuffer&&)>;

    virtual ~IVariableAccessor() = default;

    // Registers a system variable with the server; any other value type or
    // an empty name is a failed check. S_OK when a server accepted it.
    virtual HRESULT AddVariable(const StringBuffer& varName, VariableValueType valueType, bool flag1, bool flag2) = 0;
    virtual void GetVariablesByName(const NameSet& names, const std::atomic<bool>* keepGoing,
                                    VariableRecordCallback callback)
        = 0;
    // One variable's value; the callback runs exactly once, with an empty
    // text when nothing came back.
    virtual void GetVariableValues(const StringBuffer& name, VariableValueType valueType, VariableTextCallback callback)
        = 0;
    virtual void GetVariablesById(const NameSet& names, const std::atomic<bool>* keepGoing,
                                  VariableTextCallback callback)
        = 0;
    // 1 when a server accepted the value, otherwise 0.
    virtual int32_t SetVariableValue(const StringBuffer& name, VariableValueType valueType, const StringBuffer& value)
        = 0;
    // Kept in its place for the interface's order; nothing calls it.
    virtual void Reserved() = 0;
};

} // namespace Drawing
