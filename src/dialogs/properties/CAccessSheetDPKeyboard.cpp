/*
 * Edits the desk keyboard's channels, button rows and axis calibration in a working copy, _copy.
 * Load fills the copy, AddEdit ties most edits to one number in it, and Fill sets the edits' text,
 * which writes the copy again through those ties. The Do Calibrate box starts a timer; Start then
 * collects each axis's lowest and highest raw value, and the page's own Save button takes the
 * middle positions. Save(ini) hands the copy to settings, INI and plugin, the calibration only
 * after that button was used. Channels that could not be read, as _channelsRead tells, are not
 * written.
 */
#include "dialogs/properties/CAccessSheetDPKeyboard.h"

#include "app/station/StationSettings.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/PageChannelEdits.h"
#include "dialogs/properties/SheetControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

using ChannelSet = DpKeyboardPlugin::ChannelSet;

// A channel key of the page with its edit and label.
struct DeskChannelRow {
    const char* key;
    int32_t editId;
    int32_t labelId;
    const char* caption;
};

// In the order of the saved keys.
constexpr DeskChannelRow kDeskChannels[] = {
    {"X-AXIS_CHANNEL", 1375, 1368, "X-Axis Channel:"},
    {"Y-AXIS_CHANNEL", 1374, 1369, "Y-Axis Channel:"},
    {"Z-AXIS_CHANNEL", 1373, 1370, "Z-Axis Channel:"},
    {"DIAGNOSTIC_CHANNEL", 1372, 1371, "Diagnostic Channel:"},
    {"DIMMING_CHANNEL", 1420, 1419, "Dimming Channel:"},
    {"BUZZER_CHANNEL", 1424, 1423, "Buzzer Channel:"},
    {"LIFECHECK_CHANNEL", 1476, 1475, "Life Check Channel:"},
    {"HW_INPUT1_CHANNEL", 1426, 1425, "Digital Input 1 Channel:"},
    {"HW_INPUT2_CHANNEL", 1428, 1427, "Digital Input 2 Channel:"},
    {"HW_INPUT3_CHANNEL", 1430, 1429, "Digital Input 3 Channel:"},
    {"HW_OUTPUT1_CHANNEL", 1432, 1431, "Digital Output 1 Channel:"},
    {"HW_OUTPUT2_CHANNEL", 1434, 1433, "Digital Output 2 Channel:"},
};
constexpr std::size_t kDeskChannelCount = std::size(kDeskChannels);

struct DeskButtonRow {
    int32_t labelId;
    const char* caption;
};

// The order is that of kButtonEdits, kSetValueEdits and the BUTTON_ keys. The first kLedRows rows
// also have an LED edit, so moving a row to the other half changes whether it has one.
constexpr DeskButtonRow kDeskButtonRows[CAccessSheetDPKeyboard::kButtonRows] = {
    {1388, "Man Joy Channel:"},     {1455, "Auto Joy Channel:"},   {1389, "Auto Hdg Channel:"},
    {1390, "Auto Pos Channel:"},    {1391, "Ctrl Channel:"},       {1392, "Man Surge Channel:"},
    {1393, "Man Sway Channel:"},    {1394, "Cancel Channel:"},     {1395, "Set Hdg Channel:"},
    {1396, "Set Pos Channel:"},     {1397, "Arrow - Channel:"},    {1398, "Arrow + Channel:"},
    {1399, "Arrow Up Channel:"},    {1401, "Arrow Down Channel:"}, {1403, "Arrow Left Channel:"},
    {1405, "Arrow Right Channel:"}, {1407, "Hold Channel:"},
};

// Two keys an axis, in the layout of _copy.calibration: index 2 * axis is the minimum, 2 * axis +
// 1 the maximum. For axis 1 these are 2 and 3, CALIBRATE_Y1 and CALIBRATE_Y2.
constexpr const char* kCalibrationKeys[]
    = {"CALIBRATE_X1", "CALIBRATE_X2", "CALIBRATE_Y1", "CALIBRATE_Y2", "CALIBRATE_Z1", "CALIBRATE_Z2"};
constexpr const char* kNullPositionKeys[] = {"NULL_POSITION_X", "NULL_POSITION_Y", "NULL_POSITION_Z"};

