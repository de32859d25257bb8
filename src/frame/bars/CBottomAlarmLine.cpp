/*
 * Keeps the newest alarms, four at most, and draws them as channel lines into an image that the
 * paint event copies to the screen. SetAlarms is the main path: it takes over the alarm entries,
 * reads the channels' configurations and values and paints them, and an incomplete read leaves a
 * full repaint pending for the next feed. FlashTick and RedrawAll paint from the stored records
 * without reading again. A line's entry, configuration, value and new-channel mark share one index
 * and have to stay in step, because the acknowledge command works from the same arrays.
 */
#include "frame/bars/CBottomAlarmLine.h"

#include "app/desktop/CaptionFit.h"

#include "app/station/StationSettings.h"
#include "frame/bars/IAcknowledgeAll.h"
#include "frame/services/IChannelAcknowledger.h"
#include "frame/services/IChannelRecordSource.h"
#include "frame/services/IStationSettingsSource.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

CBottomAlarmLine::CBottomAlarmLine(Services services, CChanLines::Settings lineSettings, QWidget* parent)
    : QWidget(parent)
    , _services(services)
    , _painter(std::move(lineSettings))
{
    setObjectName(QStringLiteral("BottomAlarmLine"));
    ApplyColors();
}

CBottomAlarmLine::~CBottomAlarmLine() = default;

void CBottomAlarmLine::ApplyColors()
{
    // Both colour sets are equal, so a line looks the same whichever of them the painter takes.
    const CChanLines::ColorSet set{_textColor.Color(), _textColor.Color(), _background.Color(), _textColor.Color()};
    _painter.SetColorSets(set, set);
}

int CBottomAlarmLine::ShownLineCount() const
{
    const StationSettings* settings = _services.settings.Settings();
    // Without settings one line is shown. The setting is clamped to the arrays' size: 6 gives 4
    // and -1 gives 0.
    const int lines = settings != nullptr ? settings->maxLinesLastAlarm : 1;
    return std::clamp(lines, 0, kMaxLines);
}

bool CBottomAlarmLine::HasLine(int line) const
{
    if (line < 0 || line >= kMaxLines)
        return false;
    const AlarmListEntry& entry = _entries[static_cast<std::size_t>(line)];
    // Both the time and the channel must be set; an entry reset to its defaults counts as no
    // alarm.
    return entry.eventTime != 0 && entry.channelNumber != 0;
}

void CBottomAlarmLine::ClearLine(int line)
{
    if (line < 0 || line >= kMaxLines)
        return;
    // The entry itself stays, so HasLine does not change here. SetAlarms resets the entry
    // separately when it drops a line.
    _configs[static_cast<std::size_t>(line)] = {};
    _values[static_cast<std::size_t>(line)] = {};
    _newChannel[static_cast<std::size_t>(line)] = false;
}

bool CBottomAlarmLine::event(QEvent* event)
{
    // The lines keep their alarms' moments: their dates and times are painted
    // again in the new base at once, not when the next alarm comes.
    if (event->type() == platform::TimeBaseChange::Type()) {
        RedrawAll();
        return true;
    }
    return QWidget::event(event);
}

void CBottomAlarmLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorItemHandle::ToQColor(_background.Color()));
    // Before the first usable size there is no image, and the plain background is shown.
    if (!_image.isNull())
        painter.drawImage(0, 0, _image);
    CaptionFit::Record(*this, _painter.DrawnCells(ShownLineCount()));
}

void CBottomAlarmLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // QImage of an empty size is null; the old image is kept until the widget has a real size
    // again.
    if (width() == 0 || height() == 0)
        return;
    _image = QImage(size(), QImage::Format_RGB32);
    _image.fill(ColorItemHandle::ToQColor(_background.Color()));
    _painter.Layout(width() - 15, height(), ShownLineCount(), false, false, true);
    // The lines come back with the next feed.
    _fullRepaint = true;
    update();
}

void CBottomAlarmLine::PaintLine(QPainter& painter, int line, bool full, bool flashOnly)
{
    const std::size_t i = static_cast<std::size_t>(line);
    _painter.DrawChannelLine(painter, true, full, flashOnly, true, line, _configs[i], _values[i],
                             _entries[i].channelNumber);
}

