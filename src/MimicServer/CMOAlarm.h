#pragma once

#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"

#include <array>
#include <cstdint>
#include <string>

class CMOClientEditorInterface;

// The row source of an older alarm area: a page-sized window on one of the
// servers' alarm lists, with the value and configuration records of the
// alarms it shows. Everything goes through the facade. GUI thread.
class CMOAlarm {
public:
    static constexpr int32_t kMaxRows = 32;

    explicit CMOAlarm(CMOClientEditorInterface& facade);

    // One fetch per refresh; true when the rows are to be rewritten.
    bool Fetch(bool force, uint64_t nowMs);
    void SetListKind(int32_t kind) { _listKind = kind; }
    void SetPageSize(int32_t rows);
    int32_t PageSize() const { return _pageSize; }
    void SetGroupBit(int32_t group);

    // True when a row exists.
    bool ResetCursor();
    // True while the cursor is inside the list; past the end the remaining
    // records are cleared.
    bool NextRow();

    std::u16string Tag() const;
    std::u16string Channel() const;
    std::u16string Date() const;
    std::u16string Time() const;
    std::u16string ReportType() const;
    std::u16string Description() const;
    std::u16string Units() const;
    std::u16string Value() const;
    std::u16string DelayTime() const;
    // The status text; colours as the channel lines give them.
    std::u16string Status(uint32_t& background, uint32_t& textColor) const;
    // 0 normal, 1 not acknowledged, 2 active, ... as the channel line rules
    // tell; bit 0 set while the row blinks.
    int32_t StatusCode() const;
    struct LimitText {
        std::u16string text;
        bool bold = false;
        bool shown = false;
    };
    void Limits(LimitText& low, LimitText& high) const;

    void SetFlashState(int32_t state) { _flashState = state; }

    // A row index, or minus the number of shown rows for all of them; true
    // when an acknowledgement was sent.
    bool Acknowledge(int32_t row);

    int32_t Count() const { return _count; }
    int32_t Total() const { return _total; }
    int32_t FirstIndex() const { return _first; }
    void SetFirstIndex(int32_t first) { _first = first < 0 ? 0 : first; }

private:
    bool RowValid() const { return _cursor >= 0 && _cursor < _count; }
    // The cursor's row has the value record of its own entry.
    bool RowValueCame() const { return RowValid() && _valueCame[_cursor]; }
    uint8_t Level(int32_t row) const;
    // The row's alarm is to be acknowledged: its word says so, or its value
    // has not come and the server is left to tell.
    bool Unacknowledged(int32_t row, uint16_t mask) const;

    CMOClientEditorInterface& _facade;
    uint64_t _configTimeMs = 0;
    // The last read of the rows' details failed: the next fetch reads them again.
    bool _configPending = false;
    std::array<_CHANTEXTRECORD, kMaxRows> _config{};
    std::array<_CHANUPDATERECORD, kMaxRows> _values{};
    // Whether the row's value record came for the entry the row shows.
    std::array<bool, kMaxRows> _valueCame{};
    std::array<AlarmListEntry, kMaxRows> _entries{};
    int32_t _cursor = 0;
    int32_t _count = 0;
    int32_t _lastCount = -1;
    int32_t _lastTotal = 0;
    int32_t _first = 0;
    int32_t _total = 0;
    int32_t _listKind = 0;
    int32_t _pageSize = kMaxRows;
    int32_t _emptyFetches = 0;
    int32_t _lastLanguage = -1;
    int32_t _language = 0;
    int32_t _flashState = 0;
    bool _useGroups = false;
    AlarmListFilter _groups{};
};
