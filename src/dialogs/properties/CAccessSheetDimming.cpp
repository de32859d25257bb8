/*
 * Edits the colour offsets of the dimming schemes, with their flags, wave files and dimming
 * channel, and writes them back to the profile and the station settings. Load copies the stored
 * values into members, and BuildControls fills the controls from those members, so Load has to
 * come first. Sliders, focus checks and resets then change the records, while Save reads the
 * remaining controls once more before writing. The record arrays hold the primary set at 0 to 5
 * and the alternate set at 6 to 11; Shown picks the half on display. Save decides whether a
 * restart is needed, and ShowSaveNotices, called afterwards, tells the operator.
 */
#include "dialogs/properties/CAccessSheetDimming.h"

#include "app/station/StationSettings.h"
#include "dialogs/properties/IDimmingPageActions.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/ISheetChoosers.h"
#include "dialogs/properties/SheetControls.h"
#include "platform/IMessageBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

using namespace SheetControls;

constexpr const char* kDimmingSection = "Settings";

// One scheme's captions, control ids and INI keys. The table position is the row number used by
// the records, the use flags and the edit arrays, so a row moved here moves in all of them.
struct DimmingRow {
    const char* caption;
    int radio;
    int use;
    std::array<int, 3> edits;
    int backlight;
    const char* primaryKey;
    const char* alternateKey;
    const char* defaultKey;
    // Pointer to member, so Load and Save can loop over the use flags instead of naming each
    // settings field.
    int StationSettings::*useFlag;
};

// The order must match useKeys in Save, which is indexed by the same row number.
const std::array<DimmingRow, CAccessSheetDimming::kRowCount> kDimmingRows = {{
    {"Day:", 1044, 1134, {1062, 1063, 1064}, 1299, "DAYRGB", "EXTDAYRGB", "DEFDAYRGB", &StationSettings::useDayRgb},
    {"Twilight:",
     1043,
     1137,
     {1066, 1067, 1068},
     1300,
     "DAWNRGB",
     "EXTTWILIGHTRGB",
     "DEFDAWNRGB",
     &StationSettings::useDawnRgb},
    {"Dusk:",
     1041,
     1135,
     {1072, 1073, 1074},
     1301,
     "DUSKRGB",
     "EXTDUSKRGB",
     "DEFDUSKRGB",
     &StationSettings::useDuskRgb},
    {"Night:",
     1042,
     1136,
     {1069, 1070, 1071},
     1302,
     "NIGHTRGB",
     "EXTNIGHTRGB",
     "DEFNIGHTRGB",
     &StationSettings::useNightRgb},
    {"Dusk Inv.:",
     1045,
     1138,
     {1498, 1499, 1500},
     1303,
     "DUSKINVRGB",
     "EXTINVDUSKRGB",
     "DEFDUSKINVRGB",
     &StationSettings::useDuskInvRgb},
    {"Night Inv.:",
     1046,
     1139,
     {1501, 1502, 1503},
     1304,
     "NIGHTINVRGB",
     "EXTINVNIGHTRGB",
     "DEFNIGHTINVRGB",
     &StationSettings::useNightInvRgb},
}};

// Red, green and blue sliders.
constexpr std::array<int, 3> kSliderIds = {1065, 1076, 1075};

// Lets the loops treat a record as an array: 0 is red, 1 is green and any other number gives blue,
// so callers must stay within 0 to 2.
QString& RecordComponent(CAccessSheetDimming::ColorRecord& record, int component)
{
    return component == 0 ? record.red : component == 1 ? record.green : record.blue;
}