void CBottomAlarmLine::SetAlarms(int count, const std::vector<AlarmListEntry>& entries)
{
    const int shown = ShownLineCount();
    // The smallest bound wins, so no array is overrun: a count of 6 with 3 lines shown and 5
    // entries uses 3.
    const int used = std::min({count, shown, kMaxLines, static_cast<int>(entries.size())});
    std::vector<int32_t> channels;
    for (int i = 0; i < used; ++i) {
        const std::size_t line = static_cast<std::size_t>(i);
        const AlarmListEntry& entry = entries[line];
        if (entry.channelNumber != _entries[line].channelNumber) {
            _fullRepaint = true;
            _newChannel[line] = true;
            // The previous channel's records are not this line's: until its
            // own come the line shows blanks, and its acknowledge word is
            // no one's.
            _configs[line] = {};
            _values[line] = {};
        }
        // Stored for an unchanged channel too, since its event time or alarm bit may be new.
        _entries[line] = entry;
        channels.push_back(entry.channelNumber);
    }
    // A feed can come while there is no image yet; the image and the layout are then made here as
    // in resizeEvent.
    if (_image.isNull() && width() > 0 && height() > 0) {
        _image = QImage(size(), QImage::Format_RGB32);
        _painter.Layout(width() - 15, height(), shown, false, false, true);
    }
    // Remembered before the flag is cleared below: this feed still has to paint in full after the
    // configurations have arrived.
    const bool full = _fullRepaint;
    if (full && !channels.empty()) {
        std::vector<_CHANTEXTRECORD> configs(channels.size());
        // Configurations are taken over only from a whole answer. After a partial one the flag
        // stays set, and the next feed asks again.
        if (_services.channels.ReadConfigurations(channels, configs).IsWhole()) {
            std::copy(configs.begin(), configs.end(), _configs.begin());
            _fullRepaint = false;
        }
    } else if (full) {
        _fullRepaint = false;
    }
    std::vector<_CHANUPDATERECORD> values(channels.size());
    const bool read = !channels.empty() && _services.channels.ReadValues(channels, values).IsWhole();
    if (!channels.empty() && !read) {
        // The old values stay on screen; the next feed reads everything again.
        _fullRepaint = true;
    }
    QPainter painter;
    // Without an image the records are still stored, so that RedrawAll and the acknowledge command
    // can use them.
    const bool painting = !_image.isNull() && painter.begin(&_image);
    if (read) {
        for (int i = 0; i < used; ++i) {
            _CHANUPDATERECORD& value = _values[static_cast<std::size_t>(i)];
            value = values[static_cast<std::size_t>(i)];
            // The value record describes the channel now; the line is to show the alarm's own
            // moment and bit, so both are taken from the entry.
            value.timeStamp = _entries[static_cast<std::size_t>(i)].eventTime;
            value.alarmBit = _entries[static_cast<std::size_t>(i)].alarmBit;
            // A line given another channel starts from its background: cells
            // the new channel leaves empty (its limits) keep nothing of the old.
            bool& fresh = _newChannel[static_cast<std::size_t>(i)];
            if (painting && fresh)
                _painter.ClearLines(painter, i, i);
            if (painting)
                PaintLine(painter, i, full || fresh, false);
            // From here on the value belongs to this channel, and AcknowledgeShownAlarms may trust
            // its acknowledge word.
            fresh = false;
            // A nonzero value here asks for the configurations to be read again with the next
            // feed. It has to come after the flag was cleared above.
            if (value.reserved2 != 0)
                _fullRepaint = true;
        }
    } else if (painting) {
        // Without its values a line given another channel shows nothing
        // rather than the previous channel's alarm.
        for (int i = 0; i < used; ++i) {
            if (_newChannel[static_cast<std::size_t>(i)])
                _painter.ClearLines(painter, i, i);
        }
    }
    if (used < shown) {
        for (int i = used; i < kMaxLines; ++i) {
            if (HasLine(i)) {
                _entries[static_cast<std::size_t>(i)] = {};
                ClearLine(i);
            }
        }
        if (painting)
            _painter.ClearLines(painter, used, shown - 1);
    }
    // The painter must let go of the image before the paint event draws from it.
    if (painting)
        painter.end();
    update();
}

void CBottomAlarmLine::FlashTick()
{
    if (!isVisible() || _image.isNull())
        return;
    QPainter painter(&_image);
    for (int i = 0; i < ShownLineCount(); ++i) {
        // The stored records are enough for flashing; nothing is read from the servers between
        // feeds.
        if (HasLine(i))
            PaintLine(painter, i, false, true);
    }
    painter.end();
    update();
}

void CBottomAlarmLine::RedrawAll()
{
    // The colours are fetched first because the painter holds copies in its sets, which a changed
    // colour scheme does not reach.
    ApplyColors();
    if (!_image.isNull()) {
        QPainter painter(&_image);
        _image.fill(ColorItemHandle::ToQColor(_background.Color()));
        _painter.DrawBackground(painter);
        for (int i = 0; i < ShownLineCount(); ++i) {
            if (HasLine(i))
                PaintLine(painter, i, true, false);
        }
    }
    // The lines above were drawn from stored records; the pending repaint makes the next feed read
    // the configurations anew.
    _fullRepaint = true;
    update();
}

void CBottomAlarmLine::AcknowledgeShownAlarms()
{
    if (!isVisible() || !_services.acknowledge.CanAcknowledge())
        return;
    std::vector<int32_t> channels;
    std::vector<uint16_t> masks;
    bool unknown = false;
    for (int i = 0; i < kMaxLines; ++i) {
        // A line whose channel's value has not come shows the alarm of
        // another channel: its word says nothing of this one.
        if (!HasLine(i))
            continue;
        if (_newChannel[static_cast<std::size_t>(i)]) {
            unknown = true;
            continue;
        }
        // The alarm bit picks one bit of the 16-bit acknowledge word. The mask with 15 keeps the
        // shift in range: bit 2 gives 0x0004, and 18 gives the same.
        const uint16_t m = static_cast<uint16_t>(1u << (_entries[static_cast<std::size_t>(i)].alarmBit & 15u));
        if ((_values[static_cast<std::size_t>(i)].acknowledge & m) == 0) {
            channels.push_back(_entries[static_cast<std::size_t>(i)].channelNumber);
            masks.push_back(m);
        }
    }
    // There are three outcomes: open alarms are acknowledged one by one; if the known lines are
    // already acknowledged, or there are none, the request goes on to acknowledge all; with an
    // unknown line and nothing open, nothing happens, so that an alarm whose state has not been
    // read does not trigger an acknowledgement of everything.
    if (!channels.empty())
        _services.acknowledge.AcknowledgeChannels(channels, masks);
    else if (!unknown)
        _services.acknowledgeAll.AcknowledgeAllOrPanel();
}
