/*
 * Keeps one window of an alarm list as parallel row arrays: entries, current values, a flag for
 * each value that came, and channel texts. Fetch fills them through the facade in that order,
 * since the channel numbers for values and texts come from the entries. The text getters then read
 * the row under the cursor, which ResetCursor and NextRow move. Acknowledge works on row numbers
 * instead and leaves the cursor alone.
 */
#include "MimicServer/CMOAlarm.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "connection/ChannelLineRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint64_t kConfigurationPeriodMs = 60000;
constexpr uint64_t kConfigurationLateMs = 300000;
constexpr uint8_t kLevelAverage = 5;
constexpr uint8_t kLevelSensorFail = 6;
constexpr uint8_t kChannelKindNoLimits = 5;

// The record's text may fill its array without a final zero, so the length stops at N.
template <std::size_t N>
std::u16string TextOf(const char16_t (&text)[N])
{
    std::size_t length = 0;
    while (length < N && text[length] != u'\0')
        ++length;
    return std::u16string(text, length);
}

// Takes off spaces alone, not tabs; a text of nothing but spaces becomes empty.
std::u16string Trimmed(std::u16string text)
{
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    const auto last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

// A difference in any of these fields makes the row a new one for Fetch, even for the same
// channel.
bool SameEntry(const AlarmListEntry& a, const AlarmListEntry& b)
{
    return a.eventTime == b.eventTime && a.channelNumber == b.channelNumber && a.alarmState == b.alarmState
        && a.alarmBit == b.alarmBit && a.reserved == b.reserved;
}

} // namespace

CMOAlarm::CMOAlarm(CMOClientEditorInterface& facade)
    : _facade(facade)
{}

// The upper bound protects the row arrays, which Fetch fills up to the page size.
void CMOAlarm::SetPageSize(int32_t rows) { _pageSize = std::clamp(rows, 1, kMaxRows); }

void CMOAlarm::SetGroupBit(int32_t group)
{
    if (group < 0 || group >= kAlarmGroupCount)
        return;
    // Group 10 sets bit 2 of byte 1. Bits add up over calls, and from the first one on Fetch
    // passes the filter to the facade.
    _groups.data[group / 8] = static_cast<uint8_t>(_groups.data[group / 8] | 1u << (group % 8));
    _useGroups = true;
}

// True means that rows, texts or language changed, or that the caller forced it. A new measured
// value alone does not count: it is stored, but the result can still be false.
bool CMOAlarm::Fetch(bool force, uint64_t nowMs)
{
    _language = _facade.GetUseAltLanguage();
    _cursor = 0;
    const std::array<int32_t, 3> counts = _facade.GetAlarmCounts(_listKind);
    const int32_t newest = _listKind == 4 ? counts[2] : counts[0];
    // A growing count means new alarms, so the window jumps back to the first row. A falling count
    // leaves it where it is.
    if (newest > _lastTotal)
        _first = 0;
    _lastTotal = newest;

    std::array<AlarmListEntry, kMaxRows> fetched{};
    int32_t count = 0;
    int32_t total = 0;
    if (!_facade.GetAlarmList(_listKind, _first, _pageSize, total, count, fetched.data(),
                              _useGroups ? &_groups : nullptr)) {
        // A failed call while a server is usable is no empty list: the rows
        // shown stay. With every server lost they go, as the alarm line's
        // do, rather than stand as current alarms.
        int32_t slot = 0;
        int32_t inverse = 0;
        std::u16string server;
        if (_facade.GetActiveServerName(slot, server, inverse) != 0) {
            _flashState = _facade.GetFlashState();
            return false;
        }
        count = 0;
        total = 0;
    }
    // The count comes from outside and indexes the row arrays below, so it is limited before use.
    count = std::clamp(count, 0, _pageSize);
    _total = std::max(total, 0);
    bool changed = count != _lastCount;
    _lastCount = count;
    _count = count;
    if (count == 0) {
        _values.fill(_CHANUPDATERECORD{});
        _valueCame.fill(false);
        ++_emptyFetches;
        _flashState = _facade.GetFlashState();
        // The first two empty fetches in a row report a change and later ones do not, so a lasting
        // empty list stops asking for a redraw.
        return _emptyFetches <= 2;
    }
    _emptyFetches = 0;

    if (force || _language != _lastLanguage)
        changed = true;
    _lastLanguage = _language;
    if (nowMs >= _configTimeMs + kConfigurationPeriodMs) {
        changed = true;
        // Steps by whole periods to keep the rhythm, but catches up after a long pause. From 0, a
        // fetch at 70000 gives 60000, and one at 400000 gives 400000 instead of a row of overdue
        // readings. A complete text reading below then sets the time to now.
        _configTimeMs = nowMs > _configTimeMs + kConfigurationLateMs ? nowMs : _configTimeMs + kConfigurationPeriodMs;
    }
    std::array<bool, kMaxRows> newRow{};
    for (int32_t i = 0; i < count; ++i) {
        if (!SameEntry(_entries[i], fetched[i])) {
            // Another channel's value record is not this entry's.
            if (_entries[i].channelNumber != fetched[i].channelNumber) {
                _values[i] = _CHANUPDATERECORD{};
                _valueCame[i] = false;
            }
            _entries[i] = fetched[i];
            changed = true;
            newRow[i] = true;
        }
    }
    // Details that did not come last time are read again now.
    changed = changed || _configPending;

    std::array<int32_t, kMaxRows> channels{};
    for (int32_t i = 0; i < count; ++i)
        channels[i] = _entries[i].channelNumber;
    std::array<_CHANUPDATERECORD, kMaxRows> values{};
    // Taken over only when the answer is whole; otherwise the rows keep their earlier values and
    // flags.
    if (_facade.UpdateBlockChannelData(count, channels.data(), values.data()).IsWhole()) {
        for (int32_t i = 0; i < count; ++i) {
            _values[i] = values[i];
            _valueCame[i] = true;
            // The row shows the alarm of its entry, so the entry's bit replaces the one that came
            // with the channel's current value.
            _values[i].alarmBit = _entries[i].alarmBit;
            if (_values[i].reserved2 != 0)
                changed = true;
        }
    }
    if (changed) {
        std::array<_CHANTEXTRECORD, kMaxRows> configs{};
        // An incomplete answer is not copied. The pending flag makes the next fetch try again,
        // even if nothing else has changed by then.
        _configPending = !_facade.GetBlockChannelData(count, channels.data(), configs.data()).IsWhole();
        if (!_configPending) {
            std::copy_n(configs.begin(), count, _config.begin());
            _configTimeMs = nowMs;
        } else {
            // A row's new entry is not shown with the texts of the one before.
            for (int32_t i = 0; i < count; ++i) {
                if (newRow[i])
                    _config[i] = _CHANTEXTRECORD{};
            }
        }
    }
    _flashState = _facade.GetFlashState();
    return changed;
}

