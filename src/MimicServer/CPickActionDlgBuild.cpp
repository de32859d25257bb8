/*
 * Turns a stored dialog template into a filled-in dialog. The template's record sets title, size,
 * font and mode flags, then its items are walked by index: each draws free ids from fixed pools of
 * controls, has them placed, and where it acts registers a variable and refresh items under its
 * upper-cased name. The set of taken ids is shared by the pools, so overlapping id ranges cannot
 * hand out one control twice. The last placed edit and last placed control carry over from item to
 * item, so template order decides what a button or confirmation refers to. Tab stops are gathered
 * on the way and chained at the end.
 */
#include "MimicServer/CFooButton.h"
#include "MimicServer/CPickActionDlg.h"
#include "MimicServer/CVariable.h"
#include "MimicServer/IPickActionView.h"
#include "app/station/PickTemplates.h"
#include "connection/ConfigurationRecords.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <string>

using platform::ToQString;

namespace {

constexpr int32_t kKindButton = 0;
constexpr int32_t kKindOk = 1;
constexpr int32_t kKindCancel = 2;
constexpr int32_t kKindEdit = 3;
constexpr int32_t kKindLabel = 4;
constexpr int32_t kKindCombo = 5;
constexpr int32_t kKindColour = 6;
constexpr int32_t kKindLabelledEdit = 7;
constexpr int32_t kKindFreeText = 8;
constexpr int32_t kKindCheckBox = 9;
constexpr int32_t kKindPushLike = 10;
constexpr int32_t kKindKeypadButton = 11;
// Kinds 14 to 17 are the composite position fields: 14 latitude, 15 longitude, 16 latitude with
// seconds, 17 longitude with seconds. PlaceComposite derives both properties from these numbers,
// so their order matters.
constexpr int32_t kKindLatitude = 14;
constexpr int32_t kKindLongitudeSeconds = 17;
// On a plain button this option value is a marker, not an option to store: it adds a refresh item
// of mode 3 and the variable is made without an option.
constexpr int32_t kClearButtonOption = 101;
// Highest tab position that is honoured. Place and PlaceComposite drop larger numbers, and
// ApplyTabOrder searches no further than this.
constexpr int32_t kMaxTabOrder = 63;
constexpr int kLabelledOffset = 20;
constexpr int kDefaultFontPoints = 8;
constexpr int kDefaultFontWeight = 400;
// Variables are stored under upper-cased names, so names that differ only in case share one entry.
std::u16string Upper(std::u16string_view text) { return platform::ToU16String(ToQString(text).toUpper()); }

// The array reference keeps the field's size N, which a pointer would lose. The result owns its
// text and may outlive the record.
template <std::size_t N>
std::u16string FieldText(const char16_t (&field)[N])
{
    return std::u16string(platform::TextOfField(field));
}

// Pieces between '@'; an empty last piece is no item.
QStringList ComboItems(const std::u16string& valueText)
{
    // "A@B@" gives A and B, while "A@@B" keeps its empty middle item. An empty text splits into
    // one empty piece, which is then dropped, leaving no items.
    QStringList items = ToQString(valueText).split(QLatin1Char('@'));
    if (!items.isEmpty() && items.back().isEmpty())
        items.pop_back();
    return items;
}

} // namespace

// Returns the lowest free id of the inclusive range and marks it taken. 0 means the range is used
// up; no pool contains 0, so callers can test for it and skip the item.
int CPickActionDlg::TakeControl(int first, int last)
{
    for (int id = first; id <= last; ++id) {
        if (_taken.insert(id).second)
            return id;
    }
    return 0;
}

// Single edits search from 60 up to 149 and so can run into the composites' range at 102 after 42
// edits; the shared taken set keeps the two apart. The id is remembered because buttons built
// later store it in their variables.
int CPickActionDlg::TakeEdit()
{
    const int id = TakeControl(kFirstEdit, kLastEdit);
    if (id != 0)
        _lastPlacedEdit = id;
    return id;
}

