/*
 * Lets the operator run a server's logging and replay, and shows what the server and an NMEA input
 * report. A timer polls the server's state, while OnRefresh reads the time range it offers, from
 * which Display fills the fields and pickers. The pickers show wall-clock time in the current
 * base; an edit is turned back into a UTC moment and waits behind a changed flag until
 * OnStartReplay sends it. NMEA reports are queued to the GUI thread before they touch a field.
 * Channel and port are saved through the station by Apply or the Close button.
 */
#include "dialogs/CReplayServerDlg.h"

#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "dialogs/IReplayServer.h"
#include "dialogs/IReplayStation.h"
#include "dialogs/ReplayTimeText.h"
#include "platform/QtPlatform/TimeBaseChange.h"
#include "platform/Utf.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kTextUniversal = 10601;
constexpr int32_t kTextLocal = 10602;
// Scales the bias, which counts minutes: a bias of -60 becomes -3600000 ms, so subtracting it
// moves a time one hour ahead.
constexpr int64_t kMinuteMs = 60000;

// Wall-clock milliseconds as a calendar time, taken without a zone.
QDateTime Calendar(int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

// The inverse of Calendar. Both must name the same zone, Qt::UTC, or a reading taken from a picker
// would shift by the PC's offset on its way back to milliseconds.
int64_t Milliseconds(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

CReplayServerDlg::CReplayServerDlg(QWidget* parent, IReplayServer& server, IReplayStation& station)
    : QDialog(parent)
    , _server(server)
    , _station(station)
    , _timer(new QTimer(this))
    , _ports(new QComboBox(this))
    , _startDate(new QDateEdit(this))
    , _startTime(new QTimeEdit(this))
    , _endDate(new QDateEdit(this))
    , _endTime(new QTimeEdit(this))
    , _apply(new QPushButton(QStringLiteral("Apply"), this))
{
    setObjectName(QStringLiteral("ReplayServerDlg"));
    setWindowTitle(QStringLiteral("Dialog Handle Log and Replay"));
    auto edit = [this](int id, bool readOnly) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QStringLiteral("ReplayServer%1").arg(id));
        line->setReadOnly(readOnly);
        _controls[id] = line;
        return line;
    };
    auto button = [this](int id, const char* text, void (CReplayServerDlg::*handler)()) {
        auto* push = new QPushButton(QString::fromLatin1(text), this);
        push->setObjectName(QStringLiteral("ReplayServer%1").arg(id));
        // Push buttons in a dialog are auto-default unless told otherwise. Turning that off leaves
        // Close, set as default further down, as the button that Enter presses.
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        _controls[id] = push;
        return push;
    };
    // These six exist as members before the constructor body runs, so they are only named and
    // entered in the map here, which lets Control find them by id like the others.
    for (const auto& [id, widget] : std::initializer_list<std::pair<int, QWidget*>>{{kStartDate, _startDate},
                                                                                    {kStartTime, _startTime},
                                                                                    {kEndDate, _endDate},
                                                                                    {kEndTime, _endTime},
                                                                                    {kPortList, _ports},
                                                                                    {kApply, _apply}}) {
        widget->setObjectName(QStringLiteral("ReplayServer%1").arg(id));
        _controls[id] = widget;
    }
    for (QTimeEdit* time : {_startTime, _endTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The pickers read as the station writes dates, not in the locale's words.
    const QString dateForm
        = Drawing::Windows::StationDateFormat::DisplayFormatOf(_station.TimeFormat(IReplayStation::TimeForm::Date));
    for (QDateEdit* date : {_startDate, _endDate})
        date->setDisplayFormat(dateForm);

    auto* serverBox = new QGroupBox(QStringLiteral("IOServer"), this);
    auto* serverLayout = new QFormLayout(serverBox);
    serverLayout->addRow(QStringLiteral("Running:"), edit(kStateEdit, true));
    serverLayout->addRow(QString(), edit(kTimeEdit, true));

    auto* logging = new QGroupBox(QStringLiteral("Logging"), this);
    auto* loggingLayout = new QFormLayout(logging);
    loggingLayout->addRow(button(kStartLog, "Start Log", &CReplayServerDlg::OnStartLog),
                          button(kStopLog, "Stop Log", &CReplayServerDlg::OnStopLog));
    loggingLayout->addRow(QStringLiteral("Log Interval in (ms):"), edit(kLogIntervalEdit, true));
    QLineEdit* channel = edit(kChannelEdit, false);
    channel->setMaxLength(kChannelDigits);
    // An emptied field is not acceptable input to this validator, so editingFinished stays silent
    // for it and SettingsChanged is not called.
    channel->setValidator(new QIntValidator(0, 999999, channel));
    loggingLayout->addRow(QStringLiteral("Start/Stop Channel:"), channel);

    auto* replay = new QGroupBox(QStringLiteral("Replay"), this);
    auto* replayLayout = new QGridLayout(replay);
    replayLayout->addWidget(new QLabel(QStringLiteral("First Available:"), replay), 0, 0);
    replayLayout->addWidget(edit(kFirstEdit, true), 0, 1, 1, 2);
    replayLayout->addWidget(new QLabel(QStringLiteral("Current Replay Start:"), replay), 1, 0);
    replayLayout->addWidget(_startDate, 1, 1);
    replayLayout->addWidget(_startTime, 1, 2);
    replayLayout->addWidget(new QLabel(QStringLiteral("Replay Interval in (ms):"), replay), 2, 0);
    QLineEdit* interval = edit(kIntervalEdit, false);
    interval->setValidator(new QIntValidator(0, 1000000000, interval));
    replayLayout->addWidget(interval, 2, 1);
    replayLayout->addWidget(new QLabel(QStringLiteral("Last Available:"), replay), 3, 0);
    replayLayout->addWidget(edit(kLastEdit, true), 3, 1, 1, 2);
    replayLayout->addWidget(new QLabel(QStringLiteral("Current Replay End:"), replay), 4, 0);
    replayLayout->addWidget(_endDate, 4, 1);
    replayLayout->addWidget(_endTime, 4, 2);
    replayLayout->addWidget(button(kRefresh, "Refresh StartStop", &CReplayServerDlg::OnRefresh), 5, 0);
    replayLayout->addWidget(button(kStartReplay, "Start Replay", &CReplayServerDlg::OnStartReplay), 5, 1);
    replayLayout->addWidget(button(kStopReplay, "Stop Replay", &CReplayServerDlg::OnStopReplay), 5, 2);

    auto* nmeaReplay = new QGroupBox(QStringLiteral("NMEA in Replay"), this);
    auto* nmeaReplayLayout = new QFormLayout(nmeaReplay);
    _ports->setEditable(true);
    _ports->setInsertPolicy(QComboBox::NoInsert);
    _ports->addItem(QStringLiteral("None"));
    // With None at index 0, the list index equals the port number: COM1 sits at 1 and COM32 at 32.
    // Saving and restoring the port rely on this, so an entry added in between would break them.
    for (int port = 1; port < kPortCount; ++port)
        _ports->addItem(QStringLiteral("COM%1").arg(port));
    // With 33 entries the clamp gives 8, so the drop-down shows 10 rows before it scrolls.
    _ports->setMaxVisibleItems(std::clamp(kPortCount, 2, 8) + 2);
    nmeaReplayLayout->addRow(QStringLiteral("NMEAin ComPort:"), _ports);

    auto* nmea = new QGroupBox(QStringLiteral("NMEA in Control"), this);
    auto* nmeaLayout = new QFormLayout(nmea);
    nmeaLayout->addRow(QStringLiteral("NMEAin Replay:"), edit(kNmeaStateEdit, true));
    nmeaLayout->addRow(QStringLiteral("Date:"), edit(kNmeaDateEdit, true));
    nmeaLayout->addRow(QStringLiteral("Time:"), edit(kNmeaTimeEdit, true));
    nmeaLayout->addRow(QStringLiteral("Speed:"), edit(kNmeaSpeedEdit, true));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(_apply);
    _apply->setAutoDefault(false);
    QPushButton* close = button(kClose, "Close", &CReplayServerDlg::OnCloseButton);
    close->setDefault(true);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(serverBox);
    layout->addWidget(logging);
    layout->addWidget(replay);
    layout->addWidget(nmeaReplay);
    layout->addWidget(nmea);
    layout->addLayout(bottom);

    connect(_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(_startDate, &QDateEdit::dateChanged, this, [this] { OnPickerChanged(kStartDate); });
    connect(_startTime, &QTimeEdit::timeChanged, this, [this] { OnPickerChanged(kStartTime); });
    connect(_endDate, &QDateEdit::dateChanged, this, [this] { OnPickerChanged(kEndDate); });
    connect(_endTime, &QTimeEdit::timeChanged, this, [this] { OnPickerChanged(kEndTime); });
    connect(interval, &QLineEdit::editingFinished, this, [this] { OnIntervalEdited(); });
    connect(channel, &QLineEdit::editingFinished, this, [this] { SettingsChanged(); });
    // activated is sent for a choice by the user and not for setCurrentIndex, so restoring the
    // port from code does not count as a changed setting.
    connect(_ports, &QComboBox::activated, this, [this](int index) { OnPortChosen(index); });
    // The combo is editable, so focus can be lost by the combo or by its inner line edit; both are
    // watched to notice the operator leaving.
    _ports->installEventFilter(this);
    _ports->lineEdit()->installEventFilter(this);
    connect(_timer, &QTimer::timeout, this, [this] { OnTimer(); });

    // Comes after the controls are built and entered in the map, since Display writes through Edit
    // without a null check.
    OnRefresh();
    StartTimer();
    channel->setText(QString::number(_station.StartStopLogChannel()));
    const int32_t port = _station.NmeaReplayComPort();
    // A stored port outside the list, such as -1 or 33, falls back to 0, which is None.
    _portIndex = port >= 0 && port < _ports->count() ? port : 0;
    _ports->setCurrentIndex(_portIndex);
    EnableNmea(_portIndex > 0);
    _nmeaComError = _station.NmeaComError();
    // Shows the state without working one out: the text is still empty, so the field stays blank
    // until the first NMEA report, unless the port has a COM error.
    ShowNmeaState();
    _apply->setEnabled(false);
    _apply->hide();
    // The flag starts as true in the class, so it is cleared here together with hiding Apply; the
    // dialog opens with nothing to save.
    _settingsChanged = false;
}

CReplayServerDlg::~CReplayServerDlg() = default;

QWidget* CReplayServerDlg::Control(int id) const
{
    const auto found = _controls.find(id);
    return found != _controls.end() ? found->second : nullptr;
}

// Null for an unknown id and also for a control that is not a line edit, such as a button.
// SetEditText tolerates that, but several methods use the result directly, so their ids must stay
// registered as line edits.
QLineEdit* CReplayServerDlg::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }

void CReplayServerDlg::SetEditText(int id, const std::u16string& text)
{
    if (QLineEdit* line = Edit(id))
        line->setText(QString::fromStdU16String(text));
}

// A value other than 0 counts as local, and that includes the -1 held before the first Display.
std::u16string CReplayServerDlg::Prefix() const
{
    return _localCopy != 0 ? _station.CaptionText(kTextLocal, u"LT") : _station.CaptionText(kTextUniversal, u"UT");
}

std::u16string CReplayServerDlg::TimeText(int64_t utcMs) const
{
    const int64_t shown = _localCopy != 0 ? _station.ToLocalMs(utcMs) : utcMs;
    // The status bar's form brings its own ": " after the prefix.
    return Prefix() + ReplayTimeText::Format(shown, _station.TimeFormat(IReplayStation::TimeForm::DateTime));
}

// Reads into locals first and copies them only after all five calls succeed, so a failure midway
// leaves the earlier range and the operator's edits as they were. The prepared time is not used
// afterwards, but a failure to get it ends the refresh too.
void CReplayServerDlg::OnRefresh()
{
    int64_t prepared = 0;
    int64_t first = 0;
    int64_t last = 0;
    int64_t interval = 0;
    int64_t logInterval = 0;
    int32_t bias = 0;
    if (!_server.GetReplayTime(IReplayServer::kTimePrepare, prepared, bias)
        || !_server.GetReplayTime(IReplayServer::kTimeFirst, first, bias)
        || !_server.GetReplayTime(IReplayServer::kTimeLast, last, bias)
        || !_server.GetReplayTime(IReplayServer::kTimeInterval, interval, bias)
        || !_server.GetReplayTime(IReplayServer::kTimeLogInterval, logInterval, bias))
        return;
    _firstMs = first;
    _lastMs = last;
    _intervalMs = interval;
    _logIntervalMs = logInterval;
    _bias = bias;
    Display();
}

// Starts over from the range last read: both moments go back to its ends and the changed flags are
// cleared, so edits not yet sent are dropped. The NMEA time also returns to the start of the range
// until the next report.
void CReplayServerDlg::Display()
{
    // Taken before anything is written, because Prefix, TimeText, ShowPickers and WriteNmeaTexts
    // choose their base from this copy and not from the station. The tick and the time-base event
    // compare against it to notice a switch.
    _localCopy = _station.DisplayLocalTime();
    _startMoment = _firstMs;
    _endMoment = _lastMs;
    ShowPickers();
    _startChanged = false;
    _endChanged = false;
    _intervalChanged = false;
    Edit(kIntervalEdit)->setText(QString::number(_intervalMs));
    Edit(kLogIntervalEdit)->setText(QString::number(_logIntervalMs));
    _nmeaTimeMs = _firstMs;
    WriteNmeaTexts();
    char speed[64];
    std::snprintf(speed, sizeof speed, "%.3f", _nmeaSpeed);
    Edit(kNmeaSpeedEdit)->setText(QString::fromLatin1(speed));
}

void CReplayServerDlg::ShowPickers()
{
    SetEditText(kFirstEdit, TimeText(_firstMs));
    SetEditText(kLastEdit, TimeText(_lastMs));
    _replayStartMs = _localCopy != 0 ? _station.ToLocalMs(_startMoment) : _startMoment;
    _replayEndMs = _localCopy != 0 ? _station.ToLocalMs(_endMoment) : _endMoment;
    // Setting a picker sends its changed signal at once. The flag makes OnPickerChanged return,
    // otherwise filling the fields would mark the window as edited by the operator.
    _displaying = true;
    _startDate->setDate(Calendar(_replayStartMs).date());
    _startTime->setTime(Calendar(_replayStartMs).time());
    _endDate->setDate(Calendar(_replayEndMs).date());
    _endTime->setTime(Calendar(_replayEndMs).time());
    _displaying = false;
}

void CReplayServerDlg::WriteNmeaTexts()
{
    const bool local = _localCopy != 0;
    const int64_t dateMs = local ? _nmeaTimeMs - int64_t{_bias} * kMinuteMs : _nmeaTimeMs;
    const int64_t timeMs = local ? _station.ToLocalMs(_nmeaTimeMs) : _nmeaTimeMs;
    SetEditText(kNmeaDateEdit,
                Prefix() + u": " + ReplayTimeText::Format(dateMs, _station.TimeFormat(IReplayStation::TimeForm::Date)));
    SetEditText(kNmeaTimeEdit, ReplayTimeText::Format(timeMs, _station.TimeFormat(IReplayStation::TimeForm::Time)));
}

// Normal and the PC's clock are the fallback, both when the server cannot be read and when it
// reports neither flag. With both flags set, replay wins over logging.
void CReplayServerDlg::OnTimer()
{
    IoServerDetails details{};
    const char* state = "Normal";
    int64_t timeMs = _station.NowUtcMs();
    // Cleared before the call, so a failed read also ends the pending state; OnIntervalEdited then
    // holds an interval back instead of sending it.
    _replayPending = false;
    if (_server.RefreshServerDetails(details) && (details.replayFlag != 0 || details.carried8 != 0)) {
        _replayPending = details.replayFlag != 0;
        state = _replayPending ? "Replay Pending" : "Logging Pending";
        timeMs = static_cast<int64_t>(details.replayClock);
    }
    Edit(kStateEdit)->setText(QString::fromLatin1(state));
    SetEditText(kTimeEdit, TimeText(timeMs));
    if (_station.DisplayLocalTime() != _localCopy)
        Display();
}

// Keeps two values for each end of the window: the wall-clock reading in the shown base, and the
// UTC moment that is sent to the server. Start and end share this code, with the id choosing which
// pair is updated.
void CReplayServerDlg::OnPickerChanged(int id)
{
    if (_displaying)
        return;
    const bool start = id == kStartDate || id == kStartTime;
    int64_t& target = start ? _replayStartMs : _replayEndMs;
    const QDateTime current = Calendar(target);
    // Replaces just the half that was edited. With a reading of 10 May 14:20:05, a date set to 12
    // May gives 12 May 14:20:05, and a time set to 15:00:00 gives 10 May 15:00:00.
    if (id == kStartDate || id == kEndDate)
        target = Milliseconds((start ? _startDate : _endDate)->date(), current.time());
    else
        target = Milliseconds(current.date(), (start ? _startTime : _endTime)->time());
    // A picker set back to the reading it was filled with keeps the moment
    // it showed, also in the hour the clock shows twice.
    const int64_t shown = start ? _firstMs : _lastMs;
    int64_t& moment = start ? _startMoment : _endMoment;
    if (_localCopy == 0)
        moment = target;
    else
        moment = _station.ToLocalMs(shown) == target ? shown : _station.FromLocalMs(target);
    (start ? _startChanged : _endChanged) = true;
}

// Re-entering the same number changes nothing, and a flag already set stays set.
void CReplayServerDlg::OnIntervalEdited()
{
    const int64_t value = Edit(kIntervalEdit)->text().toLongLong();
    if (value == _intervalMs)
        return;
    _intervalMs = value;
    // Refused, it stays changed and goes with the next Start Replay.
    _intervalChanged = !_replayPending || !_server.SetReplayTime(IReplayServer::kTimeInterval, value);
}

// Sends the edited values before the run command, so that the server has the window when it
// starts. Values left alone are not sent.
void CReplayServerDlg::OnStartReplay()
{
    auto send = [this](bool& changed, int32_t item, int64_t value) {
        // The flag is cleared only on success, so a refused value is offered again at the next
        // start. The run command follows either way.
        if (changed && _server.SetReplayTime(item, value))
            changed = false;
    };
    send(_startChanged, IReplayServer::kTimeFirst, _startMoment);
    send(_endChanged, IReplayServer::kTimeLast, _endMoment);
    send(_intervalChanged, IReplayServer::kTimeInterval, _intervalMs);
    _server.ForceCommand(IReplayServer::kCommandReplayRun, 1);
}

void CReplayServerDlg::OnStopReplay() { _server.ForceCommand(IReplayServer::kCommandReplayRun, 0); }

void CReplayServerDlg::OnStartLog() { _server.ForceCommand(IReplayServer::kCommandLogging, 1); }

void CReplayServerDlg::OnStopLog() { _server.ForceCommand(IReplayServer::kCommandLogging, 0); }

void CReplayServerDlg::EnableNmea(bool enable)
{
    for (int id : {kNmeaStateEdit, kNmeaDateEdit, kNmeaTimeEdit, kNmeaSpeedEdit})
        Control(id)->setEnabled(enable);
}

void CReplayServerDlg::SettingsChanged()
{
    _settingsChanged = true;
    _apply->setEnabled(true);
    _apply->show();
}

// Reached from the list and from OnPortLeft. The comparison with the held index lets both report
// the same choice without marking the settings as changed twice.
void CReplayServerDlg::OnPortChosen(int index)
{
    if (index < 0 || index == _portIndex)
        return;
    _portIndex = index;
    SettingsChanged();
    // Index 0 is None, so the NMEA fields are greyed out without a port.
    EnableNmea(_portIndex > 0);
}

// Settles text typed into the combo once the focus has gone, as typing alone sends no activated
// signal.
void CReplayServerDlg::OnPortLeft()
{
    // MatchFixedString compares the whole text and ignores case: com5 finds COM5 at index 5, while
    // COM alone or COM40 finds nothing.
    const int found = _ports->findText(_ports->currentText(), Qt::MatchFixedString);
    if (found < 0) {
        // Puts the last valid choice back in place of the unknown text before returning the focus,
        // so leaving again finds a match and the operator is not held in the field.
        _ports->setCurrentIndex(_portIndex);
        _ports->setFocus();
        return;
    }
    _ports->setCurrentIndex(found);
    OnPortChosen(found);
}

void CReplayServerDlg::StartTimer()
{
    // Ticks at half the refresh time: 1000 gives 500 ms. A refresh time of 1 would halve to 0,
    // which makes a QTimer fire on each pass of the event loop, hence the lower limit of 1.
    const int period = std::max(1, _station.RefreshTimeMs() / 2);
    // Starting a running timer resets its countdown, so it is left alone unless the period has
    // changed.
    if (!_timer->isActive() || _timer->interval() != period)
        _timer->start(period);
}

// Closing only hides the dialog: each opening takes the station's refresh
// time as it stands then.
void CReplayServerDlg::showEvent(QShowEvent* event)
{
    StartTimer();
    QDialog::showEvent(event);
}

bool CReplayServerDlg::event(QEvent* event)
{
    // A switch of the time display shows the pickers in the new base at once.
    if (event->type() == platform::TimeBaseChange::Type()) {
        if (_station.DisplayLocalTime() != _localCopy) {
            Display();
        } else {
            // The zone changed: the same moments, read anew.
            ShowPickers();
            WriteNmeaTexts();
        }
        // Handled here in full, so the event is not passed on to QDialog.
        return true;
    }
    return QDialog::event(event);
}

bool CReplayServerDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The completer's pop-up takes the focus for a moment; that is no leaving.
    if (event->type() == QEvent::FocusOut && (watched == _ports || watched == _ports->lineEdit())
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !_ports->view()->isVisible())
        QTimer::singleShot(0, this, [this] {
            if (!_ports->hasFocus())
                OnPortLeft();
        });
    // The event is only observed and still reaches the combo. The check is put off to the next
    // pass of the event loop because the focus may come straight back; passing the dialog as
    // context drops the call if the dialog is destroyed first.
    return QDialog::eventFilter(watched, event);
}

// The button's enabled state doubles as the sign that something needs saving, so OnCloseButton can
// call this without asking. Channel and port are saved together even if one of them changed.
void CReplayServerDlg::OnApply()
{
    if (!_apply->isEnabled())
        return;
    // Text that is not a number, an empty field included, reads as 0.
    const int32_t channel = Edit(kChannelEdit)->text().toInt();
    _station.SaveReplaySettings(channel, _portIndex);
    _settingsChanged = false;
    _apply->setEnabled(false);
    _apply->hide();
}

void CReplayServerDlg::OnCloseButton()
{
    // Saves before hiding. Escape and the window frame do not come through here, so they leave
    // unsaved settings waiting with Apply still shown.
    OnApply();
    accept();
}

// An active replay takes precedence; otherwise a speed other than 0 reads as logging and a speed
// of 0 leaves the text empty. The result is kept in a member so that it can reappear when a COM
// error clears.
void CReplayServerDlg::WriteNmeaState()
{
    _nmeaState = QString::fromLatin1(_nmeaActive ? "Replay Active" : (_nmeaSpeed != 0 ? "Logging Active" : ""));
    ShowNmeaState();
}

void CReplayServerDlg::ShowNmeaState()
{
    // The reader's own words for a port it cannot open.
    Edit(kNmeaStateEdit)->setText(_nmeaComError ? QStringLiteral("COMPort Error") : _nmeaState);
}

// The flag is read when the queued call runs on the GUI thread, not when it is posted, so several
// requests in a row each see the value current at that time.
void CReplayServerDlg::Refresh()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            _nmeaComError = _station.NmeaComError();
            ShowNmeaState();
        },
        Qt::QueuedConnection);
}

