#pragma once

#include "Mimics/DrawingD2D/WindowsElements/TrendChart.h"
#include "Mimics/DrawingLib/Bindings/ISymbol.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Drawing::Windows {

class ChartCsvExport;
class LogChart;

// A run of one symbol of a log chart.
class TrendChartSymbolRun : public TrendChartRunBase {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> SymbolNamePD;
    // Shown in the property editor, never written to a page file.
    static TypedObjectPropertyDescriptor<ISymbol> SymbolPD;

    static Object* Create();

    TrendChartSymbolRun();

    const TypeDescriptor* GetType() const override;
    void Attach() override;
    TrendRunInfo GetRunInfo() const override;

    const StringBuffer& GetSymbolName() const noexcept { return _symbolName; }
    void SetSymbolName(const StringBuffer& name);
    ISymbol* GetSymbol() const noexcept { return _symbol.Get(); }
    void SetSymbol(ISymbol* symbol);

private:
    StringBuffer _symbolName;
    ObjectRef<ISymbol> _symbol;
};

// The root of a log chart's stored play-mode runs.
class TrendChartRunCollection : public Object {
public:
    static const TypeDescriptor StaticType;
    static ObjectCollectionPropertyDescriptor PlayModeRunsPD;

    static Object* Create();

    TrendChartRunCollection();

    const TypeDescriptor* GetType() const override;

    uint32_t GetCount() const noexcept { return static_cast<uint32_t>(_playModeRuns.size()); }
    TrendChartRunBase* GetItem(uint32_t index) const;
    void Insert(uint32_t index, TrendChartRunBase* run);
    void Remove(uint32_t index);

private:
    std::vector<ObjectRef<TrendChartRunBase>> _playModeRuns;
};

// Chosen channels and symbols from the servers' log storage. Every chunk of
// the collection worker holds the whole window and replaces what each run
// showed. Runs come from the page (Runs, SymbolRuns) and from the operator
// (play-mode runs), at most twelve in all.
class LogChart : public TrendChart {
public:
    static constexpr uint32_t kMaxRuns = 12;
    static constexpr uint32_t kColourCount = 12;

    static const TypeDescriptor StaticType;
    static ObjectCollectionPropertyDescriptor RunsPD;
    static ObjectCollectionPropertyDescriptor SymbolRunsPD;
    static StaticValuePropertyDescriptor<StringPDTraits> PlayModeRunsNamePD;

    static Object* Create();

    LogChart();
    ~LogChart() override;

    const TypeDescriptor* GetType() const override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void StartPlaying() override;
    void DrawLegend(IRenderer& renderer, const DrawContext& context, const std::vector<Run*>& runs) override;
    void AddRun(Run* run) override;
    void StartCollection() override;
    bool UsesFixedWindow() const override { return true; }
    ObjectRef<IChannelValueLogHistory> GetChannelHistory(uint32_t channel) override;
    // The worker reads the shown window and a tenth of it either side.
    void SyncWindowToView() override;
    bool AsksAtSourcePace() const override { return true; }
    // As GetChannelHistory, for a symbol; same locking.
    ObjectRef<IChannelValueLogHistory> GetSymbolHistory(const StringBuffer& symbolName);
    void SetDurationShown(uint32_t seconds) override;

    // Play-mode runs of the operator's actions.
    using TrendChart::AddChannelRun;
    void AddChannelRun(uint32_t channel, bool bindRange, bool bindDescription);
    // Throws a Drawing::Exception when the chart has its twelve runs.
    void AddChannelRunWithRange(uint32_t channel, bool bindRange, float low, float high, bool autoScale,
                                bool showYAxisInterval);
    void RemoveChannelRuns(uint32_t channel);
    // The runs' shown samples as a CSV file; the rows are written on a
    // thread of the export. A request while one is writing is dropped.
    // Throws a Drawing::Exception when the file cannot be made.
    int32_t Export(const std::u16string& path, std::function<void(const std::u16string&)> completion);
    // Waits for the export's writer. For tests.
    void JoinExport();

    void InsertChannelRun(uint32_t index, TrendChartChannelRun* run);
    void RemoveChannelRunAt(uint32_t index);
    void InsertSymbolRun(uint32_t index, TrendChartSymbolRun* run);
    void RemoveSymbolRunAt(uint32_t index);
    uint32_t GetDesignRunCount() const noexcept { return static_cast<uint32_t>(_designRuns.size()); }
    Run* GetDesignRun(uint32_t index) const;
    uint32_t GetSymbolRunCount() const noexcept { return static_cast<uint32_t>(_symbolRuns.size()); }
    Run* GetSymbolRun(uint32_t index) const;
    uint32_t GetPlayModeRunCount() const noexcept { return static_cast<uint32_t>(_playModeRuns.size()); }
    // Where the last legend drawing put the play-mode runs' remove boxes.
    const std::vector<std::pair<const Run*, Rect>>& GetRemoveBoxes() const noexcept { return _removeBoxes.boxes; }

    const StringBuffer& GetPlayModeRunsName() const noexcept { return _playModeRunsName; }
    void SetPlayModeRunsName(const StringBuffer& name);

protected:
    bool ChunksReplaceSamples() const override { return true; }
    bool HasLegendRemoveBoxes() const override { return true; }
    IChannelValueLogHistory* FindChunkHistory(std::size_t index) override;

private:
    // The play-mode runs live on in the system variable PlayModeRunsName
    // across page changes.
    void SavePlayModeRuns();
    void RestorePlayModeRuns();
    void AddPlayModeChannelRun(TrendChartChannelRun* run);
    void RemovePlayModeRunAt(std::size_t index);

    StringBuffer _playModeRunsName;
    uint32_t _nextColourIndex = 0;
    // Guarded by the chart's lock, as the channel histories.
    std::map<std::u16string, ObjectRef<IChannelValueLogHistory>> _symbolHistories;
    LegendRemoveBoxes _removeBoxes;
    // Last, so that it goes first: its writer is waited for before the rest.
    std::unique_ptr<ChartCsvExport> _export;
};

} // namespace Drawing::Windows
