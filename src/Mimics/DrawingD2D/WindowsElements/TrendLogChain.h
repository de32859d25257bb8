#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Drawing::Windows {

class TrendLogFile;

// The trend CSV log files of one group that are read, as one reader each:
// found in the folder by name ("GGG_YYYYMMDD_SSS.csv"), chained newest first
// (the highest sequence of the newest day, older days only while each day
// has one sequence), and the selection of the files a time window touches
// with the one being read. Used by one worker thread; the readers are all
// made by the owner's maker, so the owner may take them as its own kind.
class TrendLogChain {
public:
    struct FileFound {
        int64_t date = 0; // local midnight, seconds
        int32_t sequence = 0;
        std::string name;
    };
    using MakeReader = std::function<std::unique_ptr<TrendLogFile>(const std::filesystem::path&)>;
    enum class Window { Selected, Aborted, NoEnd };

    TrendLogChain();
    ~TrendLogChain();
    TrendLogChain(const TrendLogChain&) = delete;
    TrendLogChain& operator=(const TrendLogChain&) = delete;

    // The group's files in the folder, oldest first; malformed names are left out.
    static std::vector<FileFound> ListFiles(const std::filesystem::path& folder, int32_t group);

    // Chains the folder's files anew; with keepReaders a reader of a file
    // still chained whose header was valid is taken over. The newest file
    // with a valid header is then the selection. True when a reader was
    // made or dropped.
    bool Build(const std::filesystem::path& folder, int32_t group, bool keepReaders, const MakeReader& make);

    bool IsEmpty() const { return _files.empty(); }
    std::size_t Size() const { return _files.size(); }
    TrendLogFile& Oldest() const { return *_files.back(); }
    // The first file of the selection: after a build, the newest valid one.
    TrendLogFile* Newest() const;
    // The selected file being read.
    TrendLogFile* Current() const;
    template <class Reader>
    Reader* NewestAs() const
    {
        return static_cast<Reader*>(Newest());
    }
    template <class Reader>
    Reader* CurrentAs() const
    {
        return static_cast<Reader*>(Current());
    }
    // Moves the current file one step towards the newest; false at the newest.
    bool StepTowardsNewer();

    // Selects the files of [start, end], newest first, up to the one holding
    // start; reading begins with the oldest of them.
    Window SelectWindow(int64_t start, int64_t end, const std::atomic<bool>& abort);

private:
    std::vector<std::unique_ptr<TrendLogFile>> _files;
    std::vector<std::size_t> _selected;
    int32_t _current = -1;
};

} // namespace Drawing::Windows
