/*
 * Edits the use flag and the 21 channel numbers of the joystick, and stores them in the profile
 * and in StationSettings. Load fills _values from the settings; once the controls exist, each edit
 * writes its own slot of _values as its text changes, and the check box writes _useChecked. Save
 * therefore needs no separate step to collect the input, and it also works on a page that was
 * loaded but never built.
 */
#include "dialogs/properties/CAccessSheetJoystick.h"

#include "app/station/StationSettings.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/PageChannelEdits.h"
#include "dialogs/properties/SheetControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <string>

namespace {

struct JoystickAxis {
    const char* key;
    int32_t labelId;
    const char* caption;
};

// The position in this table also selects kAxisEdits[i], _edits[i], _values[1 + i] and
// joystickAxisChannels.at(i), so the order must match in all of them.
constexpr JoystickAxis kJoystickAxes[CAccessSheetJoystick::kAxisCount] = {
    {"X-AXIS_CHANNEL", 1341, "X-Axis Channel:"},         {"Y-AXIS_CHANNEL", 1135, "Y-Axis Channel:"},
    {"Z-AXIS_CHANNEL", 1137, "Z-Axis Channel:"},         {"X-ROTATION_CHANNEL", 1367, "X-Rotation Channel:"},
    {"Y-ROTATION_CHANNEL", 1139, "Y-Rotation Channel:"}, {"Z-ROTATION_CHANNEL", 1141, "Z-Rotation Channel:"},
    {"SLIDER_1_CHANNEL", 1369, "Slider 1 Channel:"},     {"SLIDER_2_CHANNEL", 1143, "Slider 2 Channel:"},
    {"DIAGNOSTIC_CHANNEL", 1145, "Diagnostic Channel:"},
};

} // namespace

CAccessSheetJoystick::CAccessSheetJoystick(const RequiredLevelTable& levels, StationSettings& settings, QWidget* parent)
    : CAccessSheetPage(QStringLiteral("Joystick Configuration"), kProtectedAction, levels, parent)
    , _settings(settings)
{}

void CAccessSheetJoystick::Load()
{
    // Slot 0 is the use flag, 1 to 9 are the axes and 10 to 21 the buttons. Button 3 has i = 2 and
    // lands in slot 1 + 9 + 2 = 12.
    _values[0] = _settings.useJoystick;
    for (std::size_t i = 0; i < kAxisCount; ++i)
        _values[1 + i] = _settings.joystickAxisChannels.at(i);
    for (std::size_t i = 0; i < kButtonCount; ++i)
        _values[1 + kAxisCount + i] = _settings.joystickButtonChannels.at(i);
    _useChecked = _values[0] != 0 ? 1 : 0;
}

void CAccessSheetJoystick::BuildControls()
{
    using namespace PageChannelEdits;
    auto* layout = new QVBoxLayout(this);
    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalGrid = new QGridLayout(general);
    _use = SheetControls::Check(general, kUseCheck, QStringLiteral("Use Joystick"), 0);
    generalGrid->addWidget(_use, 0, 0, 1, 2);
    for (std::size_t i = 0; i < kAxisCount; ++i) {
        const int row = static_cast<int>(i) + 1;
        generalGrid->addWidget(
            SheetControls::Label(general, kJoystickAxes[i].labelId, QString::fromLatin1(kJoystickAxes[i].caption)), row,
            0);
        _edits[i] = MakeDigitsEdit(general, kAxisEdits[i]);
        generalGrid->addWidget(_edits[i], row, 1);
    }
    auto* buttons = new QGroupBox(QStringLiteral("Buttons"), this);
    auto* buttonGrid = new QGridLayout(buttons);
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        // Labels and edits alternate in the control ids: button 1 has label 1343 and edit 1344,
        // button 12 (offset 22) has label 1365 and edit 1366.
        const auto offset = static_cast<int32_t>(2 * i);
        buttonGrid->addWidget(SheetControls::Label(buttons, kFirstButtonEdit - 1 + offset,
                                                   QStringLiteral("Button %1 Channel:").arg(i + 1)),
                              static_cast<int>(i), 0);
        _edits[kAxisCount + i] = MakeDigitsEdit(buttons, kFirstButtonEdit + offset);
        buttonGrid->addWidget(_edits[kAxisCount + i], static_cast<int>(i), 1);
    }
    auto* columns = new QHBoxLayout;
    columns->addWidget(general);
    columns->addWidget(buttons);
    layout->addLayout(columns);
    layout->addStretch(1);

    // Each edit feeds its own value; the fill below refreshes the copy too.
    for (std::size_t i = 0; i < _edits.size(); ++i) {
        // Connected before the texts are set, so that filling an edit also passes through here.
        // The slot is i + 1 because slot 0 has no edit.
        connect(_edits[i], &QLineEdit::textChanged, this,
                [this, i](const QString& text) { _values[i + 1] = SheetControls::ToInt(text); });
    }
    connect(_use, &QCheckBox::clicked, this, [this](bool checked) {
        _useChecked = checked ? 1 : 0;
        ApplyUseRule();
    });

    _use->setChecked(_settings.useJoystick != 0);
    // setChecked does not emit clicked, so the flag is brought into line by hand.
    _useChecked = _use->isChecked() ? 1 : 0;
    for (std::size_t i = 0; i < kAxisCount; ++i)
        _edits[i]->setText(FromInt(_settings.joystickAxisChannels.at(i)));
    for (std::size_t i = 0; i < kButtonCount; ++i)
        _edits[kAxisCount + i]->setText(FromInt(_settings.joystickButtonChannels.at(i)));
    ApplyUseRule();
}

void CAccessSheetJoystick::ApplyUseRule()
{
    // Disabled edits keep their text, and their channels are still saved while the joystick is
    // switched off.
    const bool enabled = _use->isChecked();
    for (QLineEdit* edit : _edits)
        edit->setEnabled(enabled);
}

void CAccessSheetJoystick::Save(IProfileWriter& ini)
{
    if (IsReadOnly())
        return;
    // The check box changes only _useChecked, so slot 0 is stale until it is updated here.
    _values[0] = _useChecked;
    _settings.useJoystick = _useChecked;
    ini.WriteProfileInt("Joystick", "USEJOYSTICK", _useChecked);
    for (std::size_t i = 0; i < kAxisCount; ++i) {
        _settings.joystickAxisChannels.at(i) = _values[1 + i];
        ini.WriteProfileInt("Joystick", kJoystickAxes[i].key, _values[1 + i]);
    }
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        _settings.joystickButtonChannels.at(i) = _values[1 + kAxisCount + i];
        // Key numbers start at 1: i = 0 writes BUTTON_1 and i = 11 writes BUTTON_12.
        ini.WriteProfileInt("Joystick", "BUTTON_" + std::to_string(i + 1), _values[1 + kAxisCount + i]);
    }
}
