/*
 * Turns what the user does with the dialog's buttons, edits, boxes, combos and colour fields into
 * values on the variables tied to those controls. Mouse and focus events come in through
 * eventFilter, clicks and changes through the On... handlers, which find variables by control id.
 * A handler typically enters the new value, passes it on to controls of the same channel through
 * SyncSiblings and calls Execute if the variable has an action code. Keypad input is collected in
 * _keyedEdits and written by FlushKeyedEdits once the user moves on. Momentary buttons take their
 * own path: OnMomentaryPress writes the press, and EndMomentaryPress or LetGoOfMomentary ends it,
 * with _momentary as shared state.
 */
#include "MimicServer/CFooButton.h"
#include "MimicServer/CPickActionDlg.h"

#include "MimicServer/CVariable.h"
#include "MimicServer/IPickActionChoosers.h"
#include "MimicServer/IPickActionView.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <utility>

using platform::ToQString;

namespace {

// Keypad codes 0 to 9 are the digits themselves, so the editing keys start at 10.
constexpr int32_t kKeyMinus = 10;
constexpr int32_t kKeyPoint = 11;
constexpr int32_t kKeyBackspace = 12;
constexpr int32_t kKeyDelete = 13;
constexpr int32_t kKeyChooseFile = 20;
// Compared with controlKind; OnButton handles kind 0 the same way.
constexpr int32_t kKindKeypad = 11;
// An actionCode: a control with this code executes and refreshes the dialog instead of closing it.
constexpr int32_t kKeepOpen = 9;
constexpr int kMaxChosenName = 40;

// Such a button writes once on press and once on release, so eventFilter drives it and OnButton
// must not write for it again.
bool IsMomentary(const CVariable& v)
{
    return v.controlKind == CVariable::kKindDigitalButton && v.optionSet != 0 && (v.option == 2 || v.option == 3);
}

// rfind with position 0 can match only at the start, so this is a prefix test. Auxiliary entries
// can carry the id of a real control, and a handler that looks up by id has to pass over them to
// reach the variable that holds the control's value.
bool IsAuxiliary(const std::u16string& key)
{
    return key.rfind(u"_DEFAULT_", 0) == 0 || key.rfind(u"_FB_COLOR_", 0) == 0;
}

// Digits and '*'; each '-' toggles one leading minus; the first '.' only.
QString FilterNumber(const QString& text)
{
    // "1-2.5.3" becomes "-12.53": the minus moves to the front and the second point is dropped.
    // Two minus signs cancel out, so "-1-2" gives "12".
    QString kept;
    bool negative = false;
    bool point = false;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('*')) {
            kept += c;
        } else if (c == QLatin1Char('-')) {
            negative = !negative;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            kept += c;
        }
    }
    return negative ? QLatin1Char('-') + kept : kept;
}

} // namespace

