#pragma once

namespace Drawing {

class IVariable;
class StringBuffer;

// What the page engine uses of the host's variable manager, which holds one
// variable object per key and exchanges values with the host.
class IVariableManager {
public:
    // The variable held under the key, or null; no reference is passed.
    virtual IVariable* FindVariable(const StringBuffer& key) = 0;
    // Checks and applies a value given as text; a refused value raises a
    // Drawing::Exception with the reason.
    virtual bool WriteValueByKey(const StringBuffer& key, const StringBuffer& text) = 0;

protected:
    ~IVariableManager() = default;
};

} // namespace Drawing