// The channel set's values in the order of kDeskChannels.
std::array<int32_t*, kDeskChannelCount> DeskChannelValues(ChannelSet& set)
{
    // Pointers into the given set, so they hold only while that set lives. BuildControls passes
    // the member _copy.channels because its edits keep the pointers; Save and Fill use them at
    // once. The first three entries must stay the axes, which BuildControls picks out by index.
    return {&set.xAxis,     &set.yAxis,       &set.zAxis,       &set.diagnostic,  &set.dimming,      &set.buzzer,
            &set.lifeCheck, &set.hwInputs[0], &set.hwInputs[1], &set.hwInputs[2], &set.hwOutputs[0], &set.hwOutputs[1]};
}

// The set as the station INI held it; a set no read gave (the INI could not
// be read at start-up) is read again, and stays unreadable when that fails.
IniValue<ChannelSet> ApplicationChannels(DpKeyboardPlugin* plugin)
{
    if (plugin == nullptr)
        return IniValue<ChannelSet>::Unreadable();
    if (!plugin->ChannelsRead().Read())
        plugin->ReadDpKeyboardSection(0);
    return plugin->ChannelsRead();
}

} // namespace

CAccessSheetDPKeyboard::CAccessSheetDPKeyboard(const RequiredLevelTable& levels, StationSettings& settings,
                                               DpKeyboardPlugin* plugin, QWidget* parent)
    : CAccessSheetPage(QStringLiteral("DP Keyboard Configuration"), kProtectedAction, levels, parent)
    , _settings(settings)
    , _plugin(plugin)
{}

// Gives Save its values even when the page is not shown, as then there are no edits to fill the
// copy.
void CAccessSheetDPKeyboard::Load()
{
    _copy.use = _settings.useDpKeyboard;
    _channelsRead = ApplicationChannels(_plugin).Into(_copy.channels);
    for (std::size_t i = 0; i < _copy.calibration.size(); ++i)
        _copy.calibration[i] = _settings.dpKeyboardCalibration.at(i);
    for (std::size_t i = 0; i < _copy.nullPosition.size(); ++i)
        _copy.nullPosition[i] = _settings.dpKeyboardNullPosition.at(i);
    _copy.deadBand = _settings.dpKeyboardDeadBand;
    _useChecked = _copy.use != 0 ? 1 : 0;
}

// Makes a digits edit that writes its number to value at each text change, whether typed or set by
// code. The edit keeps the bare pointer, so value must live as long as the edit; the callers pass
// members of _copy, or null for an edit that only shows a number.
QLineEdit* CAccessSheetDPKeyboard::AddEdit(QWidget* parent, int32_t id, int32_t* value)
{
    QLineEdit* edit = PageChannelEdits::MakeDigitsEdit(parent, id);
    // Room for a whole channel number, however tight the grid.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    if (value != nullptr) {
        connect(edit, &QLineEdit::textChanged, this,
                [value](const QString& text) { *value = SheetControls::ToInt(text); });
    }
    return edit;
}

