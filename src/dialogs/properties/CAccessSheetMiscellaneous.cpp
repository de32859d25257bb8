/*
 * Edits a mixed set of station options whose values live in three places: StationSettings with the
 * profile, the program's time synchronization options, and TIMEZONE.ini. Load gathers them into
 * members, BuildControls shows them, Validate copies checks, numbers and title back, and Save
 * distributes them. The wave file path and the start time zone bypass Validate, because their
 * handlers change the members at once. ApplyEnableRules runs after building and after each click
 * on a check box, to keep dependent controls in step. A changed title only marks a notice, which
 * ShowSaveNotices shows later.
 */
#include "dialogs/properties/CAccessSheetMiscellaneous.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/CTimeZone.h"
#include "app/station/StationSettings.h"
#include "dialogs/properties/IAboutBox.h"
#include "dialogs/properties/IIconButtonDialog.h"
#include "dialogs/properties/IMiscellaneousServices.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/ISheetChoosers.h"
#include "dialogs/properties/PageChannelEdits.h"
#include "dialogs/properties/SheetControls.h"
#include "platform/IMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace {

using Misc = CAccessSheetMiscellaneous;

// Indexed by the Check enum, as are kCheckIds, _checks and _boxes; a caption out of order would
// label another option's box.
constexpr const char* kMiscCheckCaptions[Misc::kCheckCount] = {
    "sync Time with server",
    "sync Timezone with server",
    "Notify Date Time Changes",
    "Update time of zone on startup",
    "Play wavefile",
    "Quit client alowed",
    "Use Free Configurable Icon Button",
    "Use Password On Free Configurable Icon",
    "Use Key Assignment Always",
    "Change System MenuFont when Altlanguage Active",
    "Zentavial Only (without SwitchApp.exe)",
    "Check KeyKlicks (without SwitchApp.exe)",
    "Check Mouse Movement (without SwitchApp.exe)",
};

struct MiscNumber {
    const char* key;
    int32_t labelId;
    const char* caption;
    int maxLength;
    // Pointer to member, so that Load and Save can reach each number's setting in a loop instead
    // of naming it.
    int StationSettings::*member;
};

// The order is shared with kNumberEdits, _numbers and _numberEdits. BuildControls also picks rows
// by literal index, and Save splits the table after the third row, so moving a row affects both.
constexpr MiscNumber kMiscNumbers[Misc::kNumberCount] = {
    {"SYSTEMSHUTDOWNCHANNEL", 1133, "System Shutdown Channel:", 6, &StationSettings::systemShutdownChannel},
    {"CHECKMOUSEMOVECHANNEL", 1136, "User InterAction Channel (Requires SwitchApp.exe):", 6,
     &StationSettings::checkMouseMoveChannel},
    {"ZENTAVIALAPPLICATIONNUMBER", 1138, "Zentavial Application Number:", 3,
     &StationSettings::zentavialApplicationNumber},
    {"ACTIVATEMIMICSTATUSCHANNEL", 1142, "Turn On Status Digital Channel: ", 6,
     &StationSettings::activateMimicStatusChannel},
    {"ACTIVATEMIMICNRCHANNEL", 1144, "Mimic Number Analog Channel:", 6, &StationSettings::activateMimicNrChannel},
    {"MINIMUMREACTIVATEMIMCINMS", 1146, "Minimum accepted time before next update in ms:", 6,
     &StationSettings::minimumReactivateMimicMs},
};

// The position is the stored id: 0 none, 1 standard, 2 daylight. ShowTimeZoneChoice indexes the
// array with it, and TimeZoneChoiceOf maps the text back.
constexpr const char* kTimeZoneChoices[] = {"none", "Standard Time", "Daylight Time"};

// The match is exact and case-sensitive, and any other text gives 0, the same as "none". A caller
// that must tell the two apart has to check the text first, as the editTextChanged handler does.
int64_t TimeZoneChoiceOf(const QString& text)
{
    if (text == QLatin1String(kTimeZoneChoices[1]))
        return 1;
    if (text == QLatin1String(kTimeZoneChoices[2]))
        return 2;
    return 0;
}

