#pragma once

#include "Mimics/DrawingLib/Host/ILoginSession.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// A login session for engine tests: records the operator-log entries and
// answers the login state from a field.
class FakeLoginSession final : public Drawing::ILoginSession {
public:
    struct Entry {
        std::u16string description;
        int32_t category = 0;
    };

    int32_t loginState = -1;
    std::vector<Entry> entries;

    void AddToOperatorLog(const Drawing::StringBuffer& description, int32_t logCategory) override
    {
        entries.push_back({std::u16string(description.View()), logCategory});
    }
    int32_t GetLoginState() override { return loginState; }

    std::vector<std::u16string> Descriptions() const
    {
        std::vector<std::u16string> result;
        for (const Entry& entry : entries)
            result.push_back(entry.description);
        return result;
    }
};

} // namespace TestSupport
