/*
 * Holds a time range and a channel range as the operator edits them, beside the filter applied
 * last, and turns button presses into flags that the owner polls. The edited times are kept as
 * seconds since 1970 and the pickers only display them, so a change of zone moves no moment; a
 * switch between local time and UTC goes back to the applied filter. An edit that differs from the
 * applied filter brings up Apply, which makes the edited values the applied ones. A timer carries
 * the stored count to the label and the buttons.
 */
#include "frame/textpages/CAlarmXXXListDlg.h"

#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/station/StationSettings.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/services/TimerActivity.h"
#include "frame/textpages/ITextPageOptions.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kAlarmListDefaultRefreshMs = 500;
// The order matches _buttonShown: the index found here addresses the shown flag there, so a new
// button needs its place in both.
constexpr std::array<int32_t, 4> kAlarmListButtons{CAlarmXXXListDlg::kApply, CAlarmXXXListDlg::kCreateFile,
                                                   CAlarmXXXListDlg::kRemoveSelection, CAlarmXXXListDlg::kRemoveAll};

// The caption serves as the object name too. Auto default is switched off because a QDialog would
// otherwise let Enter in a field press one of the buttons.
QPushButton* MakeListButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(text));
    button->setAutoDefault(false);
    return button;
}

// Year, month and day of one calendar time into another.
void CopySystemTimeDate(const QDate& from, QDateTime& to) { to.setDate(from); }

// Hour, minute and second of one calendar time into another.
void CopySystemTimeClock(const QTime& from, QDateTime& to)
{
    // Only whole seconds come from the picker; the milliseconds already in the target stay.
    to.setTime(QTime(from.hour(), from.minute(), from.second(), to.time().msec()));
}

} // namespace