// Composites take runs of edits from 102 up; an edit handed out once is
// never handed out again.
int CPickActionDlg::TakeCompositeEdits(int count)
{
    // The ids must be consecutive because PlaceComposite reaches its parts by offset from the
    // first. The bound keeps the whole run inside the pool: for six edits the last possible start
    // is 144. Nothing is marked until a complete free run is found, so a failed search leaves no
    // ids taken.
    for (int first = kFirstCompositeEdit; first + count - 1 <= kLastEdit; ++first) {
        bool free = true;
        for (int id = first; id < first + count && free; ++id)
            free = _taken.count(id) == 0;
        if (free) {
            for (int id = first; id < first + count; ++id)
                _taken.insert(id);
            // The first edit of the run, the degrees field, stands for the composite when a later
            // button asks for the last edit.
            _lastPlacedEdit = first;
            return first;
        }
    }
    return 0;
}

// Negative template sizes become 0. Raising puts a later item above an earlier one where they
// overlap. The font is copied from _font at this moment, so it has to be set before placing
// starts.
void CPickActionDlg::PlaceAt(QWidget* control, int x, int y, int width, int height)
{
    control->setGeometry(x, y, std::max(0, width), std::max(0, height));
    control->raise();
    control->setFont(_font);
    control->show();
}

// Applies geometry, caption and tab rule to one control. A combo box matches none of the casts and
// gets no caption here; its caller fills it.
void CPickActionDlg::Place(QWidget* control, const PickTemplateControlRecord& record, const QString& caption,
                           bool tabRule, std::vector<std::pair<int32_t, QWidget*>>& tabs)
{
    PlaceAt(control, record.x, record.y, record.width, record.height);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    if (!tabRule)
        return;
    // Order 0 takes the control out of tabbing but leaves its other ways of getting focus, such as
    // a click. Orders 1 to 63 are collected for ApplyTabOrder; a negative or larger order changes
    // nothing.
    if (record.tabOrder == 0)
        control->setFocusPolicy(static_cast<Qt::FocusPolicy>(control->focusPolicy() & ~Qt::TabFocus));
    else if (record.tabOrder >= 1 && record.tabOrder <= kMaxTabOrder)
        tabs.emplace_back(record.tabOrder, control);
}

// A key used twice keeps the later variable and destroys the earlier one, so pointers to the
// earlier one become invalid. The dialog's map owns the variable; the returned pointer is only
// borrowed.
CVariable* CPickActionDlg::AddVariable(const std::u16string& key, std::unique_ptr<CVariable> variable)
{
    auto& slot = _variables[key];
    slot = std::move(variable);
    return slot.get();
}

