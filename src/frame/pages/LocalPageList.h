#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IPageCyclePositions;
class IPageFileSource;

// The page file names of the page cycle's pages, asked of the server while
// it answered, so that pages can still be shown by number while the
// preferred server is not connected. GUI thread.
class LocalPageList {
public:
    static constexpr int32_t kPageCyclePositions = 640;
    static constexpr std::size_t kMinNameLength = 3;

    struct Entry {
        uint32_t page = 0;
        std::u16string name;
        std::u16string altName;
    };

    // Empties the list, then appends every position's positive page of the
    // cycle for which the server gave a name in at least one language (once
    // per position).
    void Build(const IPageCyclePositions& cycle, IPageFileSource& files);
    // The first entry's name for the page; empty when there is none.
    std::u16string Find(bool useAltLanguage, int32_t page) const;
    bool IsEmpty() const noexcept { return _entries.empty(); }
    const std::vector<Entry>& Entries() const noexcept { return _entries; }

private:
    std::vector<Entry> _entries;
};
