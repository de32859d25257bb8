#pragma once

#include "connection/ServerRecords.h"
#include "dialogs/properties/IProfileWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a property page wrote, in order, as "Section/KEY=value".
class PageSaveRecorder : public IProfileWriter {
public:
    bool WriteProfileInt(std::string_view section, std::string_view key, std::int64_t value) override
    {
        Record(section, key, std::to_string(value));
        return true;
    }
    bool WriteProfileStringValue(std::string_view section, std::string_view key, std::string_view value) override
    {
        Record(section, key, std::string(value));
        return true;
    }
    std::string GetProfileStringDefault(std::string_view, std::string_view, std::string defaultValue) override
    {
        return defaultValue;
    }

    const std::vector<std::string>& Writes() const { return _writes; }
    // The value last written to the key; "-" when it was not written.
    std::string Value(std::string_view section, std::string_view key) const
    {
        const std::string prefix = std::string(section) + "/" + std::string(key) + "=";
        for (auto it = _writes.rbegin(); it != _writes.rend(); ++it) {
            if (it->rfind(prefix, 0) == 0)
                return it->substr(prefix.size());
        }
        return "-";
    }
    // The keys written, in order, without values.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const std::string& write : _writes)
            keys.push_back(write.substr(0, write.find('=')));
        return keys;
    }

private:
    void Record(std::string_view section, std::string_view key, const std::string& value)
    {
        _writes.push_back(std::string(section) + "/" + std::string(key) + "=" + value);
    }

    std::vector<std::string> _writes;
};

// Every protected action requires level 5: users of level 5 or below may edit.
inline RequiredLevelTable PageLevels()
{
    RequiredLevelTable levels{};
    for (int32_t& level : levels.levels)
        level = 5;
    return levels;
}
inline constexpr int32_t kEditingLevel = 5;
inline constexpr int32_t kTooFewRightsLevel = 6;
