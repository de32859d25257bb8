#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Drawing {
class IEditorZentavialApplication;
}

namespace Drawing::Windows {

// What one run gives an export: its heading ("Title (channel)") in UTF-8 and
// a copy of its samples, times on the chart's sample clock.
struct ChartExportRun {
    struct Sample {
        int64_t time = 0;
        float value = 0.0f;
    };
    std::string heading;
    std::vector<Sample> samples;
};

// Told the file's path once the writer closed it whole; on the writer thread.
// A file not written whole (a full disk) is removed, logged and not told.
using ChartExportCompletion = std::function<void(const std::u16string& path)>;

// A chart's CSV export, one at a time: the header is written at once on the
// caller's thread, the rows on a writer thread from copies of the runs'
// samples, so the chart goes on collecting and drawing. The owner keeps it
// as long as it lives; going, it waits for a writer still at work, which
// never touches the chart.
class ChartCsvExport {
public:
    // The chart's sample clock, read when a writer starts, and its units
    // per millisecond; none when it is the system clock itself.
    using SampleClock = int64_t (*)();
    // The system clock in 100-nanosecond units since 1970, UTC.
    using SystemClock = int64_t (*)();
    using Moment = std::chrono::sys_time<std::chrono::milliseconds>;
    using Reading = std::chrono::local_time<std::chrono::milliseconds>;

    ChartCsvExport(SampleClock sampleClock, int64_t sampleUnitsPerMs, SystemClock systemClock);
    ~ChartCsvExport();
    ChartCsvExport(const ChartCsvExport&) = delete;
    ChartCsvExport& operator=(const ChartCsvExport&) = delete;

    // Nothing without runs, and nothing while a writer is at work: that
    // request is dropped. Throws a Drawing::Exception "File %s could not be
    // opened!" when the file cannot be made or already exists. Rows are stamped with the
    // display zone's reading of their moments, as the charts label them
    // (host: DisplayReading).
    void Export(const std::u16string& path, std::vector<ChartExportRun> runs, ChartExportCompletion completion,
                IEditorZentavialApplication* host);
    bool IsWriting() const;
    // Waits for the writer. For tests and the owner's end.
    void Join();

    // The export's time line: the system clock's now less the sample's age
    // on its own clock, in whole milliseconds rounded down, plus half a
    // second. sampleNow is on the samples' own base.
    static Moment RowTime(int64_t systemNowTicks, int64_t sampleNow, int64_t sampleTime, int64_t sampleUnitsPerMs);
    // The display zone's reading of a row's moment.
    static Reading RowReading(Moment moment, IEditorZentavialApplication* host);
    // "YYYY-MM-DD hh:mm:ss:mmm" of a reading.
    static std::string RowStamp(Reading reading);
    // "%g" as a stream writes a float by default.
    static std::string ValueText(float value);

    struct State;

private:
    std::shared_ptr<State> _state;
};

} // namespace Drawing::Windows