void CAccessSheetDPKeyboard::BuildControls()
{
    using namespace PageChannelEdits;
    auto* layout = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    auto* grid = new QGridLayout(left);
    _use = SheetControls::Check(left, kUseCheck, QStringLiteral("Use DP Keyboard"), 0);
    grid->addWidget(_use, 0, 0, 1, 2);

    const auto values = DeskChannelValues(_copy.channels);
    for (std::size_t i = 0; i < kDeskChannelCount; ++i) {
        const int row = static_cast<int>(i) + 1;
        QLabel* label
            = SheetControls::Label(left, kDeskChannels[i].labelId, QString::fromLatin1(kDeskChannels[i].caption));
        QLineEdit* edit = AddEdit(left, kDeskChannels[i].editId, values[i]);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        // The axis rows stay in sight while calibrating; the labels and edits of the other rows go
        // into _otherChannels, which OnDoCalibrate hides.
        if (i < _axisEdits.size()) {
            _axisEdits[i] = edit;
        } else {
            _otherChannels.push_back(label);
            _otherChannels.push_back(edit);
            _otherChannelEdits.push_back(edit);
        }
    }
    // Row 0 holds the use box and rows 1 to 12 the channels, so the calibrate box gets row 13, the
    // calibration grid row 14 and the stretch row 15.
    int row = static_cast<int>(kDeskChannelCount) + 1;
    _doCalibrate = SheetControls::Check(left, kDoCalibrate, QStringLiteral("Do Calibrate"), 0);
    grid->addWidget(_doCalibrate, row++, 0, 1, 2);

    // The calibration part, beside the axis edits.
    const auto addCalibration = [this](QWidget* control) {
        _calibrationControls.push_back(control);
        return control;
    };
    auto* calibration = new QGridLayout;
    _start = MakeButton(left, kStartButton, QStringLiteral("Start"));
    auto* saveMids = MakeButton(left, kSaveButton, QStringLiteral("Save"));
    calibration->addWidget(addCalibration(_start), 0, 0);
    calibration->addWidget(addCalibration(saveMids), 0, 1);
    calibration->addWidget(addCalibration(SheetControls::Label(left, 1462, QStringLiteral("Min."))), 1, 0);
    calibration->addWidget(addCalibration(SheetControls::Label(left, 1463, QStringLiteral("Max."))), 1, 1);
    calibration->addWidget(addCalibration(SheetControls::Label(left, 1474, QStringLiteral("Mid."))), 1, 2);
    calibration->addWidget(addCalibration(SheetControls::Label(left, 1467, QStringLiteral("Value"))), 1, 3);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const int axisRow = static_cast<int>(axis) + 2;
        _minMaxEdits[2 * axis] = AddEdit(left, kMinMaxEdits[2 * axis], &_copy.calibration[2 * axis]);
        _minMaxEdits[2 * axis + 1] = AddEdit(left, kMinMaxEdits[2 * axis + 1], &_copy.calibration[2 * axis + 1]);
        _midEdits[axis] = AddEdit(left, kMidEdits[axis], &_copy.nullPosition[axis]);
        _valueEdits[axis] = AddEdit(left, kValueEdits[axis], nullptr);
        QLineEdit* shown[] = {_minMaxEdits[2 * axis], _minMaxEdits[2 * axis + 1], _midEdits[axis], _valueEdits[axis]};
        for (int column = 0; column < 4; ++column) {
            shown[column]->setReadOnly(true);
            calibration->addWidget(addCalibration(shown[column]), axisRow, column);
        }
    }
    calibration->addWidget(addCalibration(SheetControls::Label(left, 1472, QStringLiteral("Dead Band (%):"))), 5, 0, 1,
                           2);
    _deadBand = AddEdit(left, kDeadBandEdit, &_copy.deadBand);
    calibration->addWidget(addCalibration(_deadBand), 5, 2);
    grid->addLayout(calibration, row, 0, 1, 2);
    // The rows stay together, and under their headings, on a taller page.
    grid->setRowStretch(row + 1, 1);
    layout->addWidget(left);

    _buttons = new QGroupBox(QStringLiteral("Buttons"), this);
    _buttons->setObjectName(SheetControls::ControlName(1461));
    auto* buttonGrid = new QGridLayout(_buttons);
    // Rows with an LED on the left, the others on the right, each half
    // under its own headers.
    buttonGrid->addWidget(SheetControls::Label(_buttons, 1440, QStringLiteral("SP")), 0, 2);
    buttonGrid->addWidget(SheetControls::Label(_buttons, 1421, QStringLiteral("LED")), 0, 3);
    buttonGrid->addWidget(SheetControls::Label(_buttons, 1446, QStringLiteral("SP")), 0, 6);
    buttonGrid->addWidget(SheetControls::Label(_buttons, 1422, QStringLiteral("LED")), 0, 7);
    for (std::size_t i = 0; i < kButtonRows; ++i) {
        const bool withLed = i < kLedRows;
        const int buttonRow = static_cast<int>(withLed ? i : i - kLedRows) + 1;
        const int column = withLed ? 0 : 4;
        buttonGrid->addWidget(
            SheetControls::Label(_buttons, kDeskButtonRows[i].labelId, QString::fromLatin1(kDeskButtonRows[i].caption)),
            buttonRow, column);
        QLineEdit* channel = AddEdit(_buttons, kButtonEdits[i], &_copy.channels.buttons[i]);
        QLineEdit* setValue = AddEdit(_buttons, kSetValueEdits[i], &_copy.channels.buttonSetValues[i]);
        buttonGrid->addWidget(channel, buttonRow, column + 1);
        buttonGrid->addWidget(setValue, buttonRow, column + 2);
        _buttonPartEdits.push_back(channel);
        _buttonPartEdits.push_back(setValue);
        if (withLed) {
            QLineEdit* led = AddEdit(_buttons, kLedEdits[i], &_copy.channels.buttonLeds[i]);
            buttonGrid->addWidget(led, buttonRow, column + 3);
            _buttonPartEdits.push_back(led);
        }
    }
    buttonGrid->setRowStretch(static_cast<int>(std::max(kLedRows, kButtonRows - kLedRows)) + 1, 1);
    layout->addWidget(_buttons);

    // clicked is not sent for setChecked, so Fill has to set _useChecked itself and BuildControls
    // calls ApplyUseRule after it.
    connect(_use, &QCheckBox::clicked, this, [this](bool checked) {
        _useChecked = checked ? 1 : 0;
        ApplyUseRule();
    });
    connect(_doCalibrate, &QCheckBox::clicked, this, [this] { OnDoCalibrate(); });
    connect(_start, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(saveMids, &QPushButton::clicked, this, [this] { OnSaveMids(); });

    // After the controls and their connections, since Fill looks the edits up by name and relies
    // on their text signals to refresh _copy.
    Fill();
    ApplyUseRule();
}