// The panel is a non-modal tool window, so the page stays usable beside it. The flags in
// _buttonShown start as true and the buttons are hidden at the end through ShowButton, which acts
// only on a change; starting from false, the widgets would stay visible.
CAlarmXXXListDlg::CAlarmXXXListDlg(const TextPageServices& services, QWidget* page)
    : QDialog(page, Qt::Tool | Qt::WindowStaysOnTopHint)
    , _services(services)
    , _beginDate(new QDateEdit(this))
    , _beginTime(new QTimeEdit(this))
    , _endDate(new QDateEdit(this))
    , _endTime(new QTimeEdit(this))
    , _highest(new QLineEdit(this))
    , _lowest(new QLineEdit(this))
    , _countText(new QLabel(this))
    , _apply(MakeListButton("Apply", this))
    , _createFile(MakeListButton("Create File", this))
    , _removeSelection(MakeListButton("Remove Selection", this))
    , _removeAll(MakeListButton("Remove All", this))
{
    setWindowTitle(QStringLiteral("Dialog Select Time Range and Channels used"));
    setModal(false);
    _beginDate->setObjectName(QStringLiteral("BeginDate"));
    _beginTime->setObjectName(QStringLiteral("BeginTime"));
    _endDate->setObjectName(QStringLiteral("EndDate"));
    _endTime->setObjectName(QStringLiteral("EndTime"));
    _highest->setObjectName(QStringLiteral("Highest"));
    _lowest->setObjectName(QStringLiteral("Lowest"));
    _countText->setObjectName(QStringLiteral("Count"));
    for (QDateEdit* edit : {_beginDate, _endDate}) {
        edit->setDisplayFormat(Drawing::Windows::StationDateFormat::DisplayFormat());
        edit->setCalendarPopup(true);
    }
    for (QTimeEdit* edit : {_beginTime, _endTime})
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    for (QLineEdit* edit : {_highest, _lowest}) {
        edit->setMaxLength(kChannelDigits);
        // The upper bound is the largest number of six digits. A field can still be left empty,
        // which keeps the applied channel.
        edit->setValidator(new QIntValidator(0, 999999, edit));
    }
    auto* begin = new QHBoxLayout;
    begin->addWidget(_beginDate);
    begin->addWidget(_beginTime);
    auto* end = new QHBoxLayout;
    end->addWidget(_endDate);
    end->addWidget(_endTime);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Begin"), begin);
    form->addRow(QStringLiteral("End"), end);
    form->addRow(QStringLiteral("Lowest channel"), _lowest);
    form->addRow(QStringLiteral("Highest channel"), _highest);
    form->addRow(QStringLiteral("Channels"), _countText);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {_apply, _createFile, _removeSelection, _removeAll}) {
        // A button shown once the count comes in takes the room it always
        // had: the panel keeps its size, and its place.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(_createFile, &QPushButton::clicked, this, [this] { RequestCreateFile(); });
    connect(_removeSelection, &QPushButton::clicked, this, [this] { RequestRemoveSelection(); });
    connect(_removeAll, &QPushButton::clicked, this, [this] { RequestRemoveAll(); });
    connect(_beginDate, &QDateEdit::dateChanged, this, [this] { OnPickerChanged(kBeginDate); });
    connect(_beginTime, &QTimeEdit::timeChanged, this, [this] { OnPickerChanged(kBeginTime); });
    connect(_endDate, &QDateEdit::dateChanged, this, [this] { OnPickerChanged(kEndDate); });
    connect(_endTime, &QTimeEdit::timeChanged, this, [this] { OnPickerChanged(kEndTime); });
    for (QDateTimeEdit* picker : std::initializer_list<QDateTimeEdit*>{_beginDate, _beginTime, _endDate, _endTime})
        connect(picker, &QDateTimeEdit::editingFinished, this, [this] { CheckTimes(); });
    connect(_highest, &QLineEdit::textChanged, this, [this] { CheckChannel(kHighest); });
    connect(_lowest, &QLineEdit::textChanged, this, [this] { CheckChannel(kLowest); });
    connect(_highest, &QLineEdit::editingFinished, this, [this] { CheckChannel(kHighest); });
    connect(_lowest, &QLineEdit::editingFinished, this, [this] { CheckChannel(kLowest); });
    connect(&_timer, &QTimer::timeout, this, [this] { OnTimer(); });

    LoadValues();
    const StationSettings* settings = _services.settings.Settings();
    const int refresh
        = settings != nullptr && settings->refreshTime > 0 ? settings->refreshTime : kAlarmListDefaultRefreshMs;
    // Half the refresh time: 500 ms gives a tick every 250 ms. A setting of 1 would halve to 0, at
    // which a QTimer fires without pause, so it is held at 1 ms.
    _timer.start(std::max(refresh / 2, 1));
    for (int32_t id : kAlarmListButtons)
        ShowButton(id, false);
    // A count of 0 differs from -1, so the first tick fills the label for an empty list too.
    _shownCount = -1;
}

bool CAlarmXXXListDlg::LocalTime() const { return _services.options.DisplayLocalTime(); }

// The filter is stored before the fields are filled: CheckChannel runs on the new texts and must
// compare them with the new channels, not the old ones. Requests already raised are left as they
// are.
void CAlarmXXXListDlg::SetFilters(const TextPageFilter& filter)
{
    _applied = filter;
    LoadValues();
}

// Drops edits that were not applied. The time base is taken before ShowPickers, which reads it
// through Spec().
void CAlarmXXXListDlg::LoadValues()
{
    _highest->setText(QString::number(static_cast<uint32_t>(_applied.toChannel)).left(kChannelDigits));
    _lowest->setText(QString::number(static_cast<uint32_t>(_applied.fromChannel)).left(kChannelDigits));
    _loadedLocalTime = LocalTime();
    _editedBeginSeconds = _applied.fromTime;
    _editedEndSeconds = _applied.toTime;
    ShowPickers();
}

// Rebuilds the calendar times from the stored seconds: 3600 in UTC shows as 1 January 1970,
// 01:00:00. The signals are blocked because setDate would otherwise run OnPickerChanged, which
// would turn a new date with the old clock time back into seconds.
void CAlarmXXXListDlg::ShowPickers()
{
    _appliedBegin = QDateTime::fromMSecsSinceEpoch(_applied.fromTime * 1000, Spec());
    _appliedEnd = QDateTime::fromMSecsSinceEpoch(_applied.toTime * 1000, Spec());
    _editedBegin = QDateTime::fromMSecsSinceEpoch(_editedBeginSeconds * 1000, Spec());
    _editedEnd = QDateTime::fromMSecsSinceEpoch(_editedEndSeconds * 1000, Spec());
    const QSignalBlocker blockBeginDate(_beginDate);
    const QSignalBlocker blockBeginTime(_beginTime);
    const QSignalBlocker blockEndDate(_endDate);
    const QSignalBlocker blockEndTime(_endTime);
    _beginDate->setDate(_editedBegin.date());
    _beginTime->setTime(_editedBegin.time());
    _endDate->setDate(_editedEnd.date());
    _endTime->setTime(_editedEnd.time());
}

