#pragma once

#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"
#include "Mimics/DrawingLib/Variables/IVariableManager.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// The host's variable manager for engine tests: holds the first variable
// object declared under each key and checks written texts as the host's
// manager does. Values for variables that are not local or are retained are
// recorded as sent to the host.
class FakeVariableManager final : public Drawing::IVariableManager {
public:
    static constexpr uint32_t kMaxValueLength = 50;

    // The object held for the variable's key (the first one declared).
    Drawing::IVariable* Declare(Drawing::IVariable* variable)
    {
        Drawing::StringBuffer key;
        variable->GetKey(key);
        auto [it, inserted] = _variables.try_emplace(std::u16string(key.View()), variable);
        return it->second.Get();
    }

    Drawing::IVariable* FindVariable(const Drawing::StringBuffer& key) override
    {
        ++lookups;
        const auto it = _variables.find(std::u16string(key.View()));
        return it != _variables.end() ? it->second.Get() : nullptr;
    }

    bool WriteValueByKey(const Drawing::StringBuffer& key, const Drawing::StringBuffer& text) override
    {
        writes.emplace_back(key.View(), text.View());
        const auto it = _variables.find(std::u16string(key.View()));
        if (it == _variables.end())
            throw Drawing::Exception(Drawing::StringBuffer::MakeFormatted(u"(%s) variable is not existed.", key));
        Drawing::IVariable* variable = it->second.Get();
        if (!variable->CanParse(text)) {
            throw Drawing::Exception(Drawing::StringBuffer::MakeFormatted(u"Could not write (%s) to %s variable.", text,
                                                                          variable->GetValueTypeName()));
        }
        if (variable->GetValueType() != Drawing::VariableValueType::System && text.GetStrLen() >= kMaxValueLength) {
            throw Drawing::Exception(Drawing::StringBuffer::MakeFormatted(
                u"Could not write to (%s) variable. The value length exceeded !", variable->GetName()));
        }
        if (variable->IsRetain() || !variable->IsLocal())
            hostWrites.emplace_back(key.View(), text.View());
        if (!variable->IsLocal())
            return false;
        return variable->SetValueFromText(text);
    }

    int lookups = 0;
    std::vector<std::pair<std::u16string, std::u16string>> writes;
    std::vector<std::pair<std::u16string, std::u16string>> hostWrites;

private:
    std::map<std::u16string, Drawing::ObjectRef<Drawing::IVariable>> _variables;
};

} // namespace TestSupport