void CAccessSheetDPKeyboard::Fill()
{
    using PageChannelEdits::FromInt;
    _use->setChecked(_settings.useDpKeyboard != 0);
    _useChecked = _use->isChecked() ? 1 : 0;
    // Channels not read stay blank, not 0.
    ChannelSet application;
    // The local set is only a source: each setText below passes its number on to _copy.channels.
    if (ApplicationChannels(_plugin).Into(application)) {
        const auto values = DeskChannelValues(application);
        const auto editOf = [this](int32_t id) { return findChild<QLineEdit*>(SheetControls::ControlName(id)); };
        for (std::size_t i = 0; i < kDeskChannelCount; ++i)
            editOf(kDeskChannels[i].editId)->setText(FromInt(*values[i]));
        for (std::size_t i = 0; i < kButtonRows; ++i) {
            editOf(kButtonEdits[i])->setText(FromInt(application.buttons[i]));
            editOf(kSetValueEdits[i])->setText(FromInt(application.buttonSetValues[i]));
        }
        for (std::size_t i = 0; i < kLedRows; ++i)
            editOf(kLedEdits[i])->setText(FromInt(application.buttonLeds[i]));
    }
    for (std::size_t i = 0; i < _minMaxEdits.size(); ++i)
        _minMaxEdits[i]->setText(FromInt(_settings.dpKeyboardCalibration.at(i)));
    for (std::size_t i = 0; i < _midEdits.size(); ++i)
        _midEdits[i]->setText(FromInt(_settings.dpKeyboardNullPosition.at(i)));
    _deadBand->setText(FromInt(_settings.dpKeyboardDeadBand));
}

void CAccessSheetDPKeyboard::ApplyUseRule()
{
    const bool enabled = _use->isChecked();
    // The channel edits need both the box and a set that was read; otherwise a number typed into
    // blank edits would go into a set that Save does not write.
    const bool channels = enabled && _channelsRead;
    for (QLineEdit* edit : _axisEdits)
        edit->setEnabled(channels);
    for (QLineEdit* edit : _otherChannelEdits)
        edit->setEnabled(channels);
    for (QLineEdit* edit : _buttonPartEdits)
        edit->setEnabled(channels);
    _doCalibrate->setEnabled(enabled);
}

void CAccessSheetDPKeyboard::showEvent(QShowEvent* event)
{
    // The base fills on the first show and disables without the rights; the
    // calibration part is hidden on every show.
    CAccessSheetPage::showEvent(event);
    // Must follow the base call: before the first show builds the page the list is empty and
    // nothing would be hidden.
    HideCalibrationControls();
}

void CAccessSheetDPKeyboard::HideCalibrationControls()
{
    for (QWidget* control : _calibrationControls)
        control->hide();
}