// Builds one position entry from a run of edits, number fields alternating with read-only signs,
// plus a combo box for the hemisphere. Both the combo and the run must be available before
// anything is placed.
void CPickActionDlg::PlaceComposite(const PickTemplateControlRecord& record, const QString& caption,
                                    const std::u16string& key, std::vector<std::pair<int32_t, QWidget*>>& tabs)
{
    const bool latitude = record.kind == kKindLatitude || record.kind == kKindLatitude + 2;
    const bool withSeconds = record.kind >= kKindLatitude + 2;
    const int combo = TakeControl(kFirstCombo, kLastCombo);
    if (combo == 0)
        return;
    const int first = TakeCompositeEdits(withSeconds ? 6 : 4);
    if (first == 0) {
        // Gives the combo back, so a later item can still use it.
        _taken.erase(combo);
        return;
    }
    (latitude ? _latitude : _longitude) = true;
    // Once one composite has seconds the flag stays set, even if a later one has none.
    _seconds = _seconds || withSeconds;

    const int w = record.width;
    struct Part {
        int width;
        int maxLength;
        const char16_t* sign; // null for a number field
        double maximum;
        int decimals;
    };
    const double degreesMaximum = latitude ? 89 : 179;
    std::vector<Part> parts;
    if (withSeconds) {
        // Six parts to match the six ids taken above, and four in the other branch. Numbers sit at
        // offsets 0, 2 and 4 from the first id, signs at 1, 3 and 5. Multiplying before dividing
        // matters in whole numbers: 90 * 15 / 100 is 13, but 15 / 100 alone would be 0.
        parts = {{w * 15 / 100, 3, nullptr, degreesMaximum, 0},
                 {w * 8 / 100, 1, u"\u00B0", 0, 0},
                 {w * 15 / 100, 3, nullptr, 60, 0},
                 {w * 8 / 100, 1, u"'", 0, 0},
                 {w * 30 / 100, 6, nullptr, 60, 3},
                 {w * 8 / 100, 1, u"\"", 0, 0}};
    } else {
        parts = {{w * 20 / 100, 3, nullptr, degreesMaximum, 0},
                 {w * 10 / 100, 1, u"\u00B0", 0, 0},
                 {w * 45 / 100, 8, nullptr, 60, 5},
                 {w * 10 / 100, 1, u"'", 0, 0}};
    }
    int x = record.x;
    // The number fields and then the combo use up consecutive tab orders. With order 5 and
    // seconds, degrees get 5, minutes 6, seconds 7 and the combo 8. Signs use none, and a record
    // order of 0 adds no entries.
    int tab = record.tabOrder;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int id = first + static_cast<int>(i);
        auto* edit = static_cast<QLineEdit*>(Control(id));
        PlaceAt(edit, x, record.y, parts[i].width, record.height);
        edit->setMaxLength(parts[i].maxLength);
        // A sign is a real edit control, so it must be made read-only and skipped by Tab to behave
        // like fixed text.
        if (parts[i].sign != nullptr) {
            edit->setText(ToQString(parts[i].sign));
            edit->setReadOnly(true);
            _readOnlyEdits.push_back(id);
            edit->setFocusPolicy(static_cast<Qt::FocusPolicy>(edit->focusPolicy() & ~Qt::TabFocus));
        } else {
            // The caption is the starting text of each number field, cut to the maximum length set
            // above.
            edit->setText(caption);
            AddRangeCheck(id, parts[i].maximum, parts[i].decimals);
            if (tab >= 1 && tab <= kMaxTabOrder)
                tabs.emplace_back(tab++, edit);
        }
        x += parts[i].width;
    }
    // The combo stands 6 pixels and one more sign width after the last sign. For a width of 200
    // with seconds, the parts end at 168 and the combo covers 190 to 240, so the composite reaches
    // beyond the record's width.
    const int signWidth = withSeconds ? w * 8 / 100 : w * 10 / 100;
    auto* box = static_cast<QComboBox*>(Control(combo));
    PlaceAt(box, x + 6 + signWidth, record.y, w * 25 / 100, record.height + 2);
    box->addItems(latitude ? QStringList{QStringLiteral("N"), QStringLiteral("S")}
                           : QStringList{QStringLiteral("E"), QStringLiteral("W")});
    box->setCurrentIndex(0);
    // Only an editable combo box has a line edit; for others the pointer is null.
    if (box->lineEdit() != nullptr)
        box->lineEdit()->setMaxLength(1);
    if (tab >= 1 && tab <= kMaxTabOrder)
        tabs.emplace_back(tab, box);

    // Gives 4 for latitude, 5 for longitude, 6 and 7 for the same with seconds. The refresh item's
    // key holds the combo's id as decimal text, for example "1228", instead of a variable name;
    // that way one item carries both the first edit and the combo.
    const int32_t mode = (latitude ? 4 : 5) + (withSeconds ? 2 : 0);
    const std::u16string comboKey = platform::ToU16String(QString::number(combo));
    AddRefreshItem(record.kind, first, comboKey, mode);
    if (record.option == 1)
        AddRefreshItem(record.kind, first, comboKey, 1);
    // One variable serves the whole composite and is tied to its degrees field.
    AddVariable(key, std::make_unique<CVariable>(first, record.actionCode, CVariable::kClassEdit));
    _lastPlacedId = first;
}

// Chains the controls by ascending order, whatever order they were placed in. Gaps are skipped, so
// 2, 5 and 9 become 2 to 5 to 9. If two controls share a number, the one placed first is chained
// and the other is left out of the sequence.
void CPickActionDlg::ApplyTabOrder(std::vector<std::pair<int32_t, QWidget*>>& tabs)
{
    _tabSequence.clear();
    for (int32_t n = 1; n <= kMaxTabOrder; ++n) {
        const auto found = std::find_if(tabs.begin(), tabs.end(), [n](const auto& pair) { return pair.first == n; });
        if (found == tabs.end())
            continue;
        if (!_tabSequence.empty())
            QWidget::setTabOrder(_tabSequence.back(), found->second);
        _tabSequence.push_back(found->second);
    }
    // Without any numbered control the first focus is left as it was.
    if (!_tabSequence.empty())
        _firstFocus = _tabSequence.front();
}

