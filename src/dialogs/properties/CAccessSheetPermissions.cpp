/*
 * Shows, edits and saves a station's permission settings from one table that ties each control id
 * to its INI section, key and StationSettings member. Load copies the settings into _values,
 * BuildControls fills the controls from there once, and signal handlers write accepted changes
 * back to _values, so Save never reads a control. ApplyRules and ApplyHornRows recompute what is
 * enabled or visible after a check box changes. Load therefore has to run before the first show,
 * and Validate before Save, which checks no lengths itself. The ids link table, controls, rules
 * and write lists, so a changed id has to change in all of them.
 */
#include "dialogs/properties/CAccessSheetPermissions.h"

#include "app/station/StationSettings.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/PageChannelEdits.h"
#include "dialogs/properties/SheetControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace {

using namespace SheetControls;

// Check and Combo values are held in Value::flag; Edit values are held in Value::text and become a
// number only in WriteValue and CopyValue.
enum class PermissionKind { Check, Edit, Combo };

struct PermissionItem {
    int id;
    PermissionKind kind;
    const char* section;
    const char* key;
    // Returns a reference into the settings passed in, so Load reads and CopyValue assigns through
    // the same function.
    int& (*setting)(StationSettings&);
    // Used for check boxes only; BuildControls supplies the label texts of edits and combos
    // itself.
    const char* caption = "";
    // Greatest text length of an edit, given to DigitsEdit and checked again in Validate; it stays
    // 0 for the other kinds, which do not use it.
    int maxLength = 0;
};

constexpr const char* kPermissionsPageSection = "Permissions";
constexpr const char* kPermissionsPageSettingsSection = "Settings";

