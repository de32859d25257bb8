#include "frame/pages/LocalPageList.h"

void LocalPageList::Build(const PageAt& pageAt, const AskName& askName)
{
    _entries.clear();
    if (!pageAt || !askName)
        return;
    const auto ask = [&askName](bool alt, int32_t page) {
        std::u16string name;
        if (askName(alt, page, name) != 0 || name.size() < kMinNameLength)
            return std::u16string();
        return name;
    };
    for (int32_t position = 0; position < kPageCyclePositions; ++position) {
        const int32_t page = pageAt(position);
        if (page <= 0)
            continue;
        Entry entry{static_cast<uint32_t>(page), ask(false, page), ask(true, page)};
        if (!entry.name.empty() || !entry.altName.empty())
            _entries.push_back(std::move(entry));
    }
}

std::u16string LocalPageList::Find(bool useAltLanguage, int32_t page) const
{
    for (const Entry& entry : _entries) {
        if (static_cast<int64_t>(entry.page) == page)
            return useAltLanguage ? entry.altName : entry.name;
    }
    return {};
}