QString FileNameOf(const QString& path)
{
    // Both separators count, and the later one wins. For C:\sounds\horn.wav the last one is at 9,
    // so the name starts at 10: horn.wav. With no separator both searches give -1, and mid(0)
    // returns the whole text.
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(slash + 1);
}

// The keys that step through a combo box's entries; eventFilter restores the stored choice when it
// sees one of them.
bool IsTimeZoneKey(int key)
{
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// Services holds mostly references, and moving it does not extend the life of what they refer to:
// the settings and the service objects must outlive the page. Only the folder path is held by
// value.
CAccessSheetMiscellaneous::CAccessSheetMiscellaneous(const RequiredLevelTable& levels, StationSettings& settings,
                                                     Services services, QWidget* parent)
    : CAccessSheetPage(QStringLiteral("Miscellaneous"), kProtectedAction, levels, parent)
    , _settings(settings)
    , _services(std::move(services))
{}

void CAccessSheetMiscellaneous::Load()
{
    _waveFilePath = QString::fromStdString(_settings.waveFile);
    int32_t timeSync = 0;
    int32_t timeZoneSync = 0;
    int32_t notify = 0;
    // The three synchronization options are asked of the program rather than read from _settings,
    // while Save sets both.
    _services.program.GetTimeSyncOptions(timeSync, timeZoneSync, notify);
    _checks[kTimeSync] = timeSync != 0 ? 1 : 0;
    _checks[kTimeZoneSync] = timeZoneSync != 0 ? 1 : 0;
    _checks[kNotifyDateTimeChange] = notify != 0 ? 1 : 0;
    _checks[kExitOnFKey] = _settings.exitOnFKey != 0 ? 1 : 0;
    _checks[kOperateLocalHorn] = _settings.operateLocalHorn != 0 ? 1 : 0;
    _checks[kUseExtraIconButton] = _settings.useExtraIconButton != 0 ? 1 : 0;
    _checks[kUsePasswordExtraIcon] = _settings.usePasswordExtraIcon != 0 ? 1 : 0;

    const CTimeZone timeZone(_services.timeZoneFolder, _services.timeZoneSystem, _services.timeZoneIo);
    int64_t updateTime = 0;
    // Each read has its own statement, so the second still runs when the first fails; joined
    // directly with && it would be skipped.
    const bool updateTimeRead = timeZone.ReadUpdateTime().Into(updateTime);
    const bool startupTzIdRead = timeZone.ReadStartupTzId().Into(_startupTzId);
    // Not read, the two are left as the file has them: shown as read, they
    // would be saved over it.
    _timeZoneRead = updateTimeRead && startupTzIdRead;
    if (!_timeZoneRead)
        CQORLog::AddLog("TIMEZONE.ini could not be read: its settings are not offered", CQORLog::kReportError,
                        "CAccessSheetMiscellaneous::Load");
    _checks[kUpdateTime] = updateTime != 0 ? 1 : 0;

    _checks[kUseKeyAssignAlways] = _settings.useKeyAssignAlways != 0 ? 1 : 0;
    _checks[kChangeSystemMenuFont] = _settings.changeSystemMenuFont != 0 ? 1 : 0;
    _checks[kUserActionOnly] = _settings.userActionZentavialOnly != 0 ? 1 : 0;
    _checks[kUserActionKeys] = _settings.userActionCheckKeyPressZentavialOnly != 0 ? 1 : 0;
    _checks[kUserActionMouse] = _settings.userActionCheckMouseMoveZentavialOnly != 0 ? 1 : 0;
    _title = QString::fromStdString(_settings.applicationTitle);
    // Numbers are held as text from here on, in the form the edits show, and become integers again
    // only in Save.
    for (std::size_t i = 0; i < kNumberCount; ++i)
        _numbers[i] = PageChannelEdits::FromInt(_settings.*kMiscNumbers[i].member);
}

void CAccessSheetMiscellaneous::BuildControls()
{
    using namespace PageChannelEdits;
    for (std::size_t i = 0; i < kCheckCount; ++i) {
        _boxes[i] = SheetControls::Check(this, kCheckIds[i], QString::fromLatin1(kMiscCheckCaptions[i]), 0);
        _boxes[i]->setChecked(_checks[i] != 0);
        // Every box triggers the full set of rules, so a new dependency needs a change only in
        // ApplyEnableRules. setChecked above does not emit clicked, so nothing runs while the page
        // is half built.
        connect(_boxes[i], &QCheckBox::clicked, this, [this] { ApplyEnableRules(); });
    }
    const auto group = [this](const char* caption) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), this);
        return std::pair{box, new QGridLayout(box)};
    };
    // Creates label and edit for one row of kMiscNumbers and records the edit in _numberEdits. It
    // must run once for each index, since Validate dereferences all six pointers.
    const auto addNumber = [this](QGroupBox* box, QGridLayout* grid, std::size_t index, int row) {
        grid->addWidget(
            SheetControls::Label(box, kMiscNumbers[index].labelId, QString::fromLatin1(kMiscNumbers[index].caption)),
            row, 0);
        _numberEdits[index] = MakeDigitsEdit(box, kNumberEdits[index]);
        SetLimitedText(_numberEdits[index], _numbers[index], kMiscNumbers[index].maxLength);
        grid->addWidget(_numberEdits[index], row, 1);
    };

    auto [time, timeGrid] = group("Time synchronization");
    // The boxes were created as children of the page; adding them to a group's grid makes that
    // group their parent.
    timeGrid->addWidget(_boxes[kTimeSync], 0, 0, 1, 2);
    timeGrid->addWidget(_boxes[kTimeZoneSync], 1, 0, 1, 2);
    timeGrid->addWidget(_boxes[kNotifyDateTimeChange], 2, 0, 1, 2);
    timeGrid->addWidget(_boxes[kUpdateTime], 3, 0, 1, 2);
    timeGrid->addWidget(SheetControls::Label(time, 1276, QStringLiteral("Start TimeZ.ID")), 4, 0);
    _timeZone = new QComboBox(time);
    _timeZone->setObjectName(SheetControls::ControlName(kTimeZoneCombo));
    _timeZone->setEditable(true);
    _timeZone->clear();
    for (const char* choice : kTimeZoneChoices)
        _timeZone->addItem(QString::fromLatin1(choice));
    timeGrid->addWidget(_timeZone, 4, 1);

    auto [horn, hornGrid] = group("Local Horn");
    hornGrid->addWidget(_boxes[kOperateLocalHorn], 0, 0, 1, 2);
    auto* sound = MakeButton(horn, kSoundButton, QStringLiteral("Sound"));
    _waveFileEdit = MakeTextEdit(horn, kWaveFileEdit);
    // The edit shows only the file name, so it can't be typed into: the full path stays in
    // _waveFilePath, and that is what Save writes.
    _waveFileEdit->setReadOnly(true);
    _waveFileEdit->setText(FileNameOf(_waveFilePath));
    hornGrid->addWidget(sound, 1, 0);
    hornGrid->addWidget(_waveFileEdit, 1, 1);

    auto [specials, specialsGrid] = group("Specials");
    specialsGrid->addWidget(_boxes[kExitOnFKey], 0, 0);
    auto* about = MakeButton(specials, kAboutButton, QStringLiteral("&About"));
    specialsGrid->addWidget(about, 0, 1);
    specialsGrid->addWidget(_boxes[kUseExtraIconButton], 1, 0);
    auto* configureIcon = MakeButton(specials, kConfigureIconButton, QStringLiteral("Configure Icon"));
    specialsGrid->addWidget(configureIcon, 1, 1);
    specialsGrid->addWidget(_boxes[kUsePasswordExtraIcon], 2, 0, 1, 2);
    specialsGrid->addWidget(_boxes[kUseKeyAssignAlways], 3, 0, 1, 2);
    specialsGrid->addWidget(_boxes[kChangeSystemMenuFont], 4, 0, 1, 2);

    auto [shutdown, shutdownGrid] = group("System Shutdown");
    addNumber(shutdown, shutdownGrid, 0, 0);

    auto [interaction, interactionGrid] = group("User InterAction");
    addNumber(interaction, interactionGrid, 1, 0);
    interactionGrid->addWidget(_boxes[kUserActionOnly], 1, 0, 1, 2);
    interactionGrid->addWidget(_boxes[kUserActionKeys], 2, 0, 1, 2);
    interactionGrid->addWidget(_boxes[kUserActionMouse], 3, 0, 1, 2);

    auto [application, applicationGrid] = group("Zentavial Application");
    addNumber(application, applicationGrid, 2, 0);
    applicationGrid->addWidget(SheetControls::Label(application, 1140, QStringLiteral("Zentavial Application Title:")),
                               1, 0);
    _titleEdit = MakeTextEdit(application, kTitleEdit);
    SetLimitedText(_titleEdit, _title, kTitleMaxLength);
    applicationGrid->addWidget(_titleEdit, 1, 1);

    auto [mimic, mimicGrid] = group("Activate Mimic via Channel");
    addNumber(mimic, mimicGrid, 3, 0);
    addNumber(mimic, mimicGrid, 4, 1);
    addNumber(mimic, mimicGrid, 5, 2);

    auto [cpu, cpuGrid] = group("Get CPU Temperature");
    cpuGrid->addWidget(SheetControls::Label(cpu, 1148, QStringLiteral("Analog Channel:")), 0, 0);
    cpuGrid->addWidget(MakeDigitsEdit(cpu, 1149), 0, 1);

    auto* columns = new QGridLayout(this);
    columns->addWidget(time, 0, 0);
    columns->addWidget(horn, 1, 0);
    columns->addWidget(specials, 2, 0);
    columns->addWidget(shutdown, 3, 0);
    columns->addWidget(interaction, 0, 1);
    columns->addWidget(application, 1, 1);
    columns->addWidget(mimic, 2, 1);
    columns->addWidget(cpu, 3, 1);

    // Covers a choice picked from the list; typed text arrives through editTextChanged below.
    connect(_timeZone, &QComboBox::activated, this,
            [this](int index) { _startupTzId = TimeZoneChoiceOf(_timeZone->itemText(index)); });
    // Half-typed text must not change the stored id. While "Standard" is being typed the old id
    // stays, and only the complete "Standard Time" sets it to 1.
    connect(_timeZone, &QComboBox::editTextChanged, this, [this](const QString& text) {
        for (const char* choice : kTimeZoneChoices) {
            if (text == QLatin1String(choice))
                _startupTzId = TimeZoneChoiceOf(text);
        }
    });
    connect(sound, &QPushButton::clicked, this, [this] { OnSound(); });
    connect(about, &QPushButton::clicked, this, [this] { _services.about.Run(this); });
    connect(configureIcon, &QPushButton::clicked, this, [this] { _services.iconButton.Run(this); });

    // Needs every control in place, since the rules read the boxes and enable other controls by
    // id. The event filters come last for a similar reason: findChildren returns only widgets that
    // already exist.
    ApplyEnableRules();
    ShowTimeZoneChoice();
    // The arrow and page keys start from the stored choice, wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void CAccessSheetMiscellaneous::showEvent(QShowEvent* event)
{
    // The base class handles the event first, then the label and edit of the CPU temperature
    // channel are disabled again on each show.
    CAccessSheetPage::showEvent(event);
    for (const int32_t id : {1148, 1149})
        SheetControls::Enable(this, id, false);
}