QFont MakePickDialogFont(const PickTemplateDialogRecord& record, int dpiY)
{
    const std::u16string face = FieldText(record.fontFace);
    // Face and size count only together. If either is lacking, the defaults apply and the record's
    // weight, quality, pitch and family are ignored too.
    const bool fromRecord = !face.empty() && record.fontSize > 0;
    QFont font(fromRecord ? ToQString(face) : QStringLiteral("MS Sans Serif"));
    // Adding 36, half of 72, rounds to nearest: 8 points at 96 per inch give (768 + 36) / 72 = 11
    // pixels. The product is formed in 64 bits so that a large size cannot overflow, and the
    // result is kept at 1 or more because a font needs a positive pixel size.
    const int points = fromRecord ? record.fontSize : kDefaultFontPoints;
    // The character height in pixels, rounded as the system's MulDiv does.
    font.setPixelSize(std::max(1, static_cast<int>((static_cast<int64_t>(points) * dpiY + 36) / 72)));
    const int weight
        = fromRecord && record.fontWeight >= 1 && record.fontWeight <= 1000 ? record.fontWeight : kDefaultFontWeight;
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (!fromRecord)
        return font;
    // Non-antialiased (3) and antialiased qualities (4 to 6).
    if (record.fontQuality == 3)
        font.setStyleStrategy(QFont::NoAntialias);
    else if (record.fontQuality >= 4 && record.fontQuality <= 6)
        font.setStyleStrategy(QFont::PreferAntialias);
    // Low bits the pitch (1 fixed), high bits the family.
    if ((record.fontPitchAndFamily & 0x3) == 1)
        font.setFixedPitch(true);
    // The hint guides font matching when the named face is not available. Other family values set
    // no hint.
    switch (record.fontPitchAndFamily & 0xF0) {
    case 0x10:
        font.setStyleHint(QFont::Serif);
        break;
    case 0x20:
        font.setStyleHint(QFont::SansSerif);
        break;
    case 0x30:
        font.setStyleHint(QFont::TypeWriter);
        break;
    case 0x40:
        font.setStyleHint(QFont::Cursive);
        break;
    case 0x50:
        font.setStyleHint(QFont::Decorative);
        break;
    default:
        break;
    }
    return font;
}

