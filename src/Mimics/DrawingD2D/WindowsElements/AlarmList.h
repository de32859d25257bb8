#pragma once

#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingLib/Properties/EnumNameValuePair.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Drawing::Windows {

// The alarm page asked of the host, passed to it unchanged.
enum class _ENUM_ALARM_TYPE : int32_t {
    AllAlarms = 0,
    Emergency = 1,
    Alarm = 2,
    Warning = 3,
    Caution = 4,
    AllAlarmsChannelsOfGroup = 6,
    DiagnosticPage = 7,
    InhibitPage = 8,
    ActiveInhibitPage = 9,
    SkipPage = 10,
    UnavailablePage = 11,
    Unacknowledged = 12,
};

// One alarm page of the installation, a screenful at a time: each row
// coloured and flashing by its channel's alarm state; acknowledges what it
// shows. GUI thread only.
class AlarmList : public ChannelXXXList {
public:
    static constexpr uint32_t kQueryPeriodCycles = 10;
    static constexpr uint32_t kMaxGroup = 255;
    static constexpr EnumNameValuePair kAlarmTypeNames[] = {
        {u"AllAlarms", 0},
        {u"Emergency", 1},
        {u"Alarm", 2},
        {u"Warning", 3},
        {u"Caution", 4},
        {u"AllAlarms Channels of Group", 6},
        {u"Diagnostic Page", 7},
        {u"Skip Page", 10},
        {u"Inhibit Page", 8},
        {u"Active Inhibit Page", 9},
        {u"Unavailable Page", 11},
        {u"Unacknowledged", 12},
        {nullptr, 0},
    };
    static constexpr char16_t kAlarmTypeTypeName[] = u"PagePriorityFilter";
    using AlarmTypePDTraits = EnumPDTraits<_ENUM_ALARM_TYPE, kAlarmTypeNames, kAlarmTypeTypeName>;

    static const TypeDescriptor StaticType;
    static constexpr uint32_t kShowPropertyCount = 12;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowPDs[kShowPropertyCount];
    static StaticValuePropertyDescriptor<AlarmTypePDTraits> ShowAlarmTypePD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> ShowChannelsOfGroupPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> FlashAllPD;

    AlarmList();
    ~AlarmList() override;

    static Object* Create();
    const TypeDescriptor* GetType() const override;
    static PropertyDescriptor* ShowPD(uint32_t columnId);

    _ENUM_ALARM_TYPE GetShowAlarmType() const noexcept { return _showAlarmType; }
    void SetShowAlarmType(_ENUM_ALARM_TYPE type);
    uint32_t GetShowChannelsOfGroup() const noexcept { return _showChannelsOfGroup; }
    void SetShowChannelsOfGroup(uint32_t group);
    bool GetFlashAll() const noexcept { return _flashAll; }
    void SetFlashAll(bool flashAll) { _flashAll = flashAll; }

    std::unique_ptr<ListViewItem> BuildRow(uint32_t index) override;
    // The alarm red of a row at dusk and night: the pages' alarm red, light
    // enough to stand out from the dark page, is darkened on a row, its hue
    // kept, until a white text reads on it with room for small glyphs; the
    // row's text is mended as near white.
    CellFill LookUpCellFill(const DrawContext& context, Color fill) const override;
    bool HasSelectedEntry() const override;
    // Acknowledges the rows on display, when the list is visible.
    void AcknowledgeShownAlarms();

    const std::vector<AlarmListEntry>& GetEntries() const noexcept { return _entries; }

protected:
    uint32_t GetQueryPeriod() const override { return kQueryPeriodCycles; }
    void Query(uint32_t first, uint32_t count) override;
    void AcknowledgeSelectedRow() override;
    bool CopySelectedRow(AlarmListEntry& entry, _CHANUPDATERECORD& record) override;

private:
    uint32_t _showChannelsOfGroup = 0;
    _ENUM_ALARM_TYPE _showAlarmType;
    std::vector<AlarmListEntry> _entries;
    ConfigRecords _configRecords;
    UpdateRecords _updateRecords;
    bool _flashAll;
};

} // namespace Drawing::Windows