bool CMOAlarm::ResetCursor()
{
    _cursor = 0;
    return _count > 0;
}

// Moving past the last row also clears the records behind it, so nothing of a longer earlier list
// remains. With three rows the third call returns false and clears from row 3 on.
bool CMOAlarm::NextRow()
{
    ++_cursor;
    if (_cursor < _count)
        return true;
    for (int32_t i = std::max(_cursor, 0); i < kMaxRows; ++i) {
        _values[i] = _CHANUPDATERECORD{};
        _valueCame[i] = false;
        _config[i] = _CHANTEXTRECORD{};
    }
    return false;
}

// Does not check the row; callers must have done so.
uint8_t CMOAlarm::Level(int32_t row) const { return _entries[row].alarmBit; }

bool CMOAlarm::Unacknowledged(int32_t row, uint16_t mask) const
{
    // A row whose value never came counts as unacknowledged, so its alarm can still be
    // acknowledged. A mask of 0, from a level of 16 or more, never does.
    return mask != 0 && (!_valueCame[row] || (_values[row].acknowledge & mask) == 0);
}

std::u16string CMOAlarm::Tag() const { return RowValid() ? TextOf(_config[_cursor].tagName) : std::u16string(); }

std::u16string CMOAlarm::Channel() const
{
    return RowValid() ? FormatChannelNumber(_entries[_cursor].channelNumber) : std::u16string();
}

std::u16string CMOAlarm::Date() const
{
    if (!RowValid())
        return {};
    return std::u16string(Drawing::Windows::ChannelXXXList::FormatAlarmDate(_entries[_cursor]).View());
}

std::u16string CMOAlarm::Time() const
{
    if (!RowValid())
        return {};
    return std::u16string(Drawing::Windows::ChannelXXXList::FormatAlarmTime(_entries[_cursor]).View());
}

std::u16string CMOAlarm::ReportType() const
{
    return RowValid() ? TextOf(_config[_cursor].shortName) : std::u16string();
}

std::u16string CMOAlarm::Description() const
{
    return RowValid() ? TextOf(_config[_cursor].description) : std::u16string();
}

std::u16string CMOAlarm::Units() const
{
    if (!RowValid() || !HasValueKind(_config[_cursor]))
        return {};
    return TextOf(_config[_cursor].units);
}

std::u16string CMOAlarm::Value() const
{
    if (!RowValueCame() || !HasValueKind(_config[_cursor]))
        return {};
    // Formatted with a point first, which the facade then replaces by the separator in use.
    std::u16string text = FormatChannelValue(_values[_cursor], _config[_cursor], true, u".");
    _facade.ApplyDecimalSeparator(text);
    return text;
}