// Copies only the part that id names, so a new date keeps the clock time of its end, and the other
// end of the range is not touched.
void CAlarmXXXListDlg::OnPickerChanged(int32_t id)
{
    switch (id) {
    case kBeginDate:
        CopySystemTimeDate(_beginDate->date(), _editedBegin);
        break;
    case kBeginTime:
        CopySystemTimeClock(_beginTime->time(), _editedBegin);
        break;
    case kEndDate:
        CopySystemTimeDate(_endDate->date(), _editedEnd);
        break;
    case kEndTime:
        CopySystemTimeClock(_endTime->time(), _editedEnd);
        break;
    default:
        return;
    }
    // What the operator set is a moment from now on, read in the base and
    // zone the picker shows.
    const bool begin = id == kBeginDate || id == kBeginTime;
    // Date and time are put together anew in the base on display: 2 January 1970, 00:00:00 in UTC
    // becomes 86400.
    const QDateTime& edited = begin ? _editedBegin : _editedEnd;
    (begin ? _editedBeginSeconds : _editedEndSeconds)
        = QDateTime(edited.date(), edited.time(), Spec()).toSecsSinceEpoch();
    CheckTimes();
}

// Apply, once shown, stays until it is used.
CAlarmXXXListDlg::~CAlarmXXXListDlg()
{
    // The dialog hides as it goes, which moves the focus: a field that had it
    // would tell this panel, whose own part is gone by then, that its editing
    // finished.
    for (QWidget* field :
         std::initializer_list<QWidget*>{_beginDate, _beginTime, _endDate, _endTime, _highest, _lowest})
        field->disconnect(this);
}

// Compares stored seconds and not the picker texts, so the zone on display has no part in the
// answer.
void CAlarmXXXListDlg::CheckTimes()
{
    if (_editedBeginSeconds != _applied.fromTime || _editedEndSeconds != _applied.toTime)
        ShowButton(kApply, true);
}

// Runs on every keystroke: with 10 applied, a field that reads 1 on the way to 12 already brings
// up Apply. An empty field is passed over, as it stands for no change.
void CAlarmXXXListDlg::CheckChannel(int32_t id)
{
    const QLineEdit* edit = id == kHighest ? _highest : _lowest;
    if (edit->text().isEmpty())
        return;
    const int32_t applied = id == kHighest ? _applied.toChannel : _applied.fromChannel;
    if (edit->text().toLongLong() != applied)
        ShowButton(kApply, true);
}

// An index outside 0 to 2 reads as not set; ClearRequest ignores such an index in the same way.
bool CAlarmXXXListDlg::IsRequestSet(int index) const
{
    return index >= 0 && index < kRequestCount && _requests[static_cast<std::size_t>(index)];
}

void CAlarmXXXListDlg::ClearRequest(int index)
{
    if (index >= 0 && index < kRequestCount)
        _requests[static_cast<std::size_t>(index)] = false;
}

// Works only while its button is shown, also when called directly. The owner then sees
// IsApplyPending, takes Filters() and calls ClearApply.
void CAlarmXXXListDlg::Apply()
{
    if (!IsButtonShown(kApply))
        return;
    // The moments the pickers hold: one untouched keeps its own, also in
    // the hour the clock shows twice.
    TextPageFilter filter = _applied;
    filter.fromTime = _editedBeginSeconds;
    filter.toTime = _editedEndSeconds;
    // An empty field keeps the applied bound; converted, it would become channel 0.
    if (!_highest->text().isEmpty())
        filter.toChannel = _highest->text().toInt();
    if (!_lowest->text().isEmpty())
        filter.fromChannel = _lowest->text().toInt();
    // From here on CheckTimes and CheckChannel measure the next edit against these values.
    _applied = filter;
    _appliedBegin = _editedBegin;
    _appliedEnd = _editedEnd;
    _applyPending = true;
    ShowButton(kApply, false);
}