// Every value of the page with its key and the application's copy.
const std::vector<PermissionItem>& PermissionItems()
{
    using K = PermissionKind;
    using S = StationSettings;
    // The order is the layout order of the first group: a check box starts a row and the edits
    // after it go on that row. Entries from 1084 on belong to the EAS group, whose rows
    // BuildControls sets by hand, so an entry added after 1084 gets no control from the loop. Ids
    // must be unique, because lookups return the first match, and an id must also stand in
    // kFirstWrites or kSecondWrites to be saved.
    static const std::vector<PermissionItem> items = {
        {1076, K::Check, kPermissionsPageSection, "RESETKUB", [](S& s) -> int& { return s.resetKub; },
         "Reset KUB Alarm"},
        {1092, K::Edit, kPermissionsPageSection, "RESETKUBCHANNEL", [](S& s) -> int& { return s.resetKubChannel; }, "",
         6},
        {1077, K::Check, kPermissionsPageSection, "RESETATTENDED", [](S& s) -> int& { return s.resetAttended; },
         "Reset Unattended State with Acknowledge"},
        {1083, K::Check, kPermissionsPageSection, "RESETATTENDEDSTOPHORN",
         [](S& s) -> int& { return s.resetAttendedStopHorn; }, "Reset Unattended State with Stop Horn"},
        {1102, K::Check, kPermissionsPageSection, "ALLOWSETATT", [](S& s) -> int& { return s.allowSetAtt; },
         "Switch Attendend/Unattended state"},
        {1106, K::Check, kPermissionsPageSection, "ACCEPTUNATTENDED", [](S& s) -> int& { return s.acceptUnattended; },
         "Accept Unattended Selection"},
        {1103, K::Check, kPermissionsPageSection, "ALLOWACK", [](S& s) -> int& { return s.allowAck; }, "Acknowledge"},
        {1082, K::Edit, kPermissionsPageSection, "ACKCHANNEL", [](S& s) -> int& { return s.ackChannel; }, "", 6},
        {1107, K::Check, kPermissionsPageSection, "PASSWORDACKNOWLEDGE",
         [](S& s) -> int& { return s.passwordAcknowledge; },
         "Password for Acknowledge,             Password Valid Time (sec):"},
        {1111, K::Edit, kPermissionsPageSection, "REFRESHTIMEPASSWORDACK",
         [](S& s) -> int& { return s.refreshTimePasswordAck; }, "", 3},
        {1317, K::Check, kPermissionsPageSection, "DISABLEACKMOUSEMENU",
         [](S& s) -> int& { return s.disableAckMouseMenu; }, "Disable Mouse Menu for Acknowledge"},
        {1318, K::Check, kPermissionsPageSection, "DISABLEACKLEFTCLICK",
         [](S& s) -> int& { return s.disableAckLeftClick; }, "Disable Left Mouse click for Acknowledge"},
        {1105, K::Check, kPermissionsPageSection, "ALLOWEDITOR", [](S& s) -> int& { return s.allowEditor; },
         "Start KIVO - Configuration tool"},
        {1088, K::Edit, kPermissionsPageSection, "EDITORCHANNEL", [](S& s) -> int& { return s.editorChannel; }, "", 6},
        {1104, K::Check, kPermissionsPageSection, "ALLOWCONFIG", [](S& s) -> int& { return s.allowConfig; },
         "Start YOQ- Configuration tool"},
        {1089, K::Edit, kPermissionsPageSection, "CONFIGCHANNEL", [](S& s) -> int& { return s.configChannel; }, "", 6},
        {1143, K::Check, kPermissionsPageSection, "ALLOWYOQFULLCONFIGFROMCHANNELPAGE",
         [](S& s) -> int& { return s.allowYoqFullConfigFromChannelPage; },
         "Start complete YOQ from ChannelPage - or with selected channel"},
        {1112, K::Check, kPermissionsPageSection, "USEPRIMARYSCREENFORCONFIG",
         [](S& s) -> int& { return s.usePrimaryScreenForConfig; }, "Start YOQ on Primary Screen"},
        {1090, K::Check, kPermissionsPageSettingsSection, "PICKACTIONSINGLECLICK",
         [](S& s) -> int& { return s.pickActionSingleClick; }, "Use PickActions with single Click"},
        {1091, K::Check, kPermissionsPageSettingsSection, "TOUCHSCREEN", [](S& s) -> int& { return s.touchScreen; },
         "Use Touchscreen"},
        {1113, K::Check, kPermissionsPageSection, "ALLOWSKIPCHANNEL", [](S& s) -> int& { return s.allowSkipChannel; },
         "Skip Channel"},
        {1115, K::Edit, kPermissionsPageSection, "CHANGECONFIGCHANNEL",
         [](S& s) -> int& { return s.changeConfigChannel; }, "", 6},
        {1116, K::Edit, kPermissionsPageSection, "REFRESHTIMECHANGESETUPCHANNEL",
         [](S& s) -> int& { return s.refreshTimeChangeSetupChannel; }, "", 3},
        {1080, K::Check, kPermissionsPageSection, "RESETGLOBALHORN1", [](S& s) -> int& { return s.resetGlobalHorn[0]; },
         "Stop Global Horn  1 (EAS)"},
        {1078, K::Edit, kPermissionsPageSection, "STOPHORNONECHANNEL",
         [](S& s) -> int& { return s.stopHornChannel[0]; }, "", 6},
        {1081, K::Check, kPermissionsPageSection, "RESETGLOBALHORN2", [](S& s) -> int& { return s.resetGlobalHorn[1]; },
         "Stop Global Horn  2"},
        {1079, K::Edit, kPermissionsPageSection, "STOPHORNTWOCHANNEL",
         [](S& s) -> int& { return s.stopHornChannel[1]; }, "", 6},
        {1118, K::Check, kPermissionsPageSection, "RESETGLOBALHORN3", [](S& s) -> int& { return s.resetGlobalHorn[2]; },
         "Stop Global Horn  3"},
        {1134, K::Edit, kPermissionsPageSection, "STOPHORN3CHANNEL", [](S& s) -> int& { return s.stopHornChannel[2]; },
         "", 6},
        {1119, K::Check, kPermissionsPageSection, "RESETGLOBALHORN4", [](S& s) -> int& { return s.resetGlobalHorn[3]; },
         "Stop Global Horn  4"},
        {1135, K::Edit, kPermissionsPageSection, "STOPHORN4CHANNEL", [](S& s) -> int& { return s.stopHornChannel[3]; },
         "", 6},
        {1084, K::Check, kPermissionsPageSection, "ALLOWSELECTION", [](S& s) -> int& { return s.allowSelection; },
         "Allow Selection"},
        {1110, K::Combo, kPermissionsPageSection, "ALLOWSELFUNCTION_EAS",
         [](S& s) -> int& { return s.allowSelFunctionEas; }},
        {1085, K::Check, kPermissionsPageSection, "ALLOWCALL", [](S& s) -> int& { return s.allowCall; }, "Allow Call"},
        {1087, K::Combo, kPermissionsPageSection, "CALLFROM", [](S& s) -> int& { return s.callFrom; }},
        {1108, K::Check, kPermissionsPageSection, "ALLOWCONTREAS", [](S& s) -> int& { return s.allowContReas; },
         "Allow Control"},
        {1109, K::Combo, kPermissionsPageSection, "LEVEL_EAS", [](S& s) -> int& { return s.levelEas; }},
        {1199, K::Check, kPermissionsPageSettingsSection, "USEMPCEASPANEL",
         [](S& s) -> int& { return s.useMpcEasPanel; }, "Use MPC EAS Panel"},
    };
    return items;
}