// Fails only when the dialog template is not found, before the dialog is changed. An item whose
// pool is used up is left out while the build continues and still returns true.
bool BuildPickActionDialog(const std::u16string& name, CPickActionDlg& dialog)
{
    PickTemplateDialogRecord record{};
    if (!dialog._services.templates.FindPickDialogTemplate(name, 0, record))
        return false;
    const bool alternative = dialog._facade.GetUseAltLanguage() != 0;

    // Must come before the items, since each placed control copies the dialog's font.
    dialog._services.view.CreatePickDialogFont(record, dialog);

    // The alternative language is used text by text: an empty alternative title falls back to the
    // normal one, as captions do below.
    const std::u16string altTitle = FieldText(record.altTitle);
    dialog.setWindowTitle(ToQString(alternative && !altTitle.empty() ? altTitle : FieldText(record.title)));
    if (record.width > 0 && record.height > 0)
        dialog.resize(record.width, record.height);

    // The name is tested together with the type, latitude first. A template named "SET LAT" with
    // type 7 therefore counts as latitude, and without seconds, because that branch accepts only
    // type 6 for them. Composites placed later can still turn the flags on.
    const QString upperName = ToQString(FieldText(record.name)).toUpper();
    if (upperName.contains(QStringLiteral("SET LAT")) || record.type == 3 || record.type == 6) {
        dialog._latitude = true;
        dialog._seconds = record.type == 6;
    } else if (upperName.contains(QStringLiteral("SET LONG")) || record.type == 4 || record.type == 7) {
        dialog._longitude = true;
        dialog._seconds = record.type == 7;
    }
    dialog._dynamicText = record.type == 5;

    dialog._preWarning = record.refersFurther != 0;
    if (dialog._preWarning) {
        // The variable holds the number of the template to show as the pre-warning, in the place
        // where a button's variable holds its option.
        dialog.AddVariable(Upper(u"PreWarning"),
                           std::make_unique<CVariable>(CPickActionDlg::kPreWarningId, 0, CVariable::kClassMessage, 0, 1,
                                                       record.furtherTemplate, -1, u""));
    }

    std::vector<std::pair<int32_t, QWidget*>> tabs;
    // Indexes start at 1, and a missing one is skipped instead of ending the walk, so templates
    // may have gaps.
    for (int32_t index = 1; index <= PickTemplates::kMaxItemsPerTemplate; ++index) {
        PickTemplateControlRecord control{};
        if (!dialog._services.templates.FindPickControlTemplate(record.templateNumber, index, control))
            continue;
        const std::u16string altCaption = FieldText(control.altCaption);
        const QString caption = ToQString(alternative && !altCaption.empty() ? altCaption : FieldText(control.caption));
        const std::u16string key = Upper(FieldText(control.name));
        const std::u16string valueText = FieldText(control.valueText);
        // A negative option means none. Variables then get 0 and -1 in place of 1 and the option.
        const bool hasOption = control.option >= 0;
        // Gives a button the record's colours when its colour flag is set. Except for Cancel, the
        // button also gets a second variable under a prefixed key with a refresh item of mode 2,
        // so its colouring does not displace the variable that carries its action.
        const auto colourButton = [&](CFooButton* button, int32_t poolKind, int id) {
            if (control.colourFlag == 0)
                return;
            button->SetColours(control.backColour, control.textColour, control.activeBackColour,
                               control.activeTextColour, control.gradient != 0);
            button->setEnabled(true);
            if (poolKind == kKindCancel)
                return;
            const std::u16string colourKey = u"_FB_COLOR_" + key;
            dialog.AddVariable(colourKey,
                               std::make_unique<CVariable>(id, control.actionCode, CVariable::kClassButton,
                                                           control.kind, hasOption ? 1 : 0,
                                                           hasOption ? control.option : -1, 0, valueText));
            dialog.AddRefreshItem(poolKind, id, colourKey, 2);
        };

        switch (control.kind) {
        case kKindButton:
        case kKindKeypadButton:
        case CVariable::kKindDigitalButton:
        case CVariable::kKindValueButton: {
            // Four button kinds share the ids 3 to 30; the record's kind is kept in the variable
            // to tell them apart.
            const int id = dialog.TakeControl(CPickActionDlg::kFirstButton, CPickActionDlg::kLastButton);
            if (id == 0)
                break;
            auto* button = static_cast<CFooButton*>(dialog.Control(id));
            dialog.Place(button, control, caption, true, tabs);
            colourButton(button, kKindButton, id);
            const bool clear = control.kind == kKindButton && control.option == kClearButtonOption;
            if (clear)
                dialog.AddRefreshItem(kKindButton, id, key, 3);
            // A plain button with option 101 is stored as 0 and -1, one with option 5 as 1 and 5.
            // The last placed edit goes along too, so an edit has to precede its buttons in the
            // template; before the first edit the value is 60.
            const bool optioned = hasOption && !clear;
            dialog.AddVariable(key,
                               std::make_unique<CVariable>(
                                   id, control.actionCode, CVariable::kClassButton, control.kind, optioned ? 1 : 0,
                                   optioned ? control.option : -1, dialog._lastPlacedEdit, valueText));
            dialog._lastPlacedId = id;
            break;
        }
        case kKindOk:
        case kKindCancel: {
            const int id = control.kind == kKindOk ? CPickActionDlg::kIdOk : CPickActionDlg::kIdCancel;
            // OK and Cancel have one fixed control each, so a second item of the same kind is
            // ignored.
            if (!dialog._taken.insert(id).second)
                break;
            auto* button = static_cast<CFooButton*>(dialog.Control(id));
            dialog.Place(button, control, caption, true, tabs);
            colourButton(button, control.kind, id);
            // Only a named OK button gets an action variable, registered as a digital button in
            // spite of its own kind. Cancel gets none.
            if (control.kind == kKindOk && !key.empty()) {
                dialog.AddVariable(key,
                                   std::make_unique<CVariable>(id, control.actionCode, CVariable::kClassButton,
                                                               CVariable::kKindDigitalButton, hasOption ? 1 : 0,
                                                               hasOption ? control.option : -1, 0, valueText));
            }
            dialog._lastPlacedId = id;
            break;
        }
        case kKindEdit: {
            const int id = dialog.TakeEdit();
            if (id == 0)
                break;
            auto* edit = static_cast<QLineEdit*>(dialog.Control(id));
            dialog.Place(edit, control, caption, true, tabs);
            // Option 0 adds a second variable under a prefixed key, 1 adds a refresh item, and 2
            // adds a refresh item of another mode and locks the field. Other values leave just the
            // plain variable.
            if (control.option == 0) {
                dialog.AddVariable(u"_DEFAULT_" + key,
                                   std::make_unique<CVariable>(id, control.actionCode, CVariable::kClassEdit));
            } else if (control.option == 1) {
                dialog.AddRefreshItem(kKindEdit, id, key, 1);
            } else if (control.option == 2) {
                dialog.AddRefreshItem(kKindEdit, id, key, 2);
                edit->setReadOnly(true);
                dialog._readOnlyEdits.push_back(id);
            }
            dialog.AddVariable(key, std::make_unique<CVariable>(id, control.actionCode, CVariable::kClassEdit));
            dialog._lastPlacedId = id;
            break;
        }
        // A label has no variable and no tab stop, and it does not count as the last placed
        // control.
        case kKindLabel: {
            const int id = dialog.TakeControl(CPickActionDlg::kFirstLabel, CPickActionDlg::kLastLabel);
            if (id != 0)
                dialog.Place(dialog.Control(id), control, caption, false, tabs);
            break;
        }
        case kKindCombo: {
            const int id = dialog.TakeControl(CPickActionDlg::kFirstCombo, CPickActionDlg::kLastCombo);
            if (id == 0)
                break;
            auto* box = static_cast<QComboBox*>(dialog.Control(id));
            if (control.option == 1)
                box->setEditable(false);
            dialog.Place(box, control, QString(), true, tabs);
            // The items must exist before the selection is set. The caption serves as a zero-based
            // index: "2" selects the third item, and text that is no number selects the first.
            box->addItems(ComboItems(valueText));
            bool parsed = false;
            const int selection = caption.trimmed().toInt(&parsed);
            box->setCurrentIndex(parsed ? selection : 0);
            if (control.option == 0)
                dialog.AddRefreshItem(kKindCombo, id, key, 1);
            else if (control.option == 1)
                dialog.AddRefreshItem(kKindCombo, id, key, 2);
            dialog.AddVariable(key, std::make_unique<CVariable>(id, control.actionCode, CVariable::kClassCombo));
            dialog._lastPlacedId = id;
            break;
        }
        case kKindColour: {
            int field = -1;
            // Frame, label and change button share one offset: field 2 uses 1311, 1054 and 33. The
            // labels from 1052 up also belong to the general label pool, so a field is free only
            // if its label is free as well.
            for (int n = 0; n < CPickActionDlg::kColourFields && field < 0; ++n) {
                if (dialog._taken.count(CPickActionDlg::kFirstColourField + n) == 0
                    && dialog._taken.count(CPickActionDlg::kFirstColourLabel + n) == 0)
                    field = n;
            }
            if (field < 0)
                break;
            const int frameId = CPickActionDlg::kFirstColourField + field;
            const int labelId = CPickActionDlg::kFirstColourLabel + field;
            const int changeId = CPickActionDlg::kFirstChange + field;
            dialog._taken.insert({frameId, labelId, changeId});
            auto* label = static_cast<QLabel*>(dialog.Control(labelId));
            label->setText(caption);
            dialog.PlaceAt(label, control.x, control.y, control.width, control.height);
            // Frame and button take half the width each with 2 pixels between them: at width 100
            // the frame covers 0 to 50 and the button 52 to 102. The record's tab order is not
            // applied.
            dialog.PlaceAt(dialog.Control(frameId), control.x, control.y + kLabelledOffset, control.width / 2,
                           control.height);
            auto* change = static_cast<QPushButton*>(dialog.Control(changeId));
            change->setText(QStringLiteral("Change"));
            dialog.PlaceAt(change, control.x + 2 + control.width / 2, control.y + kLabelledOffset, control.width / 2,
                           control.height);
            dialog.AddVariable(key, std::make_unique<CVariable>(frameId, control.actionCode, CVariable::kClassColour));
            dialog._lastPlacedId = frameId;
            break;
        }
        case kKindLabelledEdit:
        case kKindFreeText: {
            // The pair is placed whole or not at all.
            const int labelId = dialog.TakeControl(CPickActionDlg::kFirstLabel, CPickActionDlg::kLastLabel);
            if (labelId == 0)
                break;
            const int id = dialog.TakeEdit();
            if (id == 0) {
                dialog._taken.erase(labelId);
                break;
            }
            auto* label = static_cast<QLabel*>(dialog.Control(labelId));
            label->setText(caption);
            dialog.PlaceAt(label, control.x, control.y, control.width, control.height);
            // A copy moved 20 pixels down lets Place handle size and tab order for the edit, while
            // the caption stays on the label above.
            PickTemplateControlRecord below = control;
            below.y += kLabelledOffset;
            dialog.Place(dialog.Control(id), below, QString(), true, tabs);
            if (control.kind == kKindFreeText)
                dialog._freeText = true;
            dialog.AddVariable(key, std::make_unique<CVariable>(id, control.actionCode, CVariable::kClassEdit));
            dialog._lastPlacedId = id;
            break;
        }
        case kKindCheckBox: {
            const int id = dialog.TakeControl(CPickActionDlg::kFirstCheckBox, CPickActionDlg::kLastCheckBox);
            if (id == 0)
                break;
            dialog.Place(dialog.Control(id), control, caption, true, tabs);
            // Option 0 refreshes in mode 1. Option 1 refreshes in mode 2 and also lists the box
            // among the plain ones.
            if (control.option == 0) {
                dialog.AddRefreshItem(kKindCheckBox, id, key, 1);
            } else if (control.option == 1) {
                dialog.AddRefreshItem(kKindCheckBox, id, key, 2);
                dialog._plainCheckBoxes.push_back(id);
            }
            dialog.AddVariable(key, std::make_unique<CVariable>(id, control.actionCode, CVariable::kClassCheckBox));
            dialog._lastPlacedId = id;
            break;
        }
        case kKindPushLike: {
            const int id = dialog.TakeControl(CPickActionDlg::kFirstPushLike, CPickActionDlg::kLastPushLike);
            if (id == 0)
                break;
            auto* button = static_cast<CFooButton*>(dialog.Control(id));
            dialog.Place(button, control, caption, true, tabs);
            colourButton(button, kKindPushLike, id);
            dialog.AddVariable(key, std::make_unique<CVariable>(id, control.actionCode, CVariable::kClassPushLike));
            dialog._lastPlacedId = id;
            break;
        }
        default:
            // Composite kinds are recognised by range; a kind outside it that has no case above is
            // ignored.
            if (control.kind >= kKindLatitude && control.kind <= kKindLongitudeSeconds)
                dialog.PlaceComposite(control, caption, key, tabs);
            break;
        }

        // Runs after the switch so that the last placed id is already this item's control; acting
        // cases set it for that reason. The item's index makes the key unique, for example
        // "CONFIRM_7".
        if (control.refersFurther != 0) {
            dialog.AddVariable(Upper(u"Confirm_" + platform::ToU16String(QString::number(index))),
                               std::make_unique<CVariable>(CPickActionDlg::kConfirmationId, 0, CVariable::kClassMessage,
                                                           0, 1, control.furtherTemplate, dialog._lastPlacedId, u""));
            dialog._confirmation = true;
        }
    }
    // Has to wait for the end of the walk, as a later item may carry a lower tab order.
    dialog.ApplyTabOrder(tabs);
    return true;
}