std::string WaveFileNameOf(const std::string& path)
{
    // Both separators count, and the last one wins: "C:\Sounds\off.wav" has it at position 9, so
    // the name is "off.wav". A path without a separator is returned whole.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameWavePath(const std::string& a, const std::string& b)
{
    // Whole paths are compared without regard to case, so picking the same file in other letter
    // case is no change.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// Keeps references to the settings, profile, actions, choosers and message box, so these must
// outlive the page.
CAccessSheetDimming::CAccessSheetDimming(const RequiredLevelTable& levels, StationSettings& settings,
                                         IProfileWriter& profile, IDimmingPageActions& actions,
                                         ISheetChoosers& choosers, platform::IMessageBox& messageBox, QWidget* parent)
    : CAccessSheetPage(QStringLiteral("Dimming"), kProtectedAction, levels, parent)
    , _settings(settings)
    , _profile(profile)
    , _actions(actions)
    , _choosers(choosers)
    , _messageBox(messageBox)
{}

bool CAccessSheetDimming::ReadRecord(IProfileWriter& profile, ColorRecord& record, std::string_view key)
{
    std::string text;
    // On a failed read the record stays untouched and the caller learns of it, which lets Load
    // tell an unreadable key from an empty one.
    if (!profile.GetProfileStringDefault(kDimmingSection, key, "").Into(text))
        return false;
    const QString value = QString::fromStdString(text);
    if (value.isEmpty())
        return true;
    // Cuts the text at its first three commas. "10,-5,0,1" gives red "10", green "-5" and blue
    // "0", with start moving from 0 to 3, 6 and 8.
    qsizetype start = 0;
    for (int component = 0; component < 3; ++component) {
        const qsizetype comma = value.indexOf(u',', start);
        if (comma < 0) {
            // With too few commas the rest goes to this component, and start at the end of the
            // text leaves the later ones empty: "10" gives red "10" and blank green and blue.
            RecordComponent(record, component) = value.mid(start);
            start = value.size();
        } else {
            RecordComponent(record, component) = value.mid(start, comma - start);
            start = comma + 1;
        }
    }
    // Whatever follows the third comma is the backlight flag, the "1" in the example above.
    record.backlightOff = ToInt(value.mid(start));
    return true;
}

void CAccessSheetDimming::Load()
{
    // Runs through both sets in one loop. Index 8 is row 8 % 6 = 2 of the alternate set, so it is
    // read from EXTDUSKRGB.
    for (int index = 0; index < 2 * kRowCount; ++index) {
        const DimmingRow& row = kDimmingRows[index % kRowCount];
        ColorRecord& record = _records[static_cast<std::size_t>(index)];
        const bool read = ReadRecord(_profile, record, index < kRowCount ? row.primaryKey : row.alternateKey);
        // A copy is kept for a failed read, so that Save can see whether the operator has changed
        // the record since.
        _unread[static_cast<std::size_t>(index)] = read ? std::nullopt : std::optional<ColorRecord>(record);
    }
    const StationSettings& s = _settings;
    _changeSysColors = s.changeSysColors;
    for (int row = 0; row < kRowCount; ++row)
        _useFlags[static_cast<std::size_t>(row)] = s.*kDimmingRows[row].useFlag;
    _changeDimmingMultipleClient = s.changeDimmingIniMultipleClient;
    _defaultColorSchema = s.defaultColorSchema;
    // Stays at the loaded value while the check box changes _defaultColorSchema; Save compares the
    // two to see if a restart is needed.
    _loadedColorSchema = s.defaultColorSchema;
    _useMimicColorTable = s.useMimicColorTableDimming;
    _waveOff = s.waveFileBacklightOff;
    _waveOn = s.waveFileBacklightOn;
    _channel = QString::number(s.dimmingChannel);
    // Schema 0 means the alternate set. The set on display is fixed here and does not follow the
    // check box while the page is open.
    _shownAlternate = _defaultColorSchema == 0;
    // Baseline for CheckRange, which falls back to it, and for the restart test in Save.
    _accepted = _records;
    _acceptedChannel = _channel;
}

void CAccessSheetDimming::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    auto* colors = new QGroupBox(QStringLiteral("Colors"), this);
    auto* grid = new QGridLayout(colors);
    layout->addWidget(colors);
    const QStringList headings = {QString(),
                                  QString(),
                                  QStringLiteral("Red"),
                                  QStringLiteral("Green"),
                                  QStringLiteral("Blue"),
                                  QStringLiteral("Backlight Off")};
    for (int column = 0; column < headings.size(); ++column)
        grid->addWidget(new QLabel(headings[column], colors), 0, column);
    // Allows an optional sign and digits, and also an empty text or a lone sign. The limits
    // themselves are checked when the edit loses focus.
    const auto* colorValidator
        = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*")), this);
    for (int row = 0; row < kRowCount; ++row) {
        const DimmingRow& spec = kDimmingRows[row];
        QRadioButton* radio = Radio(colors, spec.radio, QString());
        radio->setChecked(row == 0);
        grid->addWidget(radio, row + 1, 0);
        connect(radio, &QRadioButton::clicked, this, [this, row] { SelectRow(row); });
        QCheckBox* use = Check(colors, spec.use, QString::fromUtf8(spec.caption), _useFlags[row]);
        grid->addWidget(use, row + 1, 1);
        connect(use, &QCheckBox::toggled, this, [this, row](bool on) { _useFlags[row] = on ? 1 : 0; });
        for (int component = 0; component < 3; ++component) {
            // The text is set in the constructor, before textChanged is connected. Otherwise
            // SelectRow would run here and look for radio buttons of rows not yet built.
            auto* edit = new QLineEdit(RecordComponent(Shown(row), component), colors);
            edit->setObjectName(ControlName(spec.edits[component]));
            edit->setMaxLength(kColorLength);
            edit->setValidator(colorValidator);
            // Focus loss reaches eventFilter through this, where the value is checked.
            edit->installEventFilter(this);
            grid->addWidget(edit, row + 1, 2 + component);
            _colorEdits[row][component] = edit;
            // Typing in a row selects it, so the sliders then act on that row. For the row already
            // selected, its sliders are set again from the record.
            connect(edit, &QLineEdit::textChanged, this, [this, row] {
                if (row == _selectedRow)
                    SelectRow(row);
            });
        }
        QCheckBox* backlight = Check(colors, spec.backlight, QString::fromUtf8(spec.caption), Shown(row).backlightOff);
        grid->addWidget(backlight, row + 1, 5);
    }
    // The rows stay under their headings when the page is taller than they are.
    grid->setRowStretch(kRowCount + 1, 1);

    auto* brightness = new QGroupBox(QStringLiteral("Brightness"), this);
    auto* sliders = new QHBoxLayout(brightness);
    layout->addWidget(brightness);
    for (int component = 0; component < 3; ++component) {
        auto* slider = new QSlider(Qt::Vertical, brightness);
        slider->setObjectName(ControlName(kSliderIds[component]));
        slider->setRange(kColorLow, kColorHigh);
        sliders->addWidget(slider);
        _sliders[component] = slider;
        connect(slider, &QSlider::valueChanged, this,
                [this, component](int position) { OnSlider(component, position); });
    }

    auto* side = new QVBoxLayout;
    layout->addLayout(side);
    auto* reset = new QPushButton(QStringLiteral("&Reset to Default"), this);
    reset->setObjectName(ControlName(1132));
    // The defaults exist for the primary set only.
    reset->setEnabled(!_shownAlternate);
    connect(reset, &QPushButton::clicked, this, [this] { ResetToDefaults(); });
    side->addWidget(reset);
    QCheckBox* sysColors = Check(this, 1131, QStringLiteral("Change system colors"), _changeSysColors);
    connect(sysColors, &QCheckBox::toggled, this, [this](bool on) { _changeSysColors = on ? 1 : 0; });
    side->addWidget(sysColors);
    // Checked means schema 0, unchecked 1. The clicked signal reports the operator's action, not a
    // state set by code.
    QCheckBox* alternate = Check(this, 1133, QStringLiteral("Use alternate color scheme"), _loadedColorSchema == 0);
    connect(alternate, &QCheckBox::clicked, this, [this](bool on) { _defaultColorSchema = on ? 0 : 1; });
    side->addWidget(alternate);
    // This box and the mimic table box have no handler; ReadOnClose reads them when the page is
    // saved.
    QCheckBox* otherClient
        = Check(this, 1316, QStringLiteral("Change Dimming on Other Client"), _changeDimmingMultipleClient);
    otherClient->setEnabled(_actions.IsScreenInstance());
    side->addWidget(otherClient);
    side->addWidget(Check(this, 1288, QStringLiteral("Use Mimic Color Table Dimming"), _useMimicColorTable));
    side->addWidget(Label(this, 1287, QStringLiteral("Dimming Channel:")));
    _channelEdit = DigitsEdit(this, 1077, _channel, kChannelLength);
    _channelEdit->installEventFilter(this);
    side->addWidget(_channelEdit);

    auto* sound = new QGroupBox(QStringLiteral("Backlight Sound"), this);
    auto* soundGrid = new QGridLayout(sound);
    side->addWidget(sound);
    // Builds one button with its read-only file name. The full path stays in _waveOff or _waveOn,
    // since the edit shows just the name. The off flag is captured by value because the click
    // comes long after this call.
    const auto waveRow
        = [&](int buttonId, int editId, const QString& caption, const std::string& path, int line, bool off) {
              auto* button = new QPushButton(caption, sound);
              button->setObjectName(ControlName(buttonId));
              auto* name = new QLineEdit(QString::fromStdString(WaveFileNameOf(path)), sound);
              name->setObjectName(ControlName(editId));
              name->setReadOnly(true);
              soundGrid->addWidget(button, line, 0);
              soundGrid->addWidget(name, line, 1);
              connect(button, &QPushButton::clicked, this, [this, off] { ChooseWave(off); });
          };
    waveRow(1297, 1295, QStringLiteral("Off"), _waveOff, 0, true);
    waveRow(1298, 1296, QStringLiteral("On"), _waveOn, 1, false);
    side->addStretch(1);

    // Row 0 has its radio button checked above and is the initial _selectedRow, so the sliders
    // start with its values.
    SetSliders(Shown(0));
}

void CAccessSheetDimming::SetSliders(const ColorRecord& record)
{
    for (int component = 0; component < 3; ++component) {
        // Without the blocker, setValue would call OnSlider, which would write the slider position
        // back into the selected record as new text.
        const QSignalBlocker quiet(_sliders[component]);
        // The cast is needed because RecordComponent takes a non-const reference; the record is
        // only read here.
        _sliders[component]->setValue(ToInt(RecordComponent(const_cast<ColorRecord&>(record), component)));
    }
}

void CAccessSheetDimming::SelectRow(int row)
{
    // Set before the sliders move, since OnSlider writes to the row named here.
    _selectedRow = row;
    for (int other = 0; other < kRowCount; ++other) {
        auto* radio = static_cast<QRadioButton*>(Find(this, kDimmingRows[other].radio));
        // setChecked does not emit clicked, so this does not call SelectRow again.
        radio->setChecked(other == row);
    }
    SetSliders(Shown(row));
}

void CAccessSheetDimming::ShowColorEdits()
{
    for (int row = 0; row < kRowCount; ++row) {
        for (int component = 0; component < 3; ++component) {
            QLineEdit* edit = _colorEdits[row][component];
            // Blocked because textChanged would otherwise select each row in turn whose text
            // changes, taking the selection away from the row being edited.
            const QSignalBlocker quiet(edit);
            edit->setText(RecordComponent(Shown(row), component));
        }
    }
}

void CAccessSheetDimming::OnSlider(int component, int position)
{
    // The record is changed first, as ShowColorEdits then copies the records into the edits.
    RecordComponent(Shown(_selectedRow), component) = QString::number(position);
    ShowColorEdits();
}

// Takes the edit's text into text when it lies within low and high, both included, and makes it
// the new accepted value. A refused value is replaced by the last accepted one in both the record
// and the edit.
bool CAccessSheetDimming::CheckRange(QString& text, QString& accepted, QLineEdit* edit, int32_t low, int32_t high)
{
    text = edit->text();
    // An unchanged text passes without a range check, so a value loaded out of range causes no
    // message until it is edited.
    if (text == accepted)
        return true;
    const int32_t value = ToInt(text);
    if (value < low || value > high) {
        // The old value is back before the message appears, so a further focus loss finds equal
        // texts and does not ask again.
        text = accepted;
        {
            const QSignalBlocker quiet(edit);
            edit->setText(accepted);
        }
        _messageBox.Show(u"Value should be between " + QString::number(low).toStdU16String() + u" and "
                             + QString::number(high).toStdU16String() + u".",
                         platform::kMbOk);
        // Runs from the event loop, after the current focus change has finished; setting the focus
        // inside the focus-out event could be undone by it. With edit as context, the call is
        // dropped if the edit is destroyed first.
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
        return false;
    }
    accepted = text;
    // The low limit tells the two uses apart: colours start at -100 and mark a restart, the
    // channel starts at 0 and does not.
    if (low != 0)
        _restart = true;
    return true;
}

bool CAccessSheetDimming::eventFilter(QObject* watched, QEvent* event)
{
    // The check comes when focus leaves, not at each key, because half-typed texts such as "-" are
    // legitimate.
    if (event->type() == QEvent::FocusOut) {
        if (watched == _channelEdit) {
            CheckRange(_channel, _acceptedChannel, _channelEdit, kChannelLow, kChannelHigh);
        } else {
            for (int row = 0; row < kRowCount; ++row) {
                for (int component = 0; component < 3; ++component) {
                    if (watched == _colorEdits[row][component]) {
                        CheckRange(RecordComponent(Shown(row), component),
                                   RecordComponent(ShownAccepted(row), component), _colorEdits[row][component],
                                   kColorLow, kColorHigh);
                    }
                }
            }
        }
    }
    // The event is passed on even after a refused value, so the edit still handles its own focus
    // loss.
    return CAccessSheetPage::eventFilter(watched, event);
}

void CAccessSheetDimming::ResetToDefaults()
{
    // Fills the primary records, 0 to 5, which is why the button is disabled while the alternate
    // set is shown. A default that is empty or cannot be read leaves its record as it was.
    for (int row = 0; row < kRowCount; ++row)
        ReadRecord(_profile, _records[static_cast<std::size_t>(row)], kDimmingRows[row].defaultKey);
    // Before the controls exist, the records alone are changed, and BuildControls shows them
    // later.
    if (!IsBuilt())
        return;
    SetSliders(_records[static_cast<std::size_t>(_selectedRow)]);
    ShowColorEdits();
}

void CAccessSheetDimming::ChooseWave(bool off)
{
    // A reference, so the assignment below updates the member that Save writes.
    std::string& path = off ? _waveOff : _waveOn;
    std::string chosen;
    // A cancelled choice or the same path leaves everything as it was.
    if (!_choosers.ChooseWaveFile(this, path, chosen) || SameWavePath(chosen, path))
        return;
    path = chosen;
    if (auto* name = static_cast<QLineEdit*>(Find(this, off ? 1295 : 1296)))
        name->setText(QString::fromStdString(WaveFileNameOf(path)));
}

// Collects what has no handler of its own, and takes the edit texts again, so that Save works from
// the members alone. It needs the controls, so Save calls it just for a built page.
void CAccessSheetDimming::ReadOnClose()
{
    for (int row = 0; row < kRowCount; ++row) {
        Shown(row).backlightOff = IsChecked(this, kDimmingRows[row].backlight) ? 1 : 0;
        for (int component = 0; component < 3; ++component)
            RecordComponent(Shown(row), component) = _colorEdits[row][component]->text();
    }
    _changeDimmingMultipleClient = IsChecked(this, 1316) ? 1 : 0;
    _useMimicColorTable = IsChecked(this, 1288) ? 1 : 0;
    _channel = _channelEdit->text();
}

void CAccessSheetDimming::Save(IProfileWriter& ini)
{
    // A page that was never built has no controls to read; the loaded values are then written
    // back.
    if (IsBuilt())
        ReadOnClose();
    for (int index = 0; index < 2 * kRowCount; ++index) {
        const ColorRecord& record = _records[static_cast<std::size_t>(index)];
        // Catches changes that did not pass through CheckRange, such as a backlight box or a
        // reset. Texts accepted there are already in _accepted, but have set _restart themselves.
        if (!(record == _accepted[static_cast<std::size_t>(index)]))
            _restart = true;
        // ",,,0" stands for a key missing or empty, not for one not read.
        const std::optional<ColorRecord>& unread = _unread[static_cast<std::size_t>(index)];
        if (unread && record == *unread)
            continue;
        const DimmingRow& row = kDimmingRows[index % kRowCount];
        // The arg call with several texts replaces all markers in one pass, so a text is not
        // searched for markers itself.
        const QString value = QStringLiteral("%1,%2,%3,%4")
                                  .arg(record.red, record.green, record.blue, QString::number(record.backlightOff));
        ini.WriteProfileStringValue(kDimmingSection, index < kRowCount ? row.primaryKey : row.alternateKey,
                                    value.toStdString());
    }
    StationSettings& s = _settings;
    ini.WriteProfileStringValue("Permissions", "WAVEFILEBACKLIGHTOFF", _waveOff);
    s.waveFileBacklightOff = _waveOff;
    ini.WriteProfileStringValue("Permissions", "WAVEFILEBACKLIGHTON", _waveOn);
    s.waveFileBacklightOn = _waveOn;
    const char* useKeys[kRowCount]
        = {"USEDAYRGB", "USEDAWNRGB", "USEDUSKRGB", "USENIGHTRGB", "USEDUSKINVRGB", "USENIGHTINVRGB"};
    for (int row = 0; row < kRowCount; ++row) {
        // Each value goes both to the INI and to the running settings, so the two agree after
        // saving.
        ini.WriteProfileInt(kDimmingSection, useKeys[row], _useFlags[static_cast<std::size_t>(row)]);
        s.*kDimmingRows[row].useFlag = _useFlags[static_cast<std::size_t>(row)];
    }
    ini.WriteProfileInt(kDimmingSection, "CHANGESYSCOLORS", _changeSysColors);
    s.changeSysColors = _changeSysColors;
    ini.WriteProfileInt(kDimmingSection, "DEFAULTCOLORSCHEMA", _defaultColorSchema);
    if (_defaultColorSchema != _loadedColorSchema)
        _restart = true;
    s.defaultColorSchema = _defaultColorSchema;
    ini.WriteProfileInt(kDimmingSection, "CHANGEDIMMINGINIMULTIPLECLIENT", _changeDimmingMultipleClient);
    s.changeDimmingIniMultipleClient = _changeDimmingMultipleClient;
    ini.WriteProfileInt(kDimmingSection, "USEMIMICCOLORTABLEDIMMING", _useMimicColorTable);
    // Compared before the settings field is overwritten, so the table is loaded or cleared when
    // the choice changes and not at every save.
    if (_useMimicColorTable != s.useMimicColorTableDimming) {
        s.useMimicColorTableDimming = _useMimicColorTable;
        if (_useMimicColorTable != 0)
            _actions.LoadColorTable();
        else
            _actions.ClearColorTable();
    }
    const int32_t channel = ToInt(_channel);
    ini.WriteProfileInt(kDimmingSection, "DIMMINGCHANNEL", channel);
    s.dimmingChannel = channel;
    // The message is left to ShowSaveNotices, so no box interrupts the writing.
    _noticePending = _restart;
}

void CAccessSheetDimming::ShowSaveNotices()
{
    if (!_noticePending)
        return;
    // Cleared before the box opens, so a second call shows nothing until another Save asks for it.
    _noticePending = false;
    _messageBox.Show(kRestartNotice, platform::kMbOk);
}
