#pragma once

#include "connection/LocalDevices/IReplayServerView.h"

#include <QDialog>

#include <cstdint>
#include <map>
#include <string>

class IReplayServer;
class IReplayStation;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTimer;

// The logging and replay server dialog: starts and stops the server's
// logging and replay, sets the replay window and step interval, shows the
// server's state and what the NMEA replay input reports, and edits the
// start/stop log channel and the NMEA port. Closing hides it. GUI thread;
// the Show operations may come from the NMEA reader thread and are queued
// to the GUI thread.
class CReplayServerDlg : public QDialog, public IReplayServerView {
public:
    static constexpr int kStateEdit = 1335;
    static constexpr int kTimeEdit = 1336;
    static constexpr int kStartLog = 1232;
    static constexpr int kStopLog = 1233;
    static constexpr int kLogIntervalEdit = 1337;
    static constexpr int kChannelEdit = 1338;
    static constexpr int kFirstEdit = 1333;
    static constexpr int kStartDate = 1319;
    static constexpr int kStartTime = 1320;
    static constexpr int kIntervalEdit = 1322;
    static constexpr int kLastEdit = 1334;
    static constexpr int kEndDate = 1326;
    static constexpr int kEndTime = 1327;
    static constexpr int kRefresh = 1234;
    static constexpr int kStartReplay = 1321;
    static constexpr int kStopReplay = 1323;
    static constexpr int kPortList = 1324;
    static constexpr int kNmeaStateEdit = 1330;
    static constexpr int kNmeaDateEdit = 1328;
    static constexpr int kNmeaTimeEdit = 1325;
    static constexpr int kNmeaSpeedEdit = 1329;
    static constexpr int kApply = 1340;
    static constexpr int kClose = 1;
    static constexpr int32_t kPortCount = 33;
    static constexpr int32_t kChannelDigits = 6;

    CReplayServerDlg(QWidget* parent, IReplayServer& server, IReplayStation& station);
    ~CReplayServerDlg() override;
    CReplayServerDlg(const CReplayServerDlg&) = delete;
    CReplayServerDlg& operator=(const CReplayServerDlg&) = delete;

    // IReplayServerView, from any thread.
    void ShowReplayTime(int64_t replayTimeMs) override;
    void ShowReplayState(bool replayActive) override;
    void ShowReplaySpeed(double speed) override;
    // Reads the NMEA input's COM-error flag again.
    void Refresh() override;

    void OnRefresh();
    void OnTimer();
    void OnStartReplay();
    void OnStopReplay();
    void OnStartLog();
    void OnStopLog();
    void OnApply();
    void OnCloseButton();

    QWidget* Control(int id) const;
    QLineEdit* Edit(int id) const;
    QComboBox* PortList() const { return _ports; }
    bool IsReplayPending() const { return _replayPending; }
    int32_t PortIndex() const { return _portIndex; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void StartTimer();
    void Display();
    // The times shown anew from the moments held, in the base of now.
    void ShowPickers();
    void WriteNmeaTexts();
    void WriteNmeaState();
    void ShowNmeaState();
    std::u16string Prefix() const;
    std::u16string TimeText(int64_t utcMs) const;
    void OnPickerChanged(int id);
    void OnIntervalEdited();
    void OnPortChosen(int index);
    void OnPortLeft();
    void SettingsChanged();
    void EnableNmea(bool enable);
    void SetEditText(int id, const std::u16string& text);

    IReplayServer& _server;
    IReplayStation& _station;
    QTimer* _timer;
    QComboBox* _ports;
    QDateEdit* _startDate;
    QTimeEdit* _startTime;
    QDateEdit* _endDate;
    QTimeEdit* _endTime;
    QPushButton* _apply;
    std::map<int, QWidget*> _controls;

    int64_t _firstMs = 0;
    int64_t _lastMs = 0;
    int64_t _intervalMs = 0;
    int64_t _logIntervalMs = 0;
    int32_t _bias = 0;
    // Wall-clock milliseconds: UTC, or the PC's local time with the local copy set.
    int64_t _replayStartMs = 0;
    int64_t _replayEndMs = 0;
    // The moments the pickers hold (UTC milliseconds), read from what the
    // operator set in the base and zone of then.
    int64_t _startMoment = 0;
    int64_t _endMoment = 0;
    // Always UTC; turned into the shown zone only when written out.
    int64_t _nmeaTimeMs = 0;
    double _nmeaSpeed = 1.0;
    bool _nmeaActive = false;
    // What the NMEA values give; a COM error shows in its place while set.
    QString _nmeaState;
    bool _nmeaComError = false;
    int32_t _portIndex = 0;
    int32_t _localCopy = -1;
    bool _startChanged = false;
    bool _endChanged = false;
    bool _intervalChanged = false;
    bool _replayPending = false;
    bool _settingsChanged = true;
    bool _displaying = false;
};
