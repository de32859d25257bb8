#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

    // The page at a page-cycle position (0 for none).
    using PageAt = std::function<int32_t(int32_t position)>;
    // The server's name for a page in one language: 0 on success.
    using AskName = std::function<int32_t(bool useAltLanguage, int32_t page, std::u16string& name)>;

    // Empties the list, then appends every position's positive page for
    // which at least one language gave a name (once per position).
    void Build(const PageAt& pageAt, const AskName& askName);
    // The first entry's name for the page; empty when there is none.
    std::u16string Find(bool useAltLanguage, int32_t page) const;
    bool IsEmpty() const noexcept { return _entries.empty(); }
    const std::vector<Entry>& Entries() const noexcept { return _entries; }

private:
    std::vector<Entry> _entries;
};
