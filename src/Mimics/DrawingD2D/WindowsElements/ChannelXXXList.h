#pragma once

#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "connection/AlarmRecords.h"
#include "connection/ChannelLineRules.h"
#include "connection/ChannelRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Drawing {
class IEditorZentavialApplication;
}

namespace Drawing::Windows {

class AlarmListContextMenu;

// The common base of the page lists of IO-server channels: a catalogue of
// fourteen columns shown by Bool properties, the 100 ms polling cycle that
// asks the host only for the rows in view, the click that acknowledges a
// row, and the texts and alarm colours of channel cells. GUI thread only.
class ChannelXXXList : public ListView {
public:
    using ConfigRecords = std::unordered_map<int32_t, _CHANTEXTRECORD>;
    using UpdateRecords = std::unordered_map<int32_t, _CHANUPDATERECORD>;
    enum ColumnId : uint32_t {
        kIndex = 0,
        kTag = 1,
        kChannel = 2,
        kDate = 3,
        kTime = 4,
        kReportType = 5,
        kDescription = 6,
        kValue = 7,
        kUnits = 8,
        kLowLimit = 9,
        kHighLimit = 10,
        kDelay = 11,
        kStatus = 12,
        kAcknowledge = 13,
        kColumnCount = 14,
    };
    static constexpr uint32_t kPollIntervalMs = 100;
    static constexpr float kDefaultWidth = 768.0f;
    static constexpr float kDefaultHeight = 128.0f;

    static const TypeDescriptor StaticType;
    static PathPropertyDescriptor FileNamePD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> TimeOutPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> AllowContextMenuPD;

    ChannelXXXList();
    ~ChannelXXXList() override;
    ChannelXXXList(const ChannelXXXList&) = delete;
    ChannelXXXList& operator=(const ChannelXXXList&) = delete;

    const TypeDescriptor* GetType() const override;

    StringBuffer GetFileName() const;
    void SetFileName(const StringBuffer& path);
    bool GetAllowContextMenu() const noexcept { return _allowContextMenu; }
    void SetAllowContextMenu(bool allow);
    bool IsColumnShown(uint32_t columnId) const noexcept;
    // What a Show property reads: the limits property needs both limit columns.
    bool GetShowProperty(uint32_t columnId) const noexcept;
    void SetShowProperty(uint32_t columnId, bool show, PropertyDescriptor* pd);

    virtual Items BuildRows(uint32_t first, uint32_t count);
    virtual std::unique_ptr<ListViewItem> BuildRow(uint32_t index);
    virtual bool HasSelectedEntry() const;
    virtual void LayoutColumns();
    virtual void SetColumnShown(uint32_t columnId, bool show, PropertyDescriptor* pd);
    virtual void AddColumn(uint32_t columnId);
    virtual void RemoveColumn(uint32_t columnId);

    void OnPropertyChanged(PropertyDescriptor* pd, InvalidationMode mode) override;
    void OnGeometryChanged() override;
    void OnLanguageChanged() override;
    // The rows' dates and times are the display zone's: the next cycle
    // queries and builds them anew.
    void OnTimeBaseChanged() override;
    void OnShownChanged() override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    AlarmListContextMenu* GetContextMenu() const noexcept { return _contextMenu.Get(); }
    void StartPlaying() override;
    void StopPlaying() override;

    // One polling cycle, as the timer runs it.
    void RunPollingCycle();