// An id missing from the table yields the first entry, 1076, and no error. ValueOf falls back to
// the same entry, so a mistyped id in a write list would write and copy the value of 1076.
const PermissionItem& PermissionItemOf(int id)
{
    for (const PermissionItem& item : PermissionItems()) {
        if (item.id == id)
            return item;
    }
    return PermissionItems().front();
}

// The first writes, all integers; every one but the last two is copied
// after them.
constexpr int kFirstWrites[] = {1076, 1077, 1083, 1080, 1081, 1102, 1104, 1143, 1105, 1113, 1112, 1103, 1107,
                                1091, 1106, 1084, 1085, 1087, 1108, 1109, 1110, 1318, 1317, 1199, 1090};
// Then the edits, each written and copied at once.
constexpr int kSecondWrites[] = {1082, 1111, 1115, 1116, 1078, 1079, 1118, 1134, 1119, 1135, 1089, 1088, 1092};

struct PermissionsHornRow {
    int check;
    int label;
    int edit;
};
// Row k belongs to bit k of globalHornMask, so the order matters and there must be kHornRows
// entries. The label ids have to agree with those editLabels in BuildControls gives the same
// edits, such as 1288 for 1078.
constexpr PermissionsHornRow kHornRowControls[]
    = {{1080, 1288, 1078}, {1081, 1289, 1079}, {1118, 1126, 1134}, {1119, 1127, 1135}};

// These texts are both the combo's entries and what OnFunctionChosen compares with, so a new
// wording needs a change only here.
const QString kFunctionAttended = QStringLiteral("Attended");
const QString kFunctionUnattended = QStringLiteral("UnAttended");
const QString kFunctionBoth = QStringLiteral("Both Attended & UnAttended");

} // namespace

CAccessSheetPermissions::CAccessSheetPermissions(const RequiredLevelTable& levels, StationSettings& settings,
                                                 Sources sources, platform::IMessageBox& messageBox, QWidget* parent)
    : CAccessSheetPage(QStringLiteral("Permissions"), kProtectedAction, levels, parent)
    , _settings(settings)
    , _sources(std::move(sources))
    , _messageBox(messageBox)
{
    // One Value for each table entry. _values is not resized after this, so references from
    // ValueOf stay valid for the page's life.
    for (const PermissionItem& item : PermissionItems())
        _values.push_back(Value{.id = item.id, .text = {}, .flag = 0});
}

CAccessSheetPermissions::Value& CAccessSheetPermissions::ValueOf(int id)
{
    for (Value& value : _values) {
        if (value.id == id)
            return value;
    }
    return _values.front();
}

void CAccessSheetPermissions::Load()
{
    for (const PermissionItem& item : PermissionItems()) {
        Value& value = ValueOf(item.id);
        const int setting = item.setting(_settings);
        if (item.kind == PermissionKind::Edit)
            value.text = QString::number(setting);
        else
            value.flag = setting;
    }
    // The combo values are held twice: in _values for saving and in these members for ShowLevel,
    // ShowFunction and FillCallFrom. Code that changes one has to set the other as well.
    _levelEas = ValueOf(1109).flag;
    _selFunction = ValueOf(1110).flag;
    _callFrom = ValueOf(1087).flag;
}

