#pragma once

#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingD2D/WindowsElements/DayReadQueue.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

namespace Drawing::Windows {

// The alarm history of the installation: pages through the host's summary
// list, or, after the first day step, shows one calendar day filtered by
// group and channel ranges. Every cell is a text the host formatted. GUI
// thread only; its server reads run aside, one at a time, and their whole
// answers are swapped in at the cycle after they came.
class AlarmHistoryList : public ChannelXXXList {
public:
    static constexpr uint32_t kQueryPeriodCycles = 150;
    static constexpr uint32_t kShowPropertyCount = 13;
    static constexpr int64_t kOneYearSeconds = 31556926;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowPDs[kShowPropertyCount];
    static StaticValuePropertyDescriptor<StringPDTraits> ChannelFilterPD;
    static StaticValuePropertyDescriptor<StringPDTraits> GroupFilterPD;

    AlarmHistoryList();
    ~AlarmHistoryList() override;

    static Object* Create();
    const TypeDescriptor* GetType() const override;
    static PropertyDescriptor* ShowPD(uint32_t columnId);

    StringBuffer GetChannelFilter() const { return _channelFilter; }
    void SetChannelFilter(const StringBuffer& filter);
    StringBuffer GetGroupFilter() const { return _groupFilter; }
    void SetGroupFilter(const StringBuffer& filter);

    std::unique_ptr<ListViewItem> BuildRow(uint32_t index) override;
    bool HasSelectedEntry() const override;
    void StartPlaying() override;
    void StopPlaying() override;
    void OnLanguageChanged() override;
    // Today is taken again in the new display zone; a list on today stays on
    // today.
    void OnTimeBaseChanged() override;

    // The next or previous day with rows, at most a year back, read aside:
    // the rows shown stay until a day with rows is in. A step asked while
    // another is read goes on from the day that one ends on, each one day
    // with rows further. A day that cannot be read ends the walk on the day
    // shown with its rows, drops the steps asked after it, and the operator
    // is told.
    void NextDay();
    void PreviousDay();
    // Whether a read is on its way, or its answer waits for the next cycle.
    ListReadWorker::State GetReadState() const { return _reads.GetState(); }

    bool IsDayMode() const noexcept { return _dayMode; }
    const std::tm& GetShownDay() const noexcept { return _shownDay; }

    // 256 group show modes, 3 for every group below 256 the text names; the
    // answer says whether any was named.
    static bool ParseGroupFilter(const StringBuffer& text, GroupTable& table);
    // One pair per item, (0, 0) for an item that gives none; the answer says
    // whether any item gave a pair.
    static bool ParseChannelFilter(const StringBuffer& text, std::vector<ChannelRange>& ranges);

protected:
    uint32_t GetQueryPeriod() const override { return kQueryPeriodCycles; }
    bool MustQuery() const override { return _filterChanged; }
    void Query(uint32_t first, uint32_t count) override;
    void TakeReadAnswers() override;
    void AcknowledgeSelectedRow() override;
    bool CopySelectedRow(AlarmListEntry& entry, _CHANUPDATERECORD& record) override;

private:
    struct DayFilter {
        GroupTable groups{};
        bool withGroups = false;
        std::vector<ChannelRange> ranges;
        bool withRanges = false;
    };
    using Reads = DayReadQueue<AlarmSummaryRecord>;
    using Answer = Reads::Answer;
    DayFilter MakeDayFilter() const;
    // The day's rows from first on and their total; false when the read
    // failed. On the read's thread.
    static bool ReadDay(IHistoryReads& reads, const DayFilter& filter, const std::tm& day, uint32_t first,
                        uint32_t count, std::vector<AlarmSummaryRecord>& records, int32_t& total);
    void StartNextRead();
    void StartRefresh(IEditorZentavialApplication& host);
    void StartStep(IEditorZentavialApplication& host, int32_t direction);
    void TakeAnswer(Answer& answer);
    // Today as the display zone reads it now, at a date change and at a
    // switch of the time base: a list on today goes on to the new today.
    void TakeTodayAnew();
    void TakeTopRecordDate();
    static void DropEmptyRecords(std::vector<AlarmSummaryRecord>& records);
    // The selected line's channel (0: none) with its current values read now.
    int32_t ReadSelectedChannel(IEditorZentavialApplication::ChannelUpdateRecords& values);

    std::vector<AlarmSummaryRecord> _records;
    // The row _records start at.
    uint32_t _recordsFirst = 0;
    Reads _reads;
    std::tm _shownDay{};
    std::tm _lastGoodDay{};
    std::tm _today{};
    StringBuffer _groupFilter;
    StringBuffer _channelFilter;
    bool _filterChanged = false;
    bool _dayMode = false;
};

} // namespace Drawing::Windows