// Posts a copy of the value and returns at once, so the reader thread neither waits for the GUI
// nor touches a widget. Calls still queued when the dialog is destroyed are dropped, since it is
// their context object.
void CReplayServerDlg::ShowReplayState(bool replayActive)
{
    QMetaObject::invokeMethod(
        this,
        [this, replayActive] {
            _nmeaActive = replayActive;
            WriteNmeaState();
        },
        Qt::QueuedConnection);
}

void CReplayServerDlg::ShowReplaySpeed(double speed)
{
    QMetaObject::invokeMethod(
        this,
        [this, speed] {
            _nmeaSpeed = speed;
            char text[64];
            std::snprintf(text, sizeof text, "%.3f", speed);
            Edit(kNmeaSpeedEdit)->setText(QString::fromLatin1(text));
            // While a replay is active the state text does not depend on the speed. Otherwise it
            // can change with it: 2.5 shows 2.500 and Logging Active, 0 shows 0.000 and an empty
            // state.
            if (!_nmeaActive)
                WriteNmeaState();
        },
        Qt::QueuedConnection);
}

// Stores the time as UTC and leaves the conversion to WriteNmeaTexts, so a later switch of the
// time base can rewrite the same moment without a new report.
void CReplayServerDlg::ShowReplayTime(int64_t replayTimeMs)
{
    QMetaObject::invokeMethod(
        this,
        [this, replayTimeMs] {
            _nmeaTimeMs = replayTimeMs;
            WriteNmeaTexts();
        },
        Qt::QueuedConnection);
}
