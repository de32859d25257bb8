/*
 * Keeps a process-wide table of settings by name and resolves %name% references inside their
 * values. Get and Expand call each other: a lookup expands the value it finds, and an expansion
 * looks up the name between the percent signs. The table is made on first use, and made anew when
 * used after DestroyNamedSettings.
 */
#include "SystemUtilities/NamedSettings.h"

#include "SystemUtilities/CQORSettingBase.h"

#include <map>
#include <mutex>

namespace {

constexpr int kMaxExpansionDepth = 16;

struct NamedSettingMap {
    std::recursive_mutex mutex; // re-entered by nested lookups of the same thread
    std::map<std::string, std::unique_ptr<CQORSettingBase>> settings;
};

std::mutex& MapGuard()
{
    static std::mutex guard;
    return guard;
}

std::unique_ptr<NamedSettingMap>& MapSlot()
{
    static std::unique_ptr<NamedSettingMap> map;
    return map;
}

NamedSettingMap& Map()
{
    std::lock_guard lock(MapGuard());
    std::unique_ptr<NamedSettingMap>& map = MapSlot();
    if (!map)
        map = std::make_unique<NamedSettingMap>();
    return *map;
}

SettingValue Expand(NamedSettingMap& map, const SettingValue& value, int depth, bool& tooDeep);

// An unknown name answers "-1" with flag 1; the non-zero flag makes Expand leave the reference as
// written.
SettingValue Get(NamedSettingMap& map, const std::string& name, int depth, bool& tooDeep)
{
    std::lock_guard lock(map.mutex);
    const auto it = map.settings.find(name);
    if (it == map.settings.end())
        return {"-1", 1};
    return Expand(map, it->second->GetValue(), depth, tooDeep);
}

// Replaces the first reference only: with A holding "x", "%A%-%A%" becomes "x-%A%". A value with a
// non-zero flag passes through unchanged.
SettingValue Expand(NamedSettingMap& map, const SettingValue& value, int depth, bool& tooDeep)
{
    if (value.flag != 0)
        return value;
    const std::size_t first = value.text.find('%');
    if (first == std::string::npos)
        return value;
    const std::size_t second = value.text.find('%', first + 1);
    if (second == std::string::npos)
        return value;
    // Ends settings that refer to themselves or to each other. Once tooDeep is set, each outer
    // level returns its own value unexpanded, so no partly expanded text comes out.
    if (depth >= kMaxExpansionDepth) {
        tooDeep = true;
        return value;
    }
    const SettingValue named = Get(map, value.text.substr(first + 1, second - first - 1), depth + 1, tooDeep);
    if (tooDeep || named.flag != 0)
        return value;
    return {value.text.substr(0, first) + named.text + value.text.substr(second + 1), 0};
}

} // namespace

void RegisterNamedSetting(const std::string& name, std::unique_ptr<CQORSettingBase> setting)
{
    NamedSettingMap& map = Map();
    std::lock_guard lock(map.mutex);
    map.settings[name] = std::move(setting);
}

SettingValue GetNamedSettingValue(const std::string& name)
{
    bool tooDeep = false;
    return Get(Map(), name, 0, tooDeep);
}

void SetNamedSettingValue(const std::string& name, const SettingValue& value)
{
    NamedSettingMap& map = Map();
    std::lock_guard lock(map.mutex);
    const auto it = map.settings.find(name);
    if (it != map.settings.end())
        it->second->SetValue(value.text);
}

void DestroyNamedSettings()
{
    // Taken out under MapGuard but cleared after its release, so a setting's destructor that
    // reaches Map() does not deadlock on it. The inner lock ends before the map and its mutex are
    // destroyed.
    std::unique_ptr<NamedSettingMap> map;
    {
        std::lock_guard lock(MapGuard());
        map = std::move(MapSlot());
    }
    if (map) {
        std::lock_guard lock(map->mutex);
        map->settings.clear();
    }
}

SettingValue ExpandNamedSettingValue(const SettingValue& value)
{
    bool tooDeep = false;
    return Expand(Map(), value, 0, tooDeep);
}