// Switches the page between its channel view and its calibration view. The use box is locked
// meanwhile, since unticking it would disable the calibrate box, and with it the way back.
void CAccessSheetDPKeyboard::OnDoCalibrate()
{
    const bool calibrating = _doCalibrate->isChecked();
    for (QLineEdit* edit : _axisEdits)
        edit->setEnabled(!calibrating);
    _use->setEnabled(!calibrating);
    for (QWidget* control : _calibrationControls)
        control->setVisible(calibrating);
    for (QWidget* control : _otherChannels)
        control->setVisible(!calibrating);
    _buttons->setVisible(!calibrating);
    // Made by the first click and left running by later ones, unticking included, so the shown
    // values stay current and the check in OnSaveMids still passes. As a child of the page it is
    // deleted with it.
    if (_timer == nullptr) {
        _timer = new QTimer(this);
        connect(_timer, &QTimer::timeout, this, [this] { OnCalibrationTimer(); });
        _timer->start(kCalibrationTimerMs);
    }
}

bool CAccessSheetDPKeyboard::IsCalibrationTimerRunning() const { return _timer != nullptr && _timer->isActive(); }

// Without a plugin the values stay as the caller set them, which OnSaveMids relies on. Axis 0
// reads input kFirstAxisInput, axis 2 kFirstAxisInput + 2.
void CAccessSheetDPKeyboard::ReadAxes(std::array<int32_t, 3>& values)
{
    if (_plugin == nullptr)
        return;
    for (std::size_t axis = 0; axis < values.size(); ++axis)
        _plugin->DpKeyboardGetInput(kFirstAxisInput + static_cast<int32_t>(axis), values[axis]);
}

void CAccessSheetDPKeyboard::OnCalibrationTimer()
{
    if (!IsBuilt())
        return;
    ReadAxes(_raw);
    for (std::size_t axis = 0; axis < _raw.size(); ++axis)
        _valueEdits[axis]->setText(PageChannelEdits::FromInt(_raw[axis]));
    if (!_calibrationStarted)
        return;
    // Widens each axis's range tick by tick: readings 500, 480 and 530 give limits 500/500, then
    // 480/500, then 480/530. minimum and maximum refer into _copy, where Save finds them.
    for (std::size_t axis = 0; axis < _raw.size(); ++axis) {
        int32_t& minimum = _copy.calibration[2 * axis];
        int32_t& maximum = _copy.calibration[2 * axis + 1];
        if (!_sampled[axis]) {
            // The first value is both limits, so neither keeps its start value.
            _sampled[axis] = true;
            minimum = _raw[axis];
            maximum = _raw[axis];
            _minMaxEdits[2 * axis]->setText(PageChannelEdits::FromInt(minimum));
            _minMaxEdits[2 * axis + 1]->setText(PageChannelEdits::FromInt(maximum));
        } else if (_raw[axis] < minimum) {
            minimum = _raw[axis];
            _minMaxEdits[2 * axis]->setText(PageChannelEdits::FromInt(minimum));
        } else if (_raw[axis] > maximum) {
            maximum = _raw[axis];
            _minMaxEdits[2 * axis + 1]->setText(PageChannelEdits::FromInt(maximum));
        }
    }
}

void CAccessSheetDPKeyboard::OnStart()
{
    _calibrationStarted = true;
    // Saved before the edits are set to 0, because that text change writes 0 into
    // _copy.calibration. KeepUnsampledLimits puts these back for an axis without a reading.
    for (std::size_t i = 0; i < _limitsBeforeStart.size(); ++i)
        _limitsBeforeStart[i] = _copy.calibration[i];
    _sampled.fill(false);
    // The edits show 0 before the first value comes; the limits start beyond
    // any raw value so that the first one replaces both.
    for (QLineEdit* edit : _minMaxEdits)
        edit->setText(PageChannelEdits::FromInt(0));
    // Must come after the edits are set, or their text signal would overwrite the start limits
    // with 0.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        _copy.calibration[2 * axis] = kStartMinimum;
        _copy.calibration[2 * axis + 1] = kStartMaximum;
    }
    // A second click would replace the saved limits and drop the range gathered so far.
    _start->setEnabled(false);
}