void CAccessSheetPermissions::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* allow = new QGroupBox(QStringLiteral("Allow this client to:"), this);
    auto* grid = new QGridLayout(allow);
    layout->addWidget(allow);
    int row = 0;
    // Lock-channel labels of the edits that have one.
    const std::vector<std::pair<int, int>> editLabels
        = {{1092, 1093}, {1082, 1290}, {1088, 1291}, {1089, 1292}, {1115, 1114},
           {1116, 1117}, {1078, 1288}, {1079, 1289}, {1134, 1126}, {1135, 1127}};
    int column = 0;
    for (const PermissionItem& item : PermissionItems()) {
        Value& value = ValueOf(item.id);
        if (item.kind == PermissionKind::Check) {
            // The entries from here on are placed by easCheck and easCombo below.
            if (item.id == 1084)
                break;
            // column is 0 only before the first check box, which therefore stays on row 0; each
            // later box opens a new row. For the first entries this gives box 1076 at (0,0), its
            // label at (0,1), edit 1092 at (0,2), then box 1077 at (1,0).
            if (column != 0)
                ++row;
            QCheckBox* box = Check(allow, item.id, QString::fromUtf8(item.caption), value.flag);
            grid->addWidget(box, row, 0);
            connect(box, &QCheckBox::toggled, this, [this, id = item.id](bool on) {
                ValueOf(id).flag = on ? 1 : 0;
                ApplyRules();
            });
            column = 1;
        } else if (item.kind == PermissionKind::Edit) {
            QString caption
                = item.id == 1116 ? QStringLiteral("Password Valid Time (sec):") : QStringLiteral("Lock Channel:");
            // An edit without a pair in editLabels gets no label and sits one column further left:
            // 1111 lands in column 1, right after box 1107, whose caption already names the valid
            // time.
            for (const auto& [edit, label] : editLabels) {
                if (edit == item.id)
                    grid->addWidget(Label(allow, label, caption), row, column++);
            }
            QLineEdit* edit = DigitsEdit(allow, item.id, value.text, item.maxLength);
            grid->addWidget(edit, row, column++);
            connect(edit, &QLineEdit::textChanged, this,
                    [this, id = item.id](const QString& text) { ValueOf(id).text = text; });
        }
    }

    auto* eas = new QGroupBox(QStringLiteral("Call/Select Engineers EAS Page"), this);
    auto* easGrid = new QGridLayout(eas);
    layout->addWidget(eas);
    const auto easCheck = [&](int id, int easRow) {
        QCheckBox* box = Check(eas, id, QString::fromUtf8(PermissionItemOf(id).caption), ValueOf(id).flag);
        easGrid->addWidget(box, easRow, 0);
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            ValueOf(id).flag = on ? 1 : 0;
            ApplyRules();
        });
    };
    const auto easCombo = [&](int id, int labelId, const QString& caption, int easRow) {
        auto* combo = new QComboBox(eas);
        combo->setObjectName(ControlName(id));
        combo->setEditable(true);
        easGrid->addWidget(Label(eas, labelId, caption), easRow, 1);
        easGrid->addWidget(combo, easRow, 2);
        return combo;
    };
    easCheck(1084, 0);
    _function = easCombo(1110, 1293, QStringLiteral("Function:"), 0);
    _function->addItems({kFunctionAttended, kFunctionUnattended, kFunctionBoth});
    easCheck(1085, 1);
    _callFromCombo = easCombo(1087, 1086, QStringLiteral("Call From ID:"), 1);
    easCheck(1108, 2);
    _level = easCombo(1109, 1298, QStringLiteral("Level:"), 2);
    _level->addItems(
        {QStringLiteral("None"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    easCheck(1199, 3);
    _level->installEventFilter(this);

    // The rules address controls by id across both groups, so they are applied only once all of
    // them exist.
    ApplyRules();
    ShowFunction();
    FillCallFrom();
    ShowLevel();
    connect(_function, &QComboBox::textActivated, this, &CAccessSheetPermissions::OnFunctionChosen);
    connect(_callFromCombo, &QComboBox::textActivated, this, &CAccessSheetPermissions::OnCallFromChosen);
    // editTextChanged also fires for text set by code, so it is connected after ShowLevel: showing
    // a stored level of 7 as None is not an edit and leaves the 7 in place.
    connect(_level, &QComboBox::editTextChanged, this, &CAccessSheetPermissions::OnLevelText);
    layout->addStretch(1);
}

// Works out the enabled states afresh from the check boxes, so the result does not depend on the
// order of clicks. Apart from the horn rows it does not ask IsEditable: on a read-only page it may
// run only from BuildControls, before showEvent disables the children, or it would enable some of
// them again.
void CAccessSheetPermissions::ApplyRules()
{
    const auto on = [this](int id) { return IsChecked(this, id); };
    for (int id : {1290, 1082, 1317, 1318, 1107})
        Enable(this, id, on(1103));
    // The valid time needs both boxes: with 1103 off and 1107 still ticked, 1111 is disabled.
    Enable(this, 1111, on(1103) && on(1107));
    Enable(this, 1086, on(1085));
    Enable(this, 1087, on(1085));
    Enable(this, 1298, on(1108));
    Enable(this, 1109, on(1108));
    Enable(this, 1293, on(1084));
    Enable(this, 1110, on(1084));
    // 1199 and the three EAS permissions exclude each other: 1199 can be ticked only while all
    // three are off, and ticking it disables all three.
    Enable(this, 1199, !on(1085) && !on(1108) && !on(1084));
    for (int id : {1108, 1085, 1084})
        Enable(this, id, !on(1199));
    for (int id : {1114, 1115, 1116, 1117})
        Enable(this, id, on(1113));
    for (int id : {1292, 1089, 1112, 1143})
        Enable(this, id, on(1104));
    Enable(this, 1291, on(1105));
    Enable(this, 1088, on(1105));
    Enable(this, 1093, on(1076));
    Enable(this, 1092, on(1076));
    ApplyHornRows();
}

void CAccessSheetPermissions::ApplyHornRows()
{
    for (int k = 0; k < kHornRows; ++k) {
        const PermissionsHornRow& row = kHornRowControls[k];
        // A mask of 5 has bits 0 and 2 set, so the rows of 1080 and 1118 are shown and those of
        // 1081 and 1119 hidden. Hiding a row does not touch its values, which Save still writes.
        const bool available = (_settings.globalHornMask & (1 << k)) != 0;
        for (int id : {row.check, row.label, row.edit})
            Show(this, id, available);
        if (!available)
            continue;
        // Ticking 1199 disables the whole row but leaves its tick and channel as they were.
        const bool checkEnabled = !IsChecked(this, 1199) && IsEditable();
        Enable(this, row.check, checkEnabled);
        Enable(this, row.label, checkEnabled && IsChecked(this, row.check));
        Enable(this, row.edit, checkEnabled && IsChecked(this, row.check));
    }
}

// Any value other than 0 and 1 is shown as both. A stored 7 is still saved as 7 until the operator
// picks an entry, which sets 0, 1 or 2.
void CAccessSheetPermissions::ShowFunction()
{
    _function->setEditText(_selFunction == 0       ? kFunctionAttended
                               : _selFunction == 1 ? kFunctionUnattended
                                                   : kFunctionBoth);
}

void CAccessSheetPermissions::OnFunctionChosen(const QString& text)
{
    _selFunction = text == kFunctionAttended ? 0 : text == kFunctionUnattended ? 1 : 2;
    ValueOf(1110).flag = _selFunction;
}

// Unnamed stations are left out, so a combo index is not a station number: with names only at 0
// and 2, station 2 is entry 1. Names are cut to kStationNameLength units, and OnCallFromChosen has
// to cut them the same way to find them again.
void CAccessSheetPermissions::FillCallFrom()
{
    for (int i = 0; i < kStationCount; ++i) {
        const std::u16string& name = _sources.stationNames[static_cast<std::size_t>(i)];
        if (name.empty())
            continue;
        _callFromCombo->addItem(QString::fromStdU16String(name.substr(0, kStationNameLength)));
        if (i == _callFrom)
            _callFromCombo->setCurrentIndex(_callFromCombo->count() - 1);
    }
    // Qt makes the first item added to an empty combo current, so a station that is out of range
    // or unnamed needs an explicit -1. kCallFromNone equals kStationCount, 8, and the range tests
    // come first so that 8 is not used as an index.
    if (_callFrom < 0 || _callFrom >= kStationCount
        || _sources.stationNames[static_cast<std::size_t>(_callFrom)].empty())
        _callFromCombo->setCurrentIndex(-1);
}

// Turns the chosen text back into a station number by searching the names. Of two stations whose
// names agree in their first 21 units the lower number is taken; a text that matches no name
// leaves the choice as it was.
void CAccessSheetPermissions::OnCallFromChosen(const QString& text)
{
    for (int i = 0; i < kStationCount; ++i) {
        const std::u16string& name = _sources.stationNames[static_cast<std::size_t>(i)];
        if (!name.empty() && QString::fromStdU16String(name.substr(0, kStationNameLength)) == text) {
            _callFrom = i;
            ValueOf(1087).flag = i;
            return;
        }
    }
}

// A level outside 0 to 3, kLevelNone included, is shown as noneText. Equal text is not set again,
// which spares a needless pass through OnLevelText.
void CAccessSheetPermissions::ShowLevel()
{
    const QString text
        = _levelEas >= 0 && _levelEas <= 3 ? QString::number(_levelEas) : QString::fromStdU16String(_sources.noneText);
    if (_level->currentText() != text)
        _level->setEditText(text);
}

// Runs on each change of the text, typing included, so unfinished text has to be ignored. Typing
// 12 into an empty field first gives 1, which sets level 1, then 12, which matches no entry and
// leaves the level at 1.
void CAccessSheetPermissions::OnLevelText(const QString& text)
{
    // Only a text that is one of the entries changes the level.
    if (_level->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0
        && text != QString::fromStdU16String(_sources.noneText)) {
        return;
    }
    if (text == QString::fromStdU16String(_sources.noneText))
        _levelEas = kLevelNone;
    else if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'3')
        _levelEas = text[0].unicode() - u'0';
    else
        return;
    ValueOf(1109).flag = _levelEas;
}

// On the arrow and page keys the last accepted level goes back into the field, replacing text such
// as 12 before the combo acts on the key press. The event is then passed on, so the combo still
// handles the key.
bool CAccessSheetPermissions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _level && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down)
            ShowLevel();
    }
    return CAccessSheetPage::eventFilter(watched, event);
}