// Nothing is asked for while the list is empty. The button hides with the request, so a second
// press cannot follow before OnTimer shows it again.
void CAlarmXXXListDlg::RequestCreateFile()
{
    if (_count == 0)
        return;
    _requests[0] = true;
    ShowButton(kCreateFile, false);
}

// Without a prompt service each protected request is refused. The wrong-password message appears
// only where no user was found; a user who was found but not accepted gets no message from here.
bool CAlarmXXXListDlg::AskPassword(int32_t accessIndex) const
{
    if (_services.passwordPrompt == nullptr)
        return false;
    const PasswordAnswer answer = _services.passwordPrompt->Ask(accessIndex, PasswordMode::Action);
    if (!answer.accepted && !answer.userFound)
        _services.passwordPrompt->ShowWrongPassword();
    return answer.accepted;
}

// The button stays shown after the request. Pressing it again before the page has cleared the flag
// still leaves a single request.
void CAlarmXXXListDlg::RequestRemoveSelection()
{
    if (AskPassword(kRemoveSelectionAccess))
        _requests[1] = true;
}

// A refused password changes neither button nor flag. After an accepted one the button stays
// hidden until OnTimer sees a different count that is not 0.
void CAlarmXXXListDlg::RequestRemoveAll()
{
    if (!AskPassword(kRemoveAllAccess))
        return;
    ShowButton(kRemoveAll, false);
    _requests[2] = true;
}

// Tells two cases apart by the base loaded last: a switch between local time and UTC reloads the
// applied filter and loses open edits, while a new zone in the same base keeps them.
bool CAlarmXXXListDlg::event(QEvent* event)
{
    if (event->type() == platform::TimeBaseChange::Type()) {
        if (LocalTime() != _loadedLocalTime)
            LoadValues();
        else
            ShowPickers(); // the zone changed: the same moments, read anew
        return true;
    }
    return QDialog::event(event);
}

void CAlarmXXXListDlg::OnTimer()
{
    TimerActivity activity("AlarmxxList timer");
    if (LocalTime() != _loadedLocalTime)
        LoadValues();
    // Buttons come back only past this point. If Create File was used at a count of 5, its button
    // returns when the count becomes 6, not on the ticks in between.
    if (_count == _shownCount)
        return;
    _shownCount = _count;
    _countText->setText(QString::number(static_cast<uint32_t>(_count)));
    ShowButton(kCreateFile, _count != 0);
    ShowButton(kRemoveSelection, _count != 0 && !_report);
    if (_count != 0)
        ShowButton(kRemoveAll, !_report);
}

// An id that is none of the four gives 4, the size of the array; the callers test for that before
// they index.
std::size_t CAlarmXXXListDlg::ButtonIndex(int32_t id) const
{
    return static_cast<std::size_t>(std::find(kAlarmListButtons.begin(), kAlarmListButtons.end(), id)
                                    - kAlarmListButtons.begin());
}

QPushButton* CAlarmXXXListDlg::ButtonOf(int32_t id) const
{
    switch (id) {
    case kApply:
        return _apply;
    case kCreateFile:
        return _createFile;
    case kRemoveSelection:
        return _removeSelection;
    case kRemoveAll:
        return _removeAll;
    default:
        return nullptr;
    }
}

bool CAlarmXXXListDlg::IsButtonShown(int32_t id) const
{
    const std::size_t index = ButtonIndex(id);
    return index < _buttonShown.size() && _buttonShown[index];
}

// Keeps the flag, the enabled state and the visibility in step, so IsButtonShown can answer from
// the flag alone. An unknown id or a state already reached changes nothing.
void CAlarmXXXListDlg::ShowButton(int32_t id, bool shown)
{
    const std::size_t index = ButtonIndex(id);
    QPushButton* button = ButtonOf(id);
    if (index >= _buttonShown.size() || button == nullptr || _buttonShown[index] == shown)
        return;
    _buttonShown[index] = shown;
    button->setEnabled(shown);
    button->setVisible(shown);
}
