/*
 * Turns the log files of one group in a folder into a chain of readers, newest first, and keeps a
 * selection of indexes into that chain. Build has to run first and selects at most one file;
 * SelectWindow then replaces that selection with the files a time window touches. The current
 * position counts within the selection, not within the chain, and starts at the oldest selected
 * file, so reading forward in time means stepping it down to 0. A reader pointer handed out stays
 * valid only while Build keeps that reader.
 */
#include "Mimics/DrawingD2D/WindowsElements/TrendLogChain.h"

#include "Mimics/DrawingD2D/WindowsElements/TrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace Drawing::Windows {

namespace {

constexpr std::size_t kLogNameLength = 20;

// The caller makes sure that the name reaches to at + length. On false, value may hold the digits
// read so far.
bool LogNameNumber(std::string_view name, std::size_t at, std::size_t length, int& value)
{
    value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        value = value * 10 + (name[i] - '0');
    }
    return true;
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// TrendLogFile, and destroying the unique_ptr elements needs the complete type.
TrendLogChain::TrendLogChain() = default;

TrendLogChain::~TrendLogChain() = default;

std::vector<TrendLogChain::FileFound> TrendLogChain::ListFiles(const std::filesystem::path& folder, int32_t group)
{
    std::vector<FileFound> found;
    std::error_code error;
    // A folder that cannot be opened gives an empty list; an error on the way ends the listing
    // with the files found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        int fileGroup = 0;
        int year = 0;
        int month = 0;
        int day = 0;
        int sequence = 0;
        // The length is tested first, so the fixed positions after it lie inside the name.
        // 007_YYYYMMDD_002.csv gives group 7 and sequence 2.
        if (name.size() != kLogNameLength || name[3] != '_' || name.compare(16, 4, ".csv") != 0
            || !LogNameNumber(name, 0, 3, fileGroup) || fileGroup != group || !LogNameNumber(name, 4, 4, year)
            || !LogNameNumber(name, 8, 2, month) || !LogNameNumber(name, 10, 2, day)
            || !LogNameNumber(name, 13, 3, sequence) || month < 1 || month > 12 || day < 1 || day > 31)
            continue;
        found.push_back({TrendTimes::LocalMidnight(year, month, day), sequence, name});
    }
    // The listing order of the folder is not the names' order.
    std::sort(found.begin(), found.end(), [](const FileFound& a, const FileFound& b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.sequence != b.sequence)
            return a.sequence < b.sequence;
        return a.name < b.name;
    });
    return found;
}

bool TrendLogChain::Build(const std::filesystem::path& folder, int32_t group, bool keepReaders, const MakeReader& make)
{
    const std::vector<FileFound> found = ListFiles(folder, group);
    std::vector<std::unique_ptr<TrendLogFile>> previous = std::move(_files);
    _files.clear();
    bool changed = false;
    const FileFound* lastTaken = nullptr;
    for (auto entry = found.rbegin(); entry != found.rend(); ++entry) {
        // A second sequence on a day ends the chain. With day 1 sequence 1 and day 2 sequences 1
        // and 2, only day 2 sequence 2 is taken: sequence 1 of day 2 breaks the loop before day 1
        // is reached.
        if (lastTaken != nullptr && entry->date == lastTaken->date) {
            if (entry->sequence == lastTaken->sequence)
                continue;
            break;
        }
        lastTaken = &*entry;
        const std::filesystem::path path = folder / entry->name;
        std::unique_ptr<TrendLogFile> reader;
        if (keepReaders) {
            const auto kept = std::find_if(previous.begin(), previous.end(), [&path](const auto& file) {
                return file != nullptr && file->IsHeaderValid() && file->GetPath() == path;
            });
            // Moving the reader out leaves a null in previous, which the check after the loop
            // relies on.
            if (kept != previous.end())
                reader = std::move(*kept);
        }
        if (reader == nullptr) {
            reader = make(path);
            changed = true;
        }
        _files.push_back(std::move(reader));
    }
    // What is still here was not taken over and is destroyed on return, so the chain counts as
    // changed even if no reader was made.
    for (const auto& reader : previous) {
        if (reader != nullptr)
            changed = true;
    }
    _selected.clear();
    const auto newest
        = std::find_if(_files.begin(), _files.end(), [](const auto& file) { return file->IsHeaderValid(); });
    if (newest != _files.end())
        _selected.push_back(static_cast<std::size_t>(newest - _files.begin()));
    _current = static_cast<int32_t>(_selected.size()) - 1;
    return changed;
}

TrendLogFile* TrendLogChain::Newest() const { return _selected.empty() ? nullptr : _files[_selected.front()].get(); }

TrendLogFile* TrendLogChain::Current() const
{
    if (_current < 0 || static_cast<std::size_t>(_current) >= _selected.size())
        return nullptr;
    return _files[_selected[static_cast<std::size_t>(_current)]].get();
}

bool TrendLogChain::StepTowardsNewer()
{
    // Covers both the newest file (0) and no current file (-1).
    if (_current < 1)
        return false;
    --_current;
    return true;
}

TrendLogChain::Window TrendLogChain::SelectWindow(int64_t start, int64_t end, const std::atomic<bool>& abort)
{
    // Until a window is selected there is no current file, so Current gives null after Aborted and
    // NoEnd.
    _selected.clear();
    _current = -1;
    bool startFound = false;
    bool endSeen = false;
    for (std::size_t i = 0; i < _files.size(); ++i) {
        TrendLogFile& file = *_files[i];
        if (!file.IsHeaderValid())
            continue;
        // Called for every valid file visited, because it also sets where reading of that file
        // ends; SeekStart likewise sets where it begins.
        const bool containsEnd = file.ContainsEnd(end);
        endSeen = endSeen || containsEnd;
        if (file.SeekStart(start, abort)) {
            startFound = true;
            _selected.push_back(i);
        } else if (containsEnd || file.LiesWithin(start, end)) {
            _selected.push_back(i);
        }
        // Older files cannot add to the window once both ends are placed. This is tested before
        // abort, so a finished selection still counts.
        if (startFound && endSeen)
            break;
        if (abort.load())
            return Window::Aborted;
    }
    if (!endSeen)
        return Window::NoEnd;
    // With three files selected this is 2, the oldest; two steps towards newer reach 0.
    _current = static_cast<int32_t>(_selected.size()) - 1;
    return Window::Selected;
}

} // namespace Drawing::Windows