// The kind picks the source: an edit's text is converted, a check box or combo gives its flag.
// CopyValue has to choose and convert in the same way, or the INI and the running settings would
// differ.
void CAccessSheetPermissions::WriteValue(IProfileWriter& ini, int id)
{
    const PermissionItem& item = PermissionItemOf(id);
    const Value& value = ValueOf(id);
    ini.WriteProfileInt(item.section, item.key, item.kind == PermissionKind::Edit ? ToInt(value.text) : value.flag);
}

void CAccessSheetPermissions::CopyValue(int id)
{
    const PermissionItem& item = PermissionItemOf(id);
    const Value& value = ValueOf(id);
    item.setting(_settings) = item.kind == PermissionKind::Edit ? ToInt(value.text) : value.flag;
}

bool CAccessSheetPermissions::Validate()
{
    // Before the first show there are no edits to look up, and the values are still those Load
    // read.
    if (!IsBuilt())
        return true;
    for (const PermissionItem& item : PermissionItems()) {
        if (item.kind != PermissionKind::Edit)
            continue;
        auto* edit = qobject_cast<QLineEdit*>(Find(this, item.id));
        // Edits are checked in table order and the first failure ends the check, so the operator
        // deals with one edit at a time.
        if (!PageChannelEdits::CheckLength(edit, item.maxLength, _messageBox))
            return false;
    }
    return true;
}

void CAccessSheetPermissions::Save(IProfileWriter& ini)
{
    // A read-only page changes neither the INI nor the settings. An editable page that was never
    // shown writes back what Load read.
    if (!IsEditable())
        return;
    // A calling station is kept only with 1085 ticked and 1199 clear. If station 3 is chosen and
    // 1085 is then unticked, both CALLFROM and settings.callFrom become 8. This has to come before
    // the writes, since 1087 is in kFirstWrites.
    if (ValueOf(1199).flag != 0 || ValueOf(1085).flag == 0) {
        _callFrom = kCallFromNone;
        ValueOf(1087).flag = kCallFromNone;
    }
    for (int id : kFirstWrites)
        WriteValue(ini, id);
    // The whole first list reaches the INI before any of it reaches the settings. 1199 and 1090
    // are skipped here and copied further down.
    for (int id : kFirstWrites) {
        if (id != 1199 && id != 1090)
            CopyValue(id);
    }
    // 1118 and 1119 in this list are check boxes, for which both calls use the flag.
    for (int id : kSecondWrites) {
        WriteValue(ini, id);
        CopyValue(id);
        if (id == 1082)
            CopyValue(1090);
    }
    // With this copy each table entry has been written once and copied once.
    CopyValue(1199);
}