bool CAccessSheetMiscellaneous::eventFilter(QObject* watched, QEvent* event)
{
    // The type test has to come first, because the cast to QKeyEvent is valid only for key events.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && _timeZone != nullptr
        && IsTimeZoneKey(static_cast<QKeyEvent*>(event)->key())) {
        ShowTimeZoneChoice();
    }
    // The key is not swallowed here, so the focused control still handles it, now starting from
    // the restored choice. With id 1 stored and "abc" typed in the combo box, Down moves from
    // "Standard Time" to "Daylight Time".
    return CAccessSheetPage::eventFilter(watched, event);
}

void CAccessSheetMiscellaneous::ShowTimeZoneChoice()
{
    // An id outside 1 and 2 is shown as "none", which also keeps the array index below within
    // range. _startupTzId itself is not corrected.
    const int64_t choice = _startupTzId == 1 || _startupTzId == 2 ? _startupTzId : 0;
    // Without the blocker, the text set below would come back through editTextChanged and
    // overwrite the stored id: a stored 7, shown as "none", could become 0 merely by being
    // displayed.
    const QSignalBlocker blocker(_timeZone);
    _timeZone->setCurrentIndex(static_cast<int>(choice));
    _timeZone->setEditText(QString::fromLatin1(kTimeZoneChoices[choice]));
}

