#pragma once

#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"
#include "frame/bars/CChanLines.h"
#include "frame/colors/ColorItemHandle.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IAcknowledgeAll;
class IChannelAcknowledger;
class IChannelRecordSource;
class IStationSettingsSource;

// The line under the pages that shows the installation's newest alarms, one
// channel line each, whatever page is open. The main frame feeds it, drives
// its flashing and routes the acknowledge button to it.
class CBottomAlarmLine : public QWidget {
public:
    static constexpr int kMaxLines = 4;

    // What the line reads and asks; each outlives the line.
    struct Services {
        IStationSettingsSource& settings;
        IChannelRecordSource& channels;
        IChannelAcknowledger& acknowledge;
        IAcknowledgeAll& acknowledgeAll;
    };

    CBottomAlarmLine(Services services, CChanLines::Settings lineSettings, QWidget* parent = nullptr);
    ~CBottomAlarmLine() override;

    void SetAlarms(int count, const std::vector<AlarmListEntry>& entries);
    void FlashTick();
    virtual void RedrawAll();
    virtual void ClearLine(int line);
    void AcknowledgeShownAlarms();
    bool HasLine(int line) const;
    // MAXLINESLASTALARM, at most 4.
    int ShownLineCount() const;
    const _CHANTEXTRECORD& GetLineConfiguration(int line) const { return _configs.at(static_cast<std::size_t>(line)); }
    const CChanLines& GetPainter() const { return _painter; }
    CChanLines& GetPainter() { return _painter; }
    bool IsFullRepaintPending() const { return _fullRepaint; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyColors();
    void PaintLine(QPainter& painter, int line, bool full, bool flashOnly);

    std::array<_CHANTEXTRECORD, kMaxLines> _configs{};
    std::array<AlarmListEntry, kMaxLines> _entries{};
    std::array<_CHANUPDATERECORD, kMaxLines> _values{};
    // Lines given another channel and not painted with its records yet.
    std::array<bool, kMaxLines> _newChannel{};
    bool _fullRepaint = true;
    Services _services;
    CChanLines _painter;
    ColorItemHandle _textColor{u"LastAlarmLine.textcolor"};
    ColorItemHandle _background{u"LastAlarmLine.background"};
    QImage _image;
};