    // Cell texts shared by the lists.
    static StringBuffer FormatIndexText(uint32_t index);
    static StringBuffer FormatChannelText(uint32_t channel);
    static StringBuffer FormatAlarmDate(const AlarmListEntry& entry);
    static StringBuffer FormatAlarmTime(const AlarmListEntry& entry);
    static StringBuffer FormatValueText(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD& config);
    static StringBuffer FormatDelayText(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD& config);
    static StringBuffer FormatStatusText(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update);
    static StringBuffer FormatLimitText(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update, bool isLow,
                                        bool& alarmOut);
    // Empty colour: the list's own (its text colour, its flash colour), also
    // where the channel has no colour number (0) for the state.
    static Color GetAlarmTextColor(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update);
    static Color GetAlarmFillColor(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update);
    static Color ColorOfNumber(uint8_t number);
    // The client's caption of a caption type in the language in use, the
    // English one where the client has none; 1 is "#", 0 empty.
    static StringBuffer CaptionText(uint32_t captionType);
    static StringBuffer EnglishCaptionText(uint32_t captionType);
    // "." becomes the client's decimal separator.
    static StringBuffer WithDecimalSeparator(std::u16string text);
    // The status texts in the language in use.
    static ChannelStatusContext StatusTexts();

protected:
    Items CreateItems(uint32_t first, uint32_t count) override;
    // The list's period in cycles, whether it must query anyway, and its query.
    virtual uint32_t GetQueryPeriod() const = 0;
    virtual bool MustQuery() const { return false; }
    virtual void Query(uint32_t first, uint32_t count) = 0;
    // Last in each cycle: a list whose reads run aside takes their answers
    // here. The element may be gone once it returns.
    virtual void TakeReadAnswers() {}
    // Acknowledges the selected row at once (a click without a menu page).
    virtual void AcknowledgeSelectedRow() {}
    // The selected row as an alarm entry with its channel's current values.
    virtual bool CopySelectedRow(AlarmListEntry&, _CHANUPDATERECORD&) { return false; }
    // The text the clicked row writes into an exported property of the menu's
    // page; empty: the property is left alone.
    virtual StringBuffer MenuPropertyText(const ValuePropertyDescriptor& pd, uint32_t channel,
                                          const _CHANUPDATERECORD& record) const;
    // A cell text as long as the column's texts usually are: the columns are
    // laid out no narrower than that and their headers, where the list has
    // the room. Empty: the header alone.
    virtual StringBuffer UsualCellText(uint32_t columnId) const;
    // What an operator reads a row by (tag, channel, date, time, value,
    // limits, delay): their usual text shows whole before other columns get
    // room for theirs.
    virtual bool IsWholeText(uint32_t columnId) const;
    // The row of a channel list: its configuration and state as text, the
    // status coloured and flashing until every state is acknowledged; only
    // the index when the channel is 0.
    std::unique_ptr<ListViewItem> BuildChannelRow(uint32_t index, int32_t channel, const ConfigRecords& configs,
                                                  const UpdateRecords& updates, bool wrapDescription);

    static IEditorZentavialApplication* Host();
    // A zero-terminated UTF-16 record field, never read past its end.
    template <std::size_t N>
    static StringBuffer RecordText(const char16_t (&field)[N])
    {
        std::size_t length = 0;
        while (length < N && field[length] != 0)
            ++length;
        return StringBuffer(std::u16string_view(field, length));
    }
    uint32_t GetFirstVisibleRow();
    // Adds a cell with the text, cut to the column; not centred: wrapped to
    // the column and aligned to the top.
    ListViewSubItem* AddCell(ListViewItem& item, const StringBuffer& text, bool verticallyCentered = true);

    uint32_t _lastTotal = 0;
    bool _busy = false;
    uint32_t _requestedFirstRow = 0;
    uint32_t _queriedFirstRow = 0;
    uint32_t _tickCount = 10;

private:
    static void OnTimer(void* context, bool final);
    uint32_t FindColumnPosition(uint32_t columnId) const;
    void OpenContextMenu(IPlayWindow* window, float x, float y);
    void WriteRowToMenu(uint32_t channel, const _CHANUPDATERECORD& record);
    void CloseContextMenu(IPlayWindow* window);

    ObjectRef<AlarmListContextMenu> _contextMenu;
    uint32_t _timeOut;
    bool _allowContextMenu;
    uint32_t _shownColumns = 0;
    std::unique_ptr<ITimerHandle> _timer;
};

// Show-property accessors of a derived list L, whose ShowPD (id) names its
// own descriptor of each column.
template <class L, uint32_t Id>
bool GetShowColumn(L* list)
{
    return list->GetShowProperty(Id);
}

template <class L, uint32_t Id>
void SetShowColumn(L* list, const bool& show)
{
    list->SetShowProperty(Id, show, L::ShowPD(Id));
}

} // namespace Drawing::Windows
