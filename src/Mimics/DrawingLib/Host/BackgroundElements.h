#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <map>
#include <string>
#include <string_view>

namespace Drawing {

// The host's table of elements that outlive their page: a map with
// background processing is read once per page file and identifier and then
// shared by every later load of that file. Holds one reference per entry.
// GUI thread only.
class BackgroundElements {
public:
    Object* Find(std::u16string_view key) const
    {
        const auto it = _entries.find(std::u16string(key));
        return it != _entries.end() ? it->second.Get() : nullptr;
    }
    void Add(std::u16string_view key, Object* object) { _entries[std::u16string(key)].Reset(object); }
    void Clear() { _entries.clear(); }
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& entry : _entries)
            visit(entry.second.Get());
    }
    bool IsEmpty() const noexcept { return _entries.empty(); }

private:
    std::map<std::u16string, ObjectRef<Object>> _entries;
};

} // namespace Drawing
