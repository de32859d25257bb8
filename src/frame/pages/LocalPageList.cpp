/*
 * Takes a snapshot of the server's file names, in both languages, for the pages in the cycle, so
 * that a lookup by page number needs no server call.
 */
#include "frame/pages/LocalPageList.h"

#include "frame/pages/IPageCyclePositions.h"
#include "frame/pages/IPageFileSource.h"

void LocalPageList::Build(const IPageCyclePositions& cycle, IPageFileSource& files)
{
    _entries.clear();
    const auto ask = [&files](bool alt, int32_t page) {
        std::u16string name;
        int32_t kind = 0;
        if (files.GetFileName(alt, page, name, kind) != 0 || name.size() < kMinNameLength)
            return std::u16string();
        return name;
    };
    for (int32_t position = 0; position < kPageCyclePositions; ++position) {
        const int32_t page = cycle.PageCyclePage(position);
        if (page <= 0)
            continue;
        Entry entry{static_cast<uint32_t>(page), ask(false, page), ask(true, page)};
        // One name is enough, so Find can return an empty text for a listed page.
        if (!entry.name.empty() || !entry.altName.empty())
            _entries.push_back(std::move(entry));
    }
}

std::u16string LocalPageList::Find(bool useAltLanguage, int32_t page) const
{
    for (const Entry& entry : _entries) {
        // Compared in 64 bits, so page -1 stays negative and matches no entry.
        if (static_cast<int64_t>(entry.page) == page)
            return useAltLanguage ? entry.altName : entry.name;
    }
    return {};
}