// Watches the events and passes every one on to QDialog, so the controls still react as usual.
bool CPickActionDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // The control id is the number after the first seven characters of the object name. A name
    // without a number there gives 0, as does an object that is not a widget.
    const int id = widget != nullptr ? widget->objectName().mid(7).toInt() : 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (id >= kFirstButton && id <= kLastButton && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            for (auto& [key, variable] : _variables) {
                if (variable->controlId == id && !IsAuxiliary(key) && IsMomentary(*variable)) {
                    OnMomentaryPress(widget, *variable);
                    break;
                }
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        // Only the button recorded by OnMomentaryPress counts; once the press has ended, window is
        // null and later releases are ignored.
        if (widget != nullptr && widget == _momentary.window
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            EndMomentaryPress();
        break;
    case QEvent::FocusIn:
        if (id >= kFirstEdit && id <= kLastEdit) {
            OnEditFocusIn(id);
        } else if (id >= kFirstCombo && id <= kLastCombo) {
            // Going to another combo writes the edits typed by keypad, while coming back to the
            // same one leaves them pending.
            if (id != _lastCombo)
                FlushKeyedEdits();
            _lastCombo = id;
        } else if (id >= kFirstCheckBox && id <= kLastCheckBox) {
            if (id != _lastCheckBox)
                FlushKeyedEdits();
            _lastCheckBox = id;
        }
        break;
    case QEvent::FocusOut:
        // Tested before the edit and combo ranges, so losing the focus ends a held button even
        // while the dialog is closing. The writes below are skipped once _closing is set.
        if (widget != nullptr && widget == _momentary.window) {
            EndMomentaryPress();
        } else if (id >= kFirstEdit && id <= kLastEdit && !_closing) {
            ExecuteItem(3, id);
            CheckRange(id);
        } else if (id >= kFirstCombo && id <= kLastCombo && !_closing) {
            ExecuteItem(5, id);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Makes one pass over all variables, because a click also concerns buttons other than the one
// clicked. The pass gathers whether to close, which edit was typed into and which mimic to open;
// these are acted on only after the loop.
void CPickActionDlg::OnButton(int id)
{
    // While the confirmation is outstanding nothing is entered or executed.
    if (AwaitsConfirmation(kPendingButton, id))
        return;
    bool close = true;
    bool keypad = false;
    int typedInto = 0;
    int32_t mimic = 0;
    for (auto& [key, variable] : _variables) {
        CVariable& v = *variable;
        if (IsAuxiliary(key) || v.controlClass == CVariable::kClassMessage || !(IsBound(v) || v.optionSet != 0))
            continue;
        bool executed = false;
        if (v.controlId == id && v.optionSet != 0) {
            const bool momentary = IsMomentary(v);
            if (v.controlKind == 0 || v.controlKind == kKindKeypad) {
                keypad = true;
                close = false;
                typedInto = OnKeypadKey(v, v.option);
                if (_closing)
                    return;
            } else if (v.controlKind == CVariable::kKindDigitalButton || v.controlKind == CVariable::kKindValueButton) {
                // The press and release of a momentary button are written from eventFilter, so its
                // click only keeps the dialog open.
                if (!momentary)
                    v.Configure(0);
                if (v.controlKind == CVariable::kKindValueButton && v.valueText.empty()) {
                    // A value button without a value writes what its edit holds.
                    if (auto* edit = qobject_cast<QLineEdit*>(Control(v.relatedControl)))
                        CVariable::ReadNumber(platform::ToU16String(edit->text()), v.value);
                }
                if (momentary) {
                    close = false;
                } else if (v.actionCode != 0) {
                    Execute(v);
                    executed = true;
                    if (v.bindingKind == kBindingMimic)
                        mimic = v.bindingNumber;
                } else {
                    // With action code 0 the button only records a selection and the dialog stays
                    // open.
                    close = false;
                    _selection = true;
                    _selectedChannel = v.channelNumber;
                    _selectedControl = id;
                }
            }
        } else if (v.controlId == id) {
            // Option-less buttons act as one group. With A, B and C, a click on B enters 1 for B
            // here, while the branch below enters 0 for A and C and executes them whatever their
            // action code.
            v.Enter(1.0);
            SyncSiblings(v);
            if (v.actionCode != 0) {
                Execute(v);
                executed = true;
                if (v.bindingKind == kBindingMimic)
                    mimic = v.bindingNumber;
            }
        } else if (v.controlClass == CVariable::kClassButton && v.optionSet == 0
                   && ((v.controlId >= kFirstButton && v.controlId <= kLastButton) || v.controlId == kIdOk)) {
            // OK is one of the option-less buttons too: it goes to 0 with the others.
            v.Enter(0.0);
            SyncSiblings(v);
            Execute(v);
            executed = true;
        }
        if (executed && v.actionCode == kKeepOpen) {
            _keepOpen = true;
            close = false;
            RequestRefresh();
        }
    }

    // A mode 3 item makes this a clearing button: visible, writable edits are emptied and visible
    // boxes unchecked. The return skips both the flush and the close, but actions run in the loop
    // above have already taken place.
    for (const auto& [index, item] : _refreshItems) {
        if (item.mode != 3 || item.controlId != id)
            continue;
        for (int edit = kFirstEdit; edit <= kLastClearedEdit; ++edit) {
            // The cast is unchecked, so every id in this range must belong to an existing
            // QLineEdit; the same holds for the check boxes below.
            auto* control = static_cast<QLineEdit*>(Control(edit));
            if (control->isVisible() && !control->isReadOnly())
                control->clear();
        }
        for (int box = kFirstCheckBox; box <= kLastCheckBox; ++box) {
            auto* control = static_cast<QCheckBox*>(Control(box));
            if (control->isVisible())
                control->setChecked(false);
        }
        return;
    }

    // Any other button writes the keyed edits first, before a possible close. A keypad key does
    // not, as the user may still be typing.
    if (!keypad)
        FlushKeyedEdits();
    if (close) {
        _buttons[static_cast<std::size_t>(id)]->SetPressedMark();
        Close();
        if (mimic > 0)
            _services.view.ShowOrReloadMimic(mimic);
    } else if (typedInto != 0 && std::find(_keyedEdits.begin(), _keyedEdits.end(), typedInto) == _keyedEdits.end()) {
        // Each edit is listed once, however many keys are typed into it, so a flush writes it
        // once.
        _keyedEdits.push_back(typedInto);
    }
}

// Applies one key to an edit and returns that edit's id if OnButton should remember it for a later
// write, else 0. Digits, backspace and delete return the id; minus and point change the text but
// return 0.
int CPickActionDlg::OnKeypadKey(CVariable& variable, int32_t key)
{
    // The edit that last had the focus wins; the key's own related edit is used only if none has
    // had it yet.
    const int target = _lastEdit != 0 && _lastEdit != variable.relatedControl ? _lastEdit : variable.relatedControl;
    auto* edit = qobject_cast<QLineEdit*>(Control(target));
    if (edit == nullptr)
        return 0;
    if (key == kKeyChooseFile || key == kKeyChooseFileAndOk) {
        _closeTimer->stop();
        _fileChooserOpen = true;
        QPointer<CPickActionDlg> self(this);
        std::u16string chosen;
        const bool ok = _services.choosers.ChooseFile(this, _facade.GetFolderPath(2), u"All Files (*)", chosen);
        if (self == nullptr)
            return 0;
        _fileChooserOpen = false;
        if (_closing)
            return 0;
        // Only the file name is kept, without its folder, and cut to 40 characters.
        if (ok)
            edit->setText(QFileInfo(ToQString(chosen)).fileName().left(kMaxChosenName));
        if (key == kKeyChooseFileAndOk) {
            // A zero timer runs accept or reject from the event loop, after OnButton has finished
            // its pass over the variables.
            if (ok)
                QTimer::singleShot(0, this, [this] { accept(); });
            else
                QTimer::singleShot(0, this, [this] { reject(); });
        }
        return 0;
    }
    QString next;
    int caret = 0;
    int result = 0;
    {
        std::lock_guard lock(_textMutex);
        const QString text = edit->text();
        const bool selected = edit->hasSelectedText();
        // The text is split at the caret, or around the selection, which belongs to neither half
        // and so is replaced by what is typed. In "12.5" with the caret after the 2, key 3 gives
        // left "123" and right ".5", so the edit shows "123.5" with the caret at 3.
        const int start = selected ? edit->selectionStart() : edit->cursorPosition();
        const int end = selected ? edit->selectionEnd() : start;
        QString left = text.left(start);
        QString right = text.mid(end);
        left.remove(QLatin1Char(' '));
        right.remove(QLatin1Char(' '));
        if (key >= 0 && key <= 9) {
            left += QChar(u'0' + key);
            result = target;
        } else if (key == kKeyMinus) {
            // The minus key toggles the sign wherever the caret is: "5" becomes "-5", and pressing
            // it again gives "5". Taking the sign out of the half that holds it keeps the caret at
            // the same digit.
            if (!(left + right).contains(QLatin1Char('-')))
                left.prepend(QLatin1Char('-'));
            else if (!left.isEmpty() && left.contains(QLatin1Char('-')))
                left.remove(left.indexOf(QLatin1Char('-')), 1);
            else if (right.contains(QLatin1Char('-')))
                right.remove(right.indexOf(QLatin1Char('-')), 1);
        } else if (key == kKeyPoint) {
            if (!(left + right).contains(QLatin1Char('.')))
                left += QLatin1Char('.');
        } else if (key == kKeyBackspace || key == kKeyDelete) {
            if (selected)
                return 0;
            if (key == kKeyBackspace && !left.isEmpty())
                left.chop(1);
            else if (key == kKeyDelete && !right.isEmpty())
                right.remove(0, 1);
            result = target;
        } else {
            return 0;
        }
        next = left + right;
        // Taken from the left half after its spaces were removed, so it fits the new text and not
        // the old.
        caret = static_cast<int>(left.size());
        RequestRefresh();
    }
    // The lock has ended here because OnEditChange takes the same mutex, and a text change
    // signalled by setText may lead there on this thread.
    edit->setText(next);
    // The edit can hold less than was set, for instance through its maximum length, so the caret
    // is limited to the actual text.
    edit->setCursorPosition(std::min(caret, static_cast<int>(edit->text().size())));
    return result;
}

void CPickActionDlg::OnMomentaryPress(QWidget* window, CVariable& variable)
{
    const int id = window->objectName().mid(7).toInt();
    // These buttons hide the dialog when the press ends, not when it begins, since the button must
    // stay up to receive its release.
    if (id == kIdOk || variable.actionCode > 0) {
        _hideAfterOk = true;
        _buttons[static_cast<std::size_t>(id)]->SetPressedMark();
    }
    variable.Configure(0);
    Execute(variable);
    // State 1 means that the press is written and the minimum time is running. The variable
    // pointer stays set until the release is written, so the entry in _variables must outlive the
    // press.
    _momentary = Momentary{window, 1, &variable};
    // Registers a callback through which the application can end the press without any mouse or
    // focus event.
    if (Drawing::Application != nullptr)
        _momentaryHold = Drawing::Application->GetHeldControls().Take([this] { LetGoOfMomentary(); });
    _momentaryTimer->start(kMomentaryMinimumMs);
}

void CPickActionDlg::WriteMomentaryRelease()
{
    // The pointer is cleared before anything else, so the release is written at most once, even if
    // Execute leads back here.
    CVariable* variable = std::exchange(_momentary.variable, nullptr);
    _momentaryHold.Drop();
    if (variable != nullptr) {
        // Configure(1) selects the release side, as Configure(0) did for the press.
        variable->Configure(1);
        Execute(*variable);
    }
}

// Ends a press at once, without waiting for the minimum time. A null variable means that the
// release has already been written.
void CPickActionDlg::LetGoOfMomentary()
{
    if (_momentary.variable == nullptr)
        return;
    // State 0 makes EndMomentaryPress do nothing if Execute brings it in during the write; the
    // window is forgotten only afterwards.
    _momentary = Momentary{_momentary.window, 0, _momentary.variable};
    WriteMomentaryRelease();
    _momentary.window = nullptr;
    // What the release would have done next (hide, close) follows its timer.
    if (_hideAfterOk)
        hide();
    // If the minimum-time timer is still running it is left to finish; otherwise a zero timer
    // brings the follow-up on from the event loop.
    if (!_momentaryTimer->isActive())
        _momentaryTimer->start(0);
}

// The release over the button, a release elsewhere and a lost focus end a
// press alike, never before the minimum time after it.
void CPickActionDlg::EndMomentaryPress()
{
    // State 2 allows the release to be written immediately. The state is reset before hide,
    // because hiding can take the focus away and send eventFilter another end for the same button.
    if (_momentary.state == 2) {
        WriteMomentaryRelease();
        _momentary = Momentary{};
        if (_hideAfterOk) {
            hide();
            _momentaryTimer->start(kHideCloseMs);
        }
    } else if (_momentary.state == 1) {
        // The release came too early: state 3 records it and the variable is kept, but nothing is
        // written here. Clearing window stops further release or focus events from matching.
        _momentary.state = 3;
        _momentary.window = nullptr;
        if (_hideAfterOk)
            hide();
    }
}

void CPickActionDlg::OnEditFocusIn(int id)
{
    // Focus returning to the same edit keeps its keyed text pending; only a different edit
    // triggers the write. _lastEdit also decides where the keypad types.
    if (id != _lastEdit)
        FlushKeyedEdits();
    _lastEdit = id;
}

// Filters the typed text, enters its number and arms a delayed write. Position and dynamic texts,
// free text, read-only edits and edits without a variable only request a refresh.
void CPickActionDlg::OnEditChange(int id)
{
    if (_latitude || _longitude || _dynamicText) {
        RequestRefresh();
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(Control(id));
    CVariable* variable = nullptr;
    for (auto& [key, candidate] : _variables) {
        if (candidate->controlId == id && candidate->controlClass == CVariable::kClassEdit && !IsAuxiliary(key)) {
            variable = candidate.get();
            break;
        }
    }
    if (edit == nullptr || variable == nullptr || _freeText || edit->isReadOnly()) {
        RequestRefresh();
        return;
    }
    bool armed = false;
    {
        std::lock_guard lock(_textMutex);
        const QString shown = edit->text();
        const QString filtered = FilterNumber(shown);
        // A text containing '*' is not taken as a number, so the variable keeps its value.
        if (!filtered.contains(QLatin1Char('*'))) {
            double next = 0;
            CVariable::ReadNumber(platform::ToU16String(filtered), next);
            // Read before Enter, since the size of the change decides whether a write is armed.
            const double previous = variable->value;
            variable->Enter(next);
            SyncSiblings(*variable);
            bool refreshed = false;
            for (const auto& [index, item] : _refreshItems)
                refreshed = refreshed || (item.mode == 1 && item.kind == 3 && item.controlId == id);
            // Small changes, and edits without a mode 1, kind 3 item, arm nothing. A later change
            // replaces the pending value and sets the counter back to 1, while a timer already
            // running is not restarted.
            if (std::fabs(next - previous) > kChangeThreshold && refreshed) {
                _writeBehindVariable = variable;
                _writeBehindValue = next;
                _writeBehindCounter = 1;
                armed = true;
            }
        }
        if (filtered != shown) {
            // _filling marks this change of text as made by the dialog itself and not by the user.
            _filling = true;
            edit->setText(filtered);
            edit->setCursorPosition(static_cast<int>(filtered.size()));
            _filling = false;
        }
        RequestRefresh();
    }
    if (armed && !_writeBehindTimer->isActive())
        _writeBehindTimer->start(kWriteBehindTickMs);
}

// Runs the items bound to a control; the callers pass kind 3 for edits, 5 for combos and 9 for
// check boxes. An edit that is part of a composite position first has the positions written, once,
// and its own items still run afterwards.
void CPickActionDlg::ExecuteItem(int32_t kind, int id)
{
    for (const auto& [index, item] : _refreshItems) {
        if (item.mode == 1 && item.kind >= 14 && item.kind <= 17 && kind == 3) {
            const CompositeIds ids = CompositeOfItem(item);
            if (id == ids.degrees || id == ids.minutes || id == ids.seconds) {
                WritePositions();
                break;
            }
        }
    }
    for (const auto& [index, item] : _refreshItems) {
        if (item.mode != 1 || item.kind != kind || item.controlId != id)
            continue;
        if (CVariable* variable = Variable(item.key))
            Execute(*variable);
    }
}

void CPickActionDlg::CheckRange(int id)
{
    auto* edit = qobject_cast<QLineEdit*>(Control(id));
    const auto check = std::find_if(_rangeChecks.begin(), _rangeChecks.end(),
                                    [id](const RangeCheck& range) { return range.editId == id; });
    if (edit == nullptr || check == _rangeChecks.end())
        return;
    const std::u16string text = platform::ToU16String(edit->text());
    // lastText holds the last accepted text, so unchanged text is not checked again.
    if (text == check->lastText)
        return;
    double value = 0;
    CVariable::ReadNumber(text, value);
    // With no decimals the fraction is ignored: 10.7 passes a maximum of 10, and the text is
    // remembered as typed.
    if (check->decimals == 0)
        value = std::trunc(value);
    if (value >= check->minimum && value <= check->maximum) {
        check->lastText = text;
        return;
    }
    // lastText is updated only on acceptance, so this puts back the last text that passed, before
    // the message is shown. The message gives both limits cut to whole numbers.
    SetEditText(id, ToQString(check->lastText));
    _services.choosers.ShowMessage(this,
                                   platform::ToU16String(QStringLiteral("Value should be between %1 and %2.")
                                                             .arg(static_cast<int>(check->minimum))
                                                             .arg(static_cast<int>(check->maximum))));
}

void CPickActionDlg::OnCheckBoxClicked(int id)
{
    auto* box = qobject_cast<QCheckBox*>(Control(id));
    if (box == nullptr)
        return;
    if (std::find(_plainCheckBoxes.begin(), _plainCheckBoxes.end(), id) != _plainCheckBoxes.end()) {
        // A box that only shows its channel does not check itself.
        box->setChecked(!box->isChecked());
        return;
    }
    for (auto& [key, variable] : _variables) {
        CVariable& v = *variable;
        if (v.controlId != id || IsAuxiliary(key) || !IsBound(v))
            continue;
        // The partial state is stored as 2, after 0 for unchecked and 1 for checked.
        v.Enter(box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0);
        SyncSiblings(v);
        if (v.actionCode != 0) {
            Execute(v);
            if (v.actionCode == kKeepOpen) {
                RequestRefresh();
            } else {
                Close();
            }
        } else {
            // Without an action code the box's kind 9 items run instead, and the dialog stays
            // open.
            ExecuteItem(9, id);
        }
        return;
    }
}

void CPickActionDlg::OnPushLikeClicked(int id)
{
    if (AwaitsConfirmation(kPendingPushLike, id))
        return;
    auto* button = static_cast<CFooButton*>(Control(id));
    for (auto& [key, variable] : _variables) {
        CVariable& v = *variable;
        if (v.controlId != id || IsAuxiliary(key))
            continue;
        // The button has already toggled, so isChecked gives the new state. Only the first
        // matching variable is handled.
        v.Enter(button->isChecked() ? 1 : 0);
        SyncSiblings(v);
        if (v.actionCode != 0) {
            Execute(v);
            if (v.actionCode == kKeepOpen) {
                RequestRefresh();
            } else {
                button->SetPressedMark();
                Close();
            }
        }
        return;
    }
}

void CPickActionDlg::OnComboSelChange(int id)
{
    if (_latitude || _longitude)
        return;
    auto* box = qobject_cast<QComboBox*>(Control(id));
    for (auto& [key, variable] : _variables) {
        CVariable& v = *variable;
        if (v.controlId != id || IsAuxiliary(key) || box == nullptr)
            continue;
        // The value is the row's index, not its text; Qt gives -1 when no row is selected.
        v.Enter(box->currentIndex());
        SyncSiblings(v);
        if (v.actionCode != 0) {
            Execute(v);
            if (v.actionCode == kKeepOpen)
                RequestRefresh();
            else
                Close();
        }
        return;
    }
}

void CPickActionDlg::OnColourChange(int id)
{
    // Change buttons and colour fields are numbered in parallel: id kFirstChange + 2 gives field
    // 2, whose variable sits on control kFirstColourField + 2.
    const int field = id - kFirstChange;
    if (field < 0 || field >= kColourFields)
        return;
    uint32_t chosen = 0;
    // The dialog may be destroyed while the chooser is open. The pointer then turns null and is
    // tested first, before any member is read.
    QPointer<CPickActionDlg> self(this);
    const bool ok = _services.choosers.ChooseColour(this, _colours[static_cast<std::size_t>(field)], chosen);
    if (self == nullptr || _closing || !ok || chosen == _colours[static_cast<std::size_t>(field)])
        return;
    _colours[static_cast<std::size_t>(field)] = chosen;
    PaintColourField(field);
    // The field's own variable carries the colour itself, as the field reads it.
    for (auto& [key, variable] : _variables) {
        CVariable& v = *variable;
        if (v.controlId != kFirstColourField + field || IsAuxiliary(key) || !IsBound(v))
            continue;
        v.Enter(chosen);
        if (v.actionCode != 0) {
            Execute(v);
            if (v.actionCode == kKeepOpen)
                RequestRefresh();
            else
                Close();
        }
        return;
    }
}

// Copies a value to other variables of the same channel and redraws their controls. It executes
// nothing, so showing a value in several places causes no extra writes.
void CPickActionDlg::SyncSiblings(const CVariable& variable)
{
    // Channel 0 stands for no channel; without this test, all variables lacking one would be tied
    // together.
    if (variable.channelNumber == 0)
        return;
    for (auto& [key, other] : _variables) {
        CVariable& v = *other;
        // Variables that already agree in value and unread state are skipped, which leaves their
        // edits' text and caret alone.
        if (&v == &variable || v.channelNumber != variable.channelNumber || v.controlId == variable.controlId
            || (v.value == variable.value && v.unread == variable.unread) || v.controlClass == CVariable::kClassMessage)
            continue;
        v.value = variable.value;
        v.unread = variable.unread;
        v.entered = variable.entered;
        switch (v.controlClass) {
        case CVariable::kClassButton:
        case CVariable::kClassPushLike:
        case CVariable::kClassCheckBox:
            // Any positive value shows as checked, so a partial state of 2 appears here as a plain
            // check.
            SetChecked(v.controlId, v.value > 0);
            break;
        case CVariable::kClassEdit:
            // Always three decimals: 2.5 is shown as "2.500".
            SetEditText(v.controlId, QString::asprintf("%3.3f", v.value));
            break;
        case CVariable::kClassColour: {
            const int field = v.controlId - kFirstColourField;
            if (field >= 0 && field < kColourFields) {
                // Going through int64_t keeps negative values defined: -1 becomes 4294967295,
                // whereas a direct cast from double to uint32_t would be undefined.
                _colours[static_cast<std::size_t>(field)] = static_cast<uint32_t>(static_cast<int64_t>(v.value));
                PaintColourField(field);
            }
            break;
        }
        default:
            break;
        }
    }
}

void CPickActionDlg::FlushKeyedEdits()
{
    // The list is taken over and emptied before the loop, so a flush caused by one of these writes
    // finds nothing left and no edit is written twice.
    const std::vector<int> keyed = std::move(_keyedEdits);
    _keyedEdits.clear();
    for (const int id : keyed)
        ExecuteItem(3, id);
}