void CAccessSheetMiscellaneous::ApplyEnableRules()
{
    // The rules enable controls as well as disable them, so on a read-only page they could open
    // some for input.
    if (IsReadOnly())
        return;
    const auto enable = [this](int32_t id, bool enabled) { SheetControls::Enable(this, id, enabled); };
    const bool icon = _boxes[kUseExtraIconButton]->isChecked();
    enable(kConfigureIconButton, icon);
    enable(kCheckIds[kUsePasswordExtraIcon], icon);
    // If TIMEZONE.ini was not read, both the update box and the zone choice are disabled, whatever
    // the box shows. Otherwise the choice follows the box.
    const bool updateTime = _timeZoneRead && _boxes[kUpdateTime]->isChecked();
    enable(kCheckIds[kUpdateTime], _timeZoneRead);
    enable(kTimeZoneCombo, updateTime);
    enable(1276, updateTime);
    const bool userAction = _boxes[kUserActionOnly]->isChecked();
    enable(kCheckIds[kUserActionKeys], userAction);
    enable(kCheckIds[kUserActionMouse], userAction);
    const bool horn = _boxes[kOperateLocalHorn]->isChecked();
    enable(kWaveFileEdit, horn);
    enable(kSoundButton, horn);
}

void CAccessSheetMiscellaneous::OnSound()
{
    // No initial file: the dialog opens on its own folder.
    std::string chosen;
    // A false result leaves the current wave file as it is.
    if (!_services.choosers.ChooseWaveFile(this, std::string(), chosen))
        return;
    const QString path = QString::fromStdString(chosen);
    // Paths that differ only in case count as the same file, so the earlier spelling is kept.
    if (path.compare(_waveFilePath, Qt::CaseInsensitive) == 0)
        return;
    _waveFilePath = path;
    _waveFileEdit->setText(FileNameOf(path));
}