// Called on both saving paths so that the artificial start limits do not reach the settings or the
// INI. If only axis 2 had no reading, entries 4 and 5 go back and the other four stay.
void CAccessSheetDPKeyboard::KeepUnsampledLimits()
{
    if (!_calibrationStarted)
        return;
    for (std::size_t axis = 0; axis < _sampled.size(); ++axis) {
        if (_sampled[axis])
            continue;
        // No value came since Start: the axis keeps the limits it had, which
        // later values widen.
        _sampled[axis] = true;
        for (const std::size_t i : {2 * axis, 2 * axis + 1}) {
            _copy.calibration[i] = _limitsBeforeStart[i];
            _minMaxEdits[i]->setText(PageChannelEdits::FromInt(_limitsBeforeStart[i]));
        }
    }
}

// Takes the axes' present position as their middle; it is not worked out from the limits.
void CAccessSheetDPKeyboard::OnSaveMids()
{
    if (!IsCalibrationTimerRunning())
        return;
    // Without this flag Save(ini) skips the limits, middles and dead band.
    _calibrated = true;
    KeepUnsampledLimits();
    // Starts from the last tick's values, so without a plugin to ask, the middles are the last
    // shown readings and not 0.
    std::array<int32_t, 3> mids = _raw;
    ReadAxes(mids);
    for (std::size_t axis = 0; axis < mids.size(); ++axis)
        _midEdits[axis]->setText(PageChannelEdits::FromInt(mids[axis]));
}

void CAccessSheetDPKeyboard::Save(IProfileWriter& ini)
{
    if (IsReadOnly())
        return;
    constexpr std::string_view section = "DPKeyboard";
    // Compared before the setting is overwritten below; afterwards the change from off to on could
    // no longer be seen.
    const bool switchingOn = _settings.useDpKeyboard == 0 && _useChecked == 1;

    _copy.use = _useChecked;
    _settings.useDpKeyboard = _useChecked;
    ini.WriteProfileInt(section, "USEDPKEYBOARD", _useChecked);
    // A set the INI could not give is not written over it as zeros.
    if (_channelsRead) {
        const auto values = DeskChannelValues(_copy.channels);
        for (std::size_t i = 0; i < kDeskChannelCount; ++i)
            ini.WriteProfileInt(section, kDeskChannels[i].key, *values[i]);
        // The whole set goes over, buttons and LEDs included, although their keys are written only
        // at the end.
        if (_plugin != nullptr)
            _plugin->SetChannels(_copy.channels);
    }

    // After SetChannels, so a set that was read is already handed over when the plugin is loaded.
    // Staying on or switching off does not load it.
    if (switchingOn && _plugin != nullptr)
        _plugin->LoadDpKeyboardPlugin(true);

    // The limits, middles and dead band are saved as one group, and only once the page's own Save
    // button took the middles.
    if (_calibrated) {
        // Covers a Start made after the middles were taken, when an axis may have had no reading
        // yet.
        KeepUnsampledLimits();
        for (std::size_t i = 0; i < _copy.calibration.size(); ++i) {
            _settings.dpKeyboardCalibration.at(i) = _copy.calibration[i];
            ini.WriteProfileInt(section, kCalibrationKeys[i], _copy.calibration[i]);
        }
        for (std::size_t i = 0; i < _copy.nullPosition.size(); ++i) {
            _settings.dpKeyboardNullPosition.at(i) = _copy.nullPosition[i];
            ini.WriteProfileInt(section, kNullPositionKeys[i], _copy.nullPosition[i]);
        }
        _settings.dpKeyboardDeadBand = _copy.deadBand;
        ini.WriteProfileInt(section, "DEAD_BAND", _copy.deadBand);
        // Last of the group, so the settings hold the new calibration by the time the plugin is
        // told.
        if (_plugin != nullptr)
            _plugin->DpKeyboardPushCalibration();
    }

    if (!_channelsRead)
        return;
    // Keys count from 1: buttons[0] is BUTTON_1 and buttons[1] BUTTON_2, and the set value and LED
    // keys count the same way.
    for (std::size_t i = 0; i < kButtonRows; ++i)
        ini.WriteProfileInt(section, "BUTTON_" + std::to_string(i + 1), _copy.channels.buttons[i]);
    for (std::size_t i = 0; i < kButtonRows; ++i)
        ini.WriteProfileInt(section, "BUTTON_SETVALUE_" + std::to_string(i + 1), _copy.channels.buttonSetValues[i]);
    for (std::size_t i = 0; i < kLedRows; ++i)
        ini.WriteProfileInt(section, "BUTTON_LED_" + std::to_string(i + 1), _copy.channels.buttonLeds[i]);
}
