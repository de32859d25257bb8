/*
 * Merges the samples of several chart runs into one CSV table, a time column followed by a column
 * per run. Export claims the single writing slot, creates the file with its header on the caller's
 * thread, then starts a thread that appends the rows in time order. Both sides share a State block
 * whose mutex guards the slot. The writer frees the slot as its last step, so a new Export can
 * join the old thread without a long wait.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChartCsvExport.h"

#include "Mimics/DrawingLib/Host/DisplayTime.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "SystemUtilities/CQORLog.h"
#include "platform/TimeBases.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

namespace Drawing::Windows {

namespace {

constexpr int64_t kTicksPerMs = 10'000;
constexpr int64_t kRowOffsetMs = 500;

// Plain division truncates towards zero; this rounds down for negative values too. -1 / 10 gives
// quotient 0 with a remainder and differing signs, so the result is -1.
int64_t FloorDivide(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

std::filesystem::path PathOf(const std::u16string& path) { return std::filesystem::path(platform::ToUtf8(path)); }

// The name is made anew, never reused: the local stamp in an export's name
// repeats in the hour the clocks go back, and a second export must not empty
// the first.
bool CreateWithHeader(const std::filesystem::path& path, const std::string& header)
{
    // The x mode makes fopen fail on an existing file, so the check and the creation are one step.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    // fclose comes first in the condition so that the file is closed after a short write too; it
    // also reports buffered bytes that could not be written.
    if (std::fclose(file) == 0 && written)
        return true;
    std::error_code error;
    std::filesystem::remove(path, error);
    return false;
}

} // namespace

// Held by the exporter and by the writer's lambda. The clocks and units are set in the
// constructor, before a writer can exist, and are read without the mutex.
struct ChartCsvExport::State {
    SampleClock sampleClock = nullptr;
    int64_t sampleUnitsPerMs = 1;
    SystemClock systemClock = nullptr;
    mutable std::mutex mutex;
    // From the request to the writer's end.
    bool writing = false;
    std::u16string path;
    std::thread writer;
};

ChartCsvExport::ChartCsvExport(SampleClock sampleClock, int64_t sampleUnitsPerMs, SystemClock systemClock)
    : _state(std::make_shared<State>())
{
    _state->sampleClock = sampleClock;
    // RowTime divides by this, so zero and negative units become 1.
    _state->sampleUnitsPerMs = sampleUnitsPerMs > 0 ? sampleUnitsPerMs : 1;
    _state->systemClock = systemClock;
}

ChartCsvExport::~ChartCsvExport() { Join(); }

void ChartCsvExport::Join()
{
    // Joined without the mutex: the writer takes it in its last step, and holding it here would
    // block both.
    if (_state->writer.joinable())
        _state->writer.join();
}

bool ChartCsvExport::IsWriting() const
{
    std::lock_guard lock(_state->mutex);
    return _state->writing;
}

ChartCsvExport::Moment ChartCsvExport::RowTime(int64_t systemNowTicks, int64_t sampleNow, int64_t sampleTime,
                                               int64_t sampleUnitsPerMs)
{
    // With 10,000 units per millisecond, a sample 25,000 units old has an age of 2 ms; at a system
    // time of 100,000 ms its row falls on 100,498.
    const int64_t ageMs = FloorDivide(sampleNow - sampleTime, sampleUnitsPerMs);
    return Moment{std::chrono::milliseconds{FloorDivide(systemNowTicks, kTicksPerMs) - ageMs + kRowOffsetMs}};
}

ChartCsvExport::Reading ChartCsvExport::RowReading(Moment moment, IEditorZentavialApplication* host)
{
    // The zone conversion works on whole seconds, so the milliseconds are split off and added
    // back.
    const auto second = std::chrono::floor<std::chrono::seconds>(moment);
    return DisplayReading(host, second) + (moment - second);
}

std::string ChartCsvExport::RowStamp(Reading reading)
{
    const auto second = std::chrono::floor<std::chrono::seconds>(reading);
    const std::tm calendar = platform::CalendarOf(second);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d:%03d", calendar.tm_year + 1900, calendar.tm_mon + 1,
                  calendar.tm_mday, calendar.tm_hour, calendar.tm_min, calendar.tm_sec,
                  static_cast<int>((reading - second).count()));
    return text;
}

std::string ChartCsvExport::ValueText(float value)
{
    return platform::ToUtf8(StringBuffer::MakeFormatted(u"%g", static_cast<double>(value)).View());
}

void ChartCsvExport::Export(const std::u16string& path, std::vector<ChartExportRun> runs,
                            ChartExportCompletion completion, IEditorZentavialApplication* host)
{
    if (runs.empty())
        return;
    std::string header = "Time";
    for (const ChartExportRun& run : runs)
        header += "," + run.heading;
    header += "\n";
    {
        // The slot is claimed before the file is touched, and the lock is dropped before the disk
        // work so that IsWriting does not wait for it.
        std::lock_guard lock(_state->mutex);
        if (_state->writing)
            return;
        _state->writing = true;
    }
    if (!CreateWithHeader(PathOf(path), header)) {
        // Without this release, every later export would be dropped as if a writer were still at
        // work.
        std::lock_guard lock(_state->mutex);
        _state->writing = false;
        throw Exception(StringBuffer::MakeFormatted(u"File %s could not be opened!", path.c_str()));
    }
    // The previous writer is past its last step.
    Join();
    // Held until the thread handle is stored, so the writer cannot free the slot before then.
    std::lock_guard lock(_state->mutex);
    _state->path = path;
    _state->writer = std::thread([state = _state, path, runs = std::move(runs), completion = std::move(completion),
                                  host] {
        // Both clocks are read once, so all rows are measured from the same present.
        const int64_t systemNow = state->systemClock != nullptr ? state->systemClock() : 0;
        const int64_t sampleNow = state->sampleClock != nullptr ? state->sampleClock() : systemNow;
        bool written = false;
        {
            std::ofstream file(PathOf(path), std::ios::binary | std::ios::app);
            if (file) {
                // One position per run. Rows at 100 and 300 in one run and at 100 and 200 in
                // another give three lines: both values, the second alone, the first alone. Each
                // run's samples must be in rising time order.
                std::vector<std::size_t> cursors(runs.size(), 0);
                const auto rowTime = [&](const ChartExportRun& run, std::size_t at) {
                    return RowTime(systemNow, sampleNow, run.samples[at].time, state->sampleUnitsPerMs);
                };
                for (;;) {
                    Moment row = Moment::max();
                    bool any = false;
                    for (std::size_t r = 0; r < runs.size(); ++r) {
                        if (cursors[r] < runs[r].samples.size()) {
                            row = std::min(row, rowTime(runs[r], cursors[r]));
                            any = true;
                        }
                    }
                    if (!any)
                        break;
                    std::string line = RowStamp(RowReading(row, host));
                    for (std::size_t r = 0; r < runs.size(); ++r) {
                        line += ",";
                        // Each run gives at most one sample per line, so two of its samples in the
                        // same millisecond take two lines.
                        if (cursors[r] < runs[r].samples.size() && rowTime(runs[r], cursors[r]) == row) {
                            line += ValueText(runs[r].samples[cursors[r]].value);
                            ++cursors[r];
                        }
                    }
                    line += "\n";
                    if (!(file << line))
                        break;
                }
                file.close();
                // Asked after close, which flushes the buffer and may itself fail; an earlier
                // failed write still shows here as well.
                written = !file.fail();
            }
        }
        if (!written) {
            // A cut file would pass for the whole export, on the drives too.
            std::error_code error;
            std::filesystem::remove(PathOf(path), error);
            CQORLog::AddLog("The trend export could not be written whole and was removed: " + platform::ToUtf8(path),
                            CQORLog::kReportError, "ChartCsvExport::Export");
        } else if (completion) {
            // The slot is still taken during this call, so an Export started from it would be
            // dropped.
            completion(path);
        }
        std::lock_guard lock(state->mutex);
        state->writing = false;
        state->path.clear();
    });
}

} // namespace Drawing::Windows