void CAccessSheetMiscellaneous::ShowSaveNotices()
{
    if (!_noticePending)
        return;
    // Cleared before the box opens, so each title change gives one notice, and a call made while
    // the box is open shows nothing.
    _noticePending = false;
    _services.messageBox.Show(QString::fromLatin1(kTitleRestartNotice).toStdU16String(), platform::kMbOk);
}

bool CAccessSheetMiscellaneous::Validate()
{
    // Without controls there is no input to check, and Save can work with the values from Load.
    if (!IsBuilt())
        return true;
    // All lengths are checked before anything is copied, so a rejected field leaves the checks,
    // numbers and title as they were. The first rejection ends the pass.
    for (std::size_t i = 0; i < kNumberCount; ++i) {
        if (!PageChannelEdits::CheckLength(_numberEdits[i], kMiscNumbers[i].maxLength, _services.messageBox))
            return false;
    }
    if (!PageChannelEdits::CheckLength(_titleEdit, kTitleMaxLength, _services.messageBox))
        return false;
    for (std::size_t i = 0; i < kCheckCount; ++i)
        _checks[i] = _boxes[i]->isChecked() ? 1 : 0;
    for (std::size_t i = 0; i < kNumberCount; ++i)
        _numbers[i] = _numberEdits[i]->text();
    _title = _titleEdit->text();
    return true;
}