std::u16string CMOAlarm::DelayTime() const
{
    if (!RowValueCame())
        return {};
    return _facade.FormatAlarmValue(_values[_cursor], _config[_cursor]);
}

// Without a value the text is empty and both colours stay as the caller set them, so they need a
// start value.
std::u16string CMOAlarm::Status(uint32_t& background, uint32_t& textColor) const
{
    if (!RowValueCame())
        return {};
    return _facade.FormatChannelStatus(_values[_cursor], _config[_cursor], _flashState != 0, background, textColor);
}

int32_t CMOAlarm::StatusCode() const
{
    if (!RowValueCame())
        return 0;
    const int32_t display = GetChannelAlarmDisplayState(_values[_cursor]);
    // Keeps the two low bits: 6 gives 2. A result of 0 can also mean that no value has come.
    return display & 3;
}

void CMOAlarm::Limits(LimitText& low, LimitText& high) const
{
    low = {};
    high = {};
    if (!RowValueCame())
        return;
    const _CHANTEXTRECORD& config = _config[_cursor];
    const _CHANUPDATERECORD& value = _values[_cursor];
    const uint8_t level = Level(_cursor);
    // A sensor failure passes even for a channel without limits, because its caption takes their
    // place.
    if (!((HasValueKind(config) && config.channelKind != kChannelKindNoLimits) || level == kLevelSensorFail))
        return;
    low.text = TextOf(config.limitText1);
    high.text = TextOf(config.limitText2);
    _facade.ApplyDecimalSeparator(low.text);
    _facade.ApplyDecimalSeparator(high.text);
    low.text = Trimmed(low.text);
    high.text = Trimmed(high.text);
    bool quiet = true;
    if (config.limitType != 0 || level > 3) {
        // Quiet means that the level's status bit is clear and its acknowledge bit set. At level
        // 1, status 0 and acknowledge 2 give word 2, so both limits are plain; with status 2 the
        // word is 0 and the high limit turns bold. With limit type 0, levels up to 3 skip this
        // test and stay quiet.
        const uint32_t word = static_cast<uint16_t>(~value.status) & value.acknowledge;
        quiet = level < 16 && (word >> level & 1u) != 0;
    }
    low.shown = true;
    high.shown = true;
    if (quiet)
        return;
    switch (level) {
    case 0:
        low.bold = true;
        break;
    case 1:
        high.bold = true;
        break;
    case 4:
        low.text = _facade.GetCaption(14);
        high.shown = false;
        break;
    case kLevelAverage: {
        low.text = _facade.GetCaption(15);
        std::u16string average = TextOf(value.averageValueText);
        _facade.ApplyDecimalSeparator(average);
        // Padded on the left to nine characters, "12.5" getting five spaces. This comes after the
        // trimming above, which would take them off again.
        if (average.size() < 9)
            average.insert(0, 9 - average.size(), u' ');
        high.text = average;
        low.bold = true;
        high.bold = true;
        break;
    }
    case kLevelSensorFail:
        low.text = _facade.GetCaption(16);
        high.shown = false;
        break;
    default:
        low.shown = false;
        high.shown = false;
        break;
    }
}

// A row of 0 or more means that single row; a negative one means that many rows from the top, so
// -5 covers the first five. When no single alarm can be sent, both ways fall back to acknowledging
// all.
bool CMOAlarm::Acknowledge(int32_t row)
{
    if (!_facade.CanAcknowledge())
        return false;
    if (row >= 0) {
        bool sent = false;
        if (row < _count) {
            const uint8_t level = Level(row);
            // Each level has its own bit: level 4 gives 16. Higher levels than 15 do not fit the
            // mask and give 0.
            const uint16_t mask = level < 16 ? static_cast<uint16_t>(1u << level) : 0;
            if (Unacknowledged(row, mask))
                sent = _facade.AcknowledgeChannel(_entries[row].channelNumber, mask);
        }
        if (!sent)
            return _facade.AcknowledgeAll();
        return true;
    }
    // Limited to the rows present: -5 with three rows handles three.
    const int32_t rows = std::min({-row, _count, kMaxRows});
    std::array<int32_t, kMaxRows> channels{};
    std::array<uint16_t, kMaxRows> masks{};
    int32_t n = 0;
    for (int32_t i = 0; i < rows; ++i) {
        const uint8_t level = Level(i);
        const uint16_t mask = level < 16 ? static_cast<uint16_t>(1u << level) : 0;
        // Rows already acknowledged are left out and the rest moved together, so channels and
        // masks stay paired in the first n places.
        if (Unacknowledged(i, mask)) {
            channels[n] = _entries[i].channelNumber;
            masks[n] = mask;
            ++n;
        }
    }
    if (n == 0)
        return _facade.AcknowledgeAll();
    return _facade.AcknowledgeChannelBlock(n, channels.data(), masks.data());
}