void CAccessSheetMiscellaneous::Save(IProfileWriter& ini)
{
    if (!IsEditable())
        return;
    // Converted once, so that the profile and the settings receive identical strings.
    const std::string waveFile = _waveFilePath.toStdString();
    const std::string title = _title.toStdString();
    ini.WriteProfileInt("Settings", "TIMESYNC", _checks[kTimeSync]);
    ini.WriteProfileInt("Settings", "TIMEZSYNC", _checks[kTimeZoneSync]);
    ini.WriteProfileInt("Settings", "NOTIFYDATETIMECHANGE", _checks[kNotifyDateTimeChange]);
    ini.WriteProfileInt("Settings", "EXITONFKEY", _checks[kExitOnFKey]);
    ini.WriteProfileInt("Settings", "USEEXTRAICONBUTTON", _checks[kUseExtraIconButton]);
    ini.WriteProfileInt("Settings", "USEPASSWORDEXTRAICON", _checks[kUsePasswordExtraIcon]);
    ini.WriteProfileStringValue("Permissions", "WAVEFILE", waveFile);
    ini.WriteProfileInt("Permissions", "OPERATELOCALHORN", _checks[kOperateLocalHorn]);
    ini.WriteProfileInt("Settings", "USEKEYASSIGNALWAYS", _checks[kUseKeyAssignAlways]);
    ini.WriteProfileInt("Settings", "CHANGESYSTEMMENUFONT", _checks[kChangeSystemMenuFont]);
    ini.WriteProfileStringValue("Startup", "APPLICATIONTITLE", title);
    ini.WriteProfileInt("Settings", "USERACTIONZENTAVIALONLY", _checks[kUserActionOnly]);
    ini.WriteProfileInt("Settings", "USERACTIONCHECKKEYPRESSZENTAVIALONLY", _checks[kUserActionKeys]);
    ini.WriteProfileInt("Settings", "USERACTIONCHECKMOUSEMOVEZENTAVIALONLY", _checks[kUserActionMouse]);

    // Hands the options to the running program; the profile entries above hold them as well.
    _services.program.SetTimeSyncOptions(_checks[kTimeSync] != 0, _checks[kTimeZoneSync] != 0,
                                         _checks[kNotifyDateTimeChange] != 0);
    // The program's copies too, which a reconnection hands the client again.
    _settings.timeSync = _checks[kTimeSync];
    _settings.timeZoneSync = _checks[kTimeZoneSync];
    _settings.notifyDateTimeChange = _checks[kNotifyDateTimeChange];

    _settings.exitOnFKey = _checks[kExitOnFKey];
    _settings.waveFile = waveFile;
    _settings.operateLocalHorn = _checks[kOperateLocalHorn];
    _settings.useExtraIconButton = _checks[kUseExtraIconButton];
    _settings.usePasswordExtraIcon = _checks[kUsePasswordExtraIcon];
    _settings.useKeyAssignAlways = _checks[kUseKeyAssignAlways];
    // The font is applied only when the option really changed, and the setting is stored first, so
    // the new value is in place when ApplyMenuFont runs.
    if (_settings.changeSystemMenuFont != _checks[kChangeSystemMenuFont]) {
        _settings.changeSystemMenuFont = _checks[kChangeSystemMenuFont];
        _services.program.ApplyMenuFont();
    }
    _settings.userActionZentavialOnly = _checks[kUserActionOnly];
    _settings.userActionCheckKeyPressZentavialOnly = _checks[kUserActionKeys];
    _settings.userActionCheckMouseMoveZentavialOnly = _checks[kUserActionMouse];

    // Converts one number and writes the same value to the profile and, through the member
    // pointer, to the settings, so the two can't drift apart.
    const auto saveNumber = [&](std::size_t index) {
        const int32_t value = SheetControls::ToInt(_numbers[index]);
        ini.WriteProfileInt("Settings", kMiscNumbers[index].key, value);
        _settings.*kMiscNumbers[index].member = value;
    };
    // Shutdown channel, user interaction channel and application number; the three mimic numbers
    // follow at the end.
    for (std::size_t i = 0; i < 3; ++i)
        saveNumber(i);

    // Neither value is written unless Load read both, so a failed read can't replace the file's
    // settings with the defaults held here.
    if (_timeZoneRead) {
        CTimeZone timeZone(_services.timeZoneFolder, _services.timeZoneSystem, _services.timeZoneIo);
        timeZone.WriteUpdateTime(_checks[kUpdateTime]);
        timeZone.WriteStartupTzId(_startupTzId);
    }

    // Must be compared before the setting is overwritten, or a change would never be seen. The
    // message waits for ShowSaveNotices, so no box interrupts the saving that is still to come.
    if (title != _settings.applicationTitle) {
        _settings.applicationTitle = title;
        _noticePending = true;
    }

    for (std::size_t i = 3; i < kNumberCount; ++i)
        saveNumber(i);
}
