/*
 * Runs the dialog in which an operator changes the channels behind a page element. Every control
 * is created hidden at the start and found by its id; variables tie controls to channels, are
 * filled by reading values, kept current by a refresh timer and executed on OK. An action that
 * needs confirming hides the dialog behind a message box, whose answer comes back through a relay
 * and replays the stored action. All timers end in one handler, and closing stops them except the
 * one that ends a held press, since deletion may have to wait for it.
 */
#include "MimicServer/CPickActionDlg.h"

#include "Loox/LxElement.h"
#include "MimicServer/CFooButton.h"
#include "MimicServer/CVariable.h"
#include "MimicServer/IPickActionChoosers.h"
#include "MimicServer/IPickActionView.h"
#include "app/station/PickTemplates.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"
#include "dialogs/CDlgMsgBox.h"
#include "dialogs/IDlgMsgBoxTarget.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <cstdio>

using platform::ToQString;

namespace {

constexpr int kPoolWidth = 730; // resource 304's 487 x 223 dialog units
constexpr int kPoolHeight = 362;
// These kinds decide how RefreshItems works out a button's active state: a non-zero value, a
// status bit picked by the binding number, the fixed status bit, a value equal to the binding
// number, or the current page position.
constexpr int32_t kBindingChannel = 0;
constexpr int32_t kBindingLine = 1;
constexpr int32_t kBindingStatus = 2;
constexpr int32_t kBindingValue = 3;
constexpr int32_t kBindingPage = 5;
constexpr int32_t kSelectorStatus = 10;
constexpr int32_t kPendingCancel = 2;
constexpr int32_t kPendingOk = 3;
constexpr int kDefaultPickSeconds = 30;

// Only a plain number format of the channel is used; anything else prints
// the value with six decimals.
QString FormatValue(double value, const std::u16string& format)
{
    // The channel's text is used as a printf format, so it must hold exactly one conversion for a
    // double; any other conversion would read an argument that was never passed. "%6.2f" prints
    // 12.5 as " 12.50", while "%d" is turned down and gives "12.500000".
    static const QRegularExpression kPlainFormat(QStringLiteral("^%[-+ 0#]?[0-9]{0,2}(\\.[0-9]{1,2})?[fFeEgG]$"));
    const QString text = ToQString(format).trimmed();
    char buffer[128];
    if (kPlainFormat.match(text).hasMatch())
        std::snprintf(buffer, sizeof buffer, text.toLatin1().constData(), value);
    else
        std::snprintf(buffer, sizeof buffer, "%f", value);
    return QString::fromLatin1(buffer);
}

bool StartsWith(const std::u16string& text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

QString WithoutBlanks(QString text)
{
    // A format with a width pads with blanks, which do not belong in an edit: " 12.50" becomes
    // "12.50".
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

// Passes the message box's answer on to the dialog. It holds a plain reference, so no box may
// notify after the dialog is gone; the destructor sees to that.
class CPickActionDlg::MessageBoxRelay : public IDlgMsgBoxTarget {
public:
    explicit MessageBoxRelay(CPickActionDlg& dialog)
        : _dialog(dialog)
    {}
    void OnDlgMsgBoxCommand(int32_t commandId, int32_t result) override
    {
        _dialog.OnMessageBoxCommand(commandId, result);
    }

private:
    CPickActionDlg& _dialog;
};

// The pools must exist before Connect runs, because Connect looks the controls up by id. The page
// number read here is what the close check later compares with to notice a page change.
CPickActionDlg::CPickActionDlg(Services services, QWidget* parent)
    : QDialog(parent)
    , _services(services)
    , _relay(std::make_shared<MessageBoxRelay>(*this))
    , _closeTimer(new QTimer(this))
    , _momentaryTimer(new QTimer(this))
    , _refreshTimer(new QTimer(this))
    , _writeBehindTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Dialog"));
    resize(kPoolWidth, kPoolHeight);
    CreatePools();
    Connect();
    connect(_closeTimer, &QTimer::timeout, this, [this] { OnTimer(kTimerCloseCheck); });
    connect(_momentaryTimer, &QTimer::timeout, this, [this] { OnTimer(kTimerMomentary); });
    connect(_refreshTimer, &QTimer::timeout, this, [this] { OnTimer(kTimerRefresh); });
    connect(_writeBehindTimer, &QTimer::timeout, this, [this] { OnTimer(kTimerWriteBehind); });
    int32_t mimic = 0;
    if (_services.view.GetActiveMimicNumber(mimic))
        _mimicAtOpening = mimic;
    _closeTimer->start(CloseCheckPeriodMs());
    // Starts the idle clock, so the close check counts from the opening of the dialog.
    RequestRefresh();
}

CPickActionDlg::~CPickActionDlg()
{
    // No output stays on: a press still held ends with its release value.
    WriteMomentaryRelease();
    // The box is deleted here, silenced, and not left to Qt's deletion of children, which runs
    // only after this class's members are gone.
    if (_messageBox != nullptr) {
        _messageBox->notify = false;
        delete _messageBox;
    }
}

// Creates a hidden control and files it under its id. Ids must be unique across all pools, since a
// second control with the same id would replace the first in the map.
template <class Widget>
Widget* CPickActionDlg::AddControl(int id)
{
    auto* widget = new Widget(this);
    widget->setObjectName(QStringLiteral("control%1").arg(id));
    widget->hide();
    _controls[id] = widget;
    return widget;
}

void CPickActionDlg::CreatePools()
{
    for (int id = kIdOk; id <= kLastButton; ++id) {
        auto* button = AddControl<CFooButton>(id);
        // In a QDialog an auto-default button is pressed by Enter; switching this off keeps Enter
        // in an edit from triggering an arbitrary button.
        button->setAutoDefault(false);
        button->installEventFilter(this);
        _buttons[static_cast<std::size_t>(id)] = button;
    }
    for (int n = 0; n < kColourFields; ++n) {
        // A colour field and its change button share the offset n, so either can be worked out
        // from the other.
        AddControl<QPushButton>(kFirstChange + n)->setAutoDefault(false);
        auto* frame = AddControl<QFrame>(kFirstColourField + n);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Without this the frame would not paint the palette colour that PaintColourField sets.
        frame->setAutoFillBackground(true);
    }
    for (int id = kFirstEdit; id <= kLastEdit; ++id) {
        auto* edit = AddControl<QLineEdit>(id);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->installEventFilter(this);
    }
    for (int id = kFirstCheckBox; id <= kLastCheckBox; ++id)
        AddControl<QCheckBox>(id)->installEventFilter(this);
    for (int id = kFirstPushLike; id <= kLastPushLike; ++id) {
        auto* button = AddControl<CFooButton>(id);
        button->setCheckable(true);
        button->setAutoDefault(false);
    }
    for (int id = kFirstLabel; id <= kLastLabel; ++id)
        AddControl<QLabel>(id);
    for (int id = kFirstCombo; id <= kLastCombo; ++id) {
        auto* box = AddControl<QComboBox>(id);
        box->setEditable(true);
        box->installEventFilter(this);
    }
    for (int id = kFirstGroupBox; id <= kLastGroupBox; ++id)
        AddControl<QGroupBox>(id)->setFlat(true);
}

void CPickActionDlg::Connect()
{
    for (int id = kFirstButton; id <= kLastButton; ++id)
        connect(_buttons[static_cast<std::size_t>(id)], &QPushButton::clicked, this, [this, id] { OnButton(id); });
    connect(_buttons[kIdOk], &QPushButton::clicked, this, [this] { accept(); });
    connect(_buttons[kIdCancel], &QPushButton::clicked, this, [this] { reject(); });
    for (int n = 0; n < kColourFields; ++n) {
        const int id = kFirstChange + n;
        connect(static_cast<QPushButton*>(Control(id)), &QPushButton::clicked, this,
                [this, id] { OnColourChange(id); });
    }
    for (int id = kFirstEdit; id <= kLastEdit; ++id) {
        connect(static_cast<QLineEdit*>(Control(id)), &QLineEdit::textChanged, this, [this, id] {
            // textChanged also fires when the program sets the text; the flag lets only the
            // operator's own typing through to OnEditChange.
            if (!_filling)
                OnEditChange(id);
        });
    }
    // clicked, and activated for the combo boxes below, fire only on operator input. Filling and
    // refreshing can therefore set states without triggering an action.
    for (int id = kFirstCheckBox; id <= kLastCheckBox; ++id)
        connect(static_cast<QCheckBox*>(Control(id)), &QCheckBox::clicked, this, [this, id] { OnCheckBoxClicked(id); });
    for (int id = kFirstPushLike; id <= kLastPushLike; ++id)
        connect(static_cast<QPushButton*>(Control(id)), &QPushButton::clicked, this,
                [this, id] { OnPushLikeClicked(id); });
    for (int id = kFirstCombo; id <= kLastCombo; ++id)
        connect(static_cast<QComboBox*>(Control(id)), &QComboBox::activated, this,
                [this, id] { OnComboSelChange(id); });
}

// Gives null for an unknown id. Most callers pass the result to qobject_cast, which takes null;
// Connect casts without a check because it runs right after the pools are made.
QWidget* CPickActionDlg::Control(int id) const
{
    const auto found = _controls.find(id);
    return found != _controls.end() ? found->second : nullptr;
}

CDlgMsgBox* CPickActionDlg::MessageBox() const { return _messageBox; }

void CPickActionDlg::SetPickContext(std::u16string elementName, LxElement* element, QPoint clickPoint,
                                    double targetApplication)
{
    // The name is also the key under which Close takes the dialog off the view.
    _elementName = std::move(elementName);
    _element = element;
    _clickPoint = clickPoint;
    _targetApplication = targetApplication;
}

void CPickActionDlg::SetDefinitionFlags(bool forcePreWarning, bool takeControl, int32_t positionX, int32_t positionY)
{
    _forcePreWarning = forcePreWarning;
    _takeControl = takeControl;
    // A negative coordinate means none was given; ShowMessageBox then uses the click point for
    // that axis.
    _positionX = positionX;
    _positionY = positionY;
    // With takeControl the idle limit applies even when the pick timer is off, so the idle clock
    // is started afresh here.
    if (takeControl)
        RequestRefresh();
}

void CPickActionDlg::AddRefreshItem(int32_t kind, int32_t controlId, std::u16string key, int32_t mode)
{
    _refreshItems[_nextRefreshIndex++] = RefreshItem{kind, controlId, mode, std::move(key)};
    // This must match the branches of RefreshItems: mode 2 starts the timer for any kind, mode 1
    // only for edits (kind 3) and position entries (kinds 14 to 17). A kind 5 item in mode 1 is
    // stored but starts nothing.
    const bool refreshes = mode == 2 || (mode == 1 && (kind == 3 || (kind >= 14 && kind <= 17)));
    if (refreshes && !_refreshTimerRuns) {
        _refreshTimer->start(kRefreshPeriodMs);
        _refreshTimerRuns = true;
    }
}

void CPickActionDlg::AddRangeCheck(int32_t editId, double maximum, int32_t decimals)
{
    _rangeChecks.push_back(RangeCheck{editId, 0, maximum, decimals, u"0"});
}

void CPickActionDlg::BindChannel(int32_t channel, int32_t controlId)
{
    // Channel 0 is not a binding but clears the list, and with an empty list IsBound accepts every
    // variable.
    if (channel == 0) {
        _bindings.clear();
        return;
    }
    _bindings.emplace_back(channel, controlId);
}

CVariable* CPickActionDlg::Variable(const std::u16string& key) const
{
    const auto found = _variables.find(key);
    return found != _variables.end() ? found->second.get() : nullptr;
}

// Notes operator activity; it reads no channel values. The flag is used up by the next close
// check, while the time stamp feeds the idle limit.
void CPickActionDlg::RequestRefresh()
{
    _activity = true;
    _lastActivity = std::chrono::steady_clock::now();
}

// A selection overrides the bindings and allows one channel and control pair only. Without one,
// the variable must be in the binding list, unless that list is empty.
bool CPickActionDlg::IsBound(const CVariable& variable) const
{
    if (_selection)
        return variable.channelNumber == _selectedChannel && variable.controlId == _selectedControl;
    if (_bindings.empty())
        return true;
    return std::find(_bindings.begin(), _bindings.end(), std::make_pair(variable.channelNumber, variable.controlId))
        != _bindings.end();
}

// Keys with these prefixes accompany another variable, so OK does not execute them and position
// refresh does not pick them.
bool CPickActionDlg::IsAuxiliaryKey(const std::u16string& key)
{
    return StartsWith(key, u"_DEFAULT_") || StartsWith(key, u"_FB_COLOR_");
}

void CPickActionDlg::Execute(CVariable& variable) { variable.Execute(_facade); }

// Selector -1 returns the formatted value, the others "1" or an empty text for one status bit. A
// failed read also gives an empty text, so a caller cannot tell it from a bit that is off.
std::u16string CPickActionDlg::QueryChannelText(int32_t channel, int32_t selector) const
{
    _CHANUPDATERECORD record{};
    ChannelStatusAnswer answer{};
    if (!_facade.UpdateChannelData(channel, record) || !_facade.GetChannelDataTest(channel, answer))
        return {};
    const uint32_t flags
        = static_cast<uint32_t>(answer.alarmStatus) | (static_cast<uint32_t>(answer.acknowledge) << 16);
    // Either of these two bits makes the answer empty for every selector, the value included.
    if ((flags & 0x300u) != 0)
        return {};
    if (selector == -1) {
        _CHANTEXTRECORD configuration{};
        if (!_facade.GetChannelData(channel, configuration))
            return {};
        std::u16string text = platform::ToU16String(
            FormatValue(record.value, std::u16string(platform::TextOfField(configuration.valueFormat))));
        _facade.ApplyDecimalSeparator(text);
        return text;
    }
    // Each selector maps to one bit. With flags 0x42, selector 1 tests 0x2 and kSelectorStatus
    // tests 0x40, so both give "1", while selector 0 tests 0x1 and gives an empty text.
    uint32_t bit = 0;
    switch (selector) {
    case 0:
        bit = 0x1;
        break;
    case 1:
        bit = 0x2;
        break;
    case 2:
        bit = 0x4;
        break;
    case 3:
        bit = 0x8;
        break;
    case 4:
        bit = 0x80;
        break;
    case kSelectorStatus:
        bit = 0x40;
        break;
    default:
        return {};
    }
    return (flags & bit) != 0 ? u"1" : u"";
}

// The channel's text for an edit: the server's formatted text, else the
// value in the channel's format.
std::u16string CPickActionDlg::ValueText(CVariable& variable, bool& read)
{
    double value = 0;
    std::u16string format;
    // The read result is reported apart from the text, so that callers can show an unreadable
    // channel differently from an empty one.
    read = variable.ReadValue(_facade, value, format);
    if (!read)
        return {};
    std::u16string text = QueryChannelText(variable.channelNumber, -1);
    // The formatted query can come back empty although the value was read, for instance when the
    // status bits block it.
    if (text.empty())
        text = platform::ToU16String(FormatValue(value, format));
    return text;
}

void CPickActionDlg::SetEditText(int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(Control(id));
    if (edit == nullptr)
        return;
    // setText emits textChanged before it returns, so the flag is up for exactly that signal.
    _filling = true;
    edit->setText(text);
    _filling = false;
}

void CPickActionDlg::SetChecked(int id, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Control(id)))
        button->setChecked(checked);
}

void CPickActionDlg::PaintColourField(int field)
{
    auto* frame = qobject_cast<QFrame*>(Control(kFirstColourField + field));
    if (frame == nullptr)
        return;
    const uint32_t colour = _colours[static_cast<std::size_t>(field)];
    QPalette palette = frame->palette();
    // Red sits in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
    palette.setColor(QPalette::Window, QColor(colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu));
    frame->setPalette(palette);
    frame->update();
}

// Returns true when the box was shown, and the dialog is then hidden until it is answered.
bool CPickActionDlg::CheckPreWarning()
{
    if (!_preWarning)
        return false;
    CVariable* variable = Variable(u"PREWARNING");
    if (variable == nullptr)
        return false;
    double value = 0;
    std::u16string format;
    const bool read = variable->ReadValue(_facade, value, format);
    // The force flag shows the warning even if the channel is zero or cannot be read.
    if ((read && value != 0) || _forcePreWarning) {
        ShowMessageBox(variable->option, kNotifyPreWarning);
        return true;
    }
    return false;
}

// Reads each variable once and puts its value into its control. Unlike RefreshItems it does not
// spare edits the operator has typed in.
void CPickActionDlg::FillControls()
{
    QLineEdit* focusEdit = nullptr;
    for (auto& [key, variable] : _variables) {
        // A variable with a _DEFAULT_ partner is not filled from its channel here.
        if (Variable(u"_DEFAULT_" + key) != nullptr)
            continue;
        CVariable& v = *variable;
        double value = 0;
        std::u16string format;
        switch (v.controlClass) {
        case CVariable::kClassCheckBox:
        case CVariable::kClassPushLike:
            if (StartsWith(key, u"_FB_COLOR_"))
                break;
            if (v.ReadValue(_facade, value, format)) {
                if (auto* box = qobject_cast<QCheckBox*>(Control(v.controlId))) {
                    const int state = static_cast<int>(value);
                    // 1 checks the box, 2 gives the partial state, and any other value clears it.
                    box->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
                } else {
                    SetChecked(v.controlId, static_cast<int>(value) != 0);
                }
            }
            break;
        case CVariable::kClassColour:
            if (v.ReadValue(_facade, value, format)) {
                const int field = v.controlId - kFirstColourField;
                if (field >= 0 && field < kColourFields) {
                    // Going through int64_t keeps a negative double defined: -1 becomes
                    // 0xFFFFFFFF, whereas a direct cast to an unsigned type would be undefined.
                    _colours[static_cast<std::size_t>(field)] = static_cast<uint32_t>(static_cast<int64_t>(value));
                    PaintColourField(field);
                }
            }
            break;
        case CVariable::kClassCombo: {
            // What a combo box writes when left or on OK is what it shows:
            // its channel's value, or nothing while that is unread (the box
            // blank) until the operator chooses. In position entry the box
            // is the hemisphere's.
            auto* box = qobject_cast<QComboBox*>(Control(v.controlId));
            if (box == nullptr || _latitude || _longitude)
                break;
            const bool read = v.ReadValue(_facade, value, format);
            // Index -1 leaves the box blank. A box with three entries accepts 0 to 2, and 2.7
            // counts as 2.
            box->setCurrentIndex(read && value >= 0 && value < box->count() ? static_cast<int>(value) : -1);
            break;
        }
        case CVariable::kClassEdit: {
            auto* edit = qobject_cast<QLineEdit*>(Control(v.controlId));
            if (edit == nullptr)
                break;
            // With dynamic text the edit starts empty and the channel is not read for it.
            if (_dynamicText) {
                SetEditText(v.controlId, QString());
                break;
            }
            bool read = false;
            const std::u16string text = ValueText(v, read);
            if (!read) {
                // Marks a channel that could not be read, so it is not taken for a real value.
                SetEditText(v.controlId, QStringLiteral("*****"));
                break;
            }
            // In position entry the number is spread over several controls, so ShowPosition fills
            // them instead of this edit alone.
            if (!edit->isReadOnly() && (_latitude || _longitude)) {
                ShowPosition(v.value, v.controlId);
                break;
            }
            SetEditText(v.controlId, WithoutBlanks(ToQString(text)));
            if (!edit->isReadOnly()) {
                edit->selectAll();
                // Each writable edit replaces the one before, so the last one visited gets the
                // focus after the loop.
                focusEdit = edit;
            }
            break;
        }
        default:
            break;
        }
    }
    if (focusEdit != nullptr)
        focusEdit->setFocus();
    // Brings button states up to date at once instead of at the first timer tick.
    if (_refreshTimerRuns)
        RefreshItems();
}

int32_t CPickActionDlg::CloseCheckPeriodMs() const
{
    const int32_t refresh = _facade.GetRefreshTime();
    // Twice the refresh time, with 500 ms standing in for a missing one: 0 gives 1000 ms, 2000
    // gives 4000 ms.
    return std::max<int32_t>(1, 2 * (refresh > 0 ? refresh : 500));
}

// Mode 1 items are entry fields and give way to the operator; mode 2 items are displays and follow
// their channel without asking who has the focus.
void CPickActionDlg::RefreshItems()
{
    for (const auto& [index, item] : _refreshItems) {
        CVariable* variable = nullptr;
        // Position kinds are found by control id instead of key, leaving auxiliary variables out.
        // If several match, the last one visited is used.
        if (item.kind >= 14 && item.kind <= 17) {
            for (auto& [key, candidate] : _variables) {
                if (candidate->controlId == item.controlId && !IsAuxiliaryKey(key))
                    variable = candidate.get();
            }
        } else {
            variable = Variable(item.key);
        }
        if (variable == nullptr)
            continue;
        if (item.mode == 1 && item.kind == 3) {
            bool read = false;
            const std::u16string text = ValueText(*variable, read);
            auto* edit = qobject_cast<QLineEdit*>(Control(item.controlId));
            if (!read || edit == nullptr || edit->hasFocus())
                continue;
            // An edit the operator has typed in stays untouched even after losing the focus, so an
            // entry not yet written is not replaced by the old channel value.
            if (std::find(_keyedEdits.begin(), _keyedEdits.end(), item.controlId) != _keyedEdits.end())
                continue;
            double shown = 0;
            CVariable::ReadNumber(platform::ToU16String(edit->text()), shown);
            // Numbers are compared, not texts, so a different spelling of the same value does not
            // rewrite the edit.
            if (std::fabs(shown - variable->value) > kChangeThreshold)
                SetEditText(item.controlId, WithoutBlanks(ToQString(text)));
        } else if (item.mode == 1 && item.kind >= 14 && item.kind <= 17) {
            double value = 0;
            std::u16string format;
            if (!variable->ReadValue(_facade, value, format))
                continue;
            const CompositeIds ids = CompositeOfItem(item);
            bool busy = false;
            // The parts of a position are one value: focus or typing in any of them holds back the
            // update of all.
            for (const int id : {ids.degrees, ids.minutes, ids.seconds, ids.combo}) {
                QWidget* control = Control(id);
                busy = busy || (control != nullptr && control->hasFocus())
                    || std::find(_keyedEdits.begin(), _keyedEdits.end(), id) != _keyedEdits.end();
            }
            if (!busy && std::fabs(ReadComposite(ids) - value) > kChangeThreshold)
                ShowPosition(value, item.controlId);
        } else if (item.mode == 2 && item.kind == 3) {
            bool read = false;
            const std::u16string text = ValueText(*variable, read);
            if (read)
                SetEditText(item.controlId, WithoutBlanks(ToQString(text)));
        } else if (item.mode == 2 && (item.kind == 0 || item.kind == 1 || item.kind == 10)) {
            double value = 0;
            std::u16string format;
            if (!variable->ReadValue(_facade, value, format))
                continue;
            bool active = false;
            switch (variable->bindingKind) {
            case kBindingChannel:
                active = static_cast<int64_t>(value) != 0;
                break;
            case kBindingLine:
                // The binding number is the selector here; 4, for example, tests bit 0x80. An
                // unreadable channel counts as inactive.
                active = QueryChannelText(variable->channelNumber, variable->bindingNumber) == u"1";
                break;
            case kBindingStatus:
                active = QueryChannelText(variable->channelNumber, kSelectorStatus) == u"1";
                break;
            case kBindingValue:
                // The value is cut to a whole number first, so 3.9 matches binding number 3.
                active = static_cast<int64_t>(value) == variable->bindingNumber;
                break;
            case kBindingPage:
                // Page positions count from 0 and binding numbers from 1: number 3 is active at
                // position 2, and 0 is never active.
                active = variable->bindingNumber > 0
                    && variable->bindingNumber == _services.view.CurrentPagePosition() + 1;
                break;
            default:
                break;
            }
            if (auto* button = dynamic_cast<CFooButton*>(Control(item.controlId)))
                button->SetActive(active);
        } else if (item.mode == 2 && item.kind == 5) {
            double value = 0;
            std::u16string format;
            auto* box = qobject_cast<QComboBox*>(Control(item.controlId));
            // A negative or unreadable value leaves the present choice in place instead of
            // blanking the box.
            if (box != nullptr && variable->ReadValue(_facade, value, format) && static_cast<int64_t>(value) >= 0)
                box->setCurrentIndex(static_cast<int>(value));
        } else if (item.mode == 2 && item.kind == 9) {
            double value = 0;
            std::u16string format;
            if (variable->ReadValue(_facade, value, format))
                SetChecked(item.controlId, static_cast<int64_t>(value) != 0);
        }
    }
}

// May run twice for one OK: the first pass stops at the confirmation, and RunPending calls it
// again once the operator agrees. Nothing may be written before that check.
void CPickActionDlg::accept()
{
    if (AwaitsConfirmation(kPendingOk, kIdOk))
        return;
    bool written = false;
    if (_latitude || _longitude)
        written = WritePositions();
    if (_dynamicText && WriteDynamicText()) {
        ApplyDynamicText(false);
        written = true;
    }
    bool keepOpen = false;
    for (auto& [key, variable] : _variables) {
        CVariable& v = *variable;
        const bool own = v.controlId == kIdOk;
        if (own && v.channelNumber != 0) {
            // OK can carry a channel of its own. With neither a value nor an option set it writes
            // 1, as a plain button would.
            if (v.value == 0 && v.optionSet == 0)
                v.Enter(1.0);
            v.Configure(0);
            // Action code 0 on the OK button's own channel means write but stay open.
            keepOpen = keepOpen || v.actionCode == 0;
        }
        // Messages guard actions; they are never actions themselves.
        if (IsAuxiliaryKey(key) || v.controlClass == CVariable::kClassMessage || (written && !own))
            continue;
        const bool momentaryPushLike = v.controlKind == CVariable::kKindDigitalButton
            && (v.option == 2 || v.option == 3) && v.controlClass == CVariable::kClassPushLike;
        const bool immediateButton = v.controlClass == CVariable::kClassButton
            && v.controlKind == CVariable::kKindDigitalButton && v.actionCode == 9 && v.option >= 0 && v.option <= 4;
        // OK skips momentary push-like buttons (option 2 or 3) and digital buttons with action
        // code 9 and options 0 to 4, so that it does not operate them as well.
        if (momentaryPushLike || immediateButton)
            continue;
        if (IsBound(v))
            Execute(v);
    }
    if (!written)
        ApplyDynamicText(false);
    if (keepOpen) {
        // If a confirmation hid the dialog, OnMessageBoxCommand uses this flag to show it again.
        _keepOpen = true;
        return;
    }
    // Only hidden for now; the momentary timer closes the dialog once no press is held.
    if (_hideAfterOk)
        hide();
    else
        Close();
}

void CPickActionDlg::reject()
{
    if (AwaitsConfirmation(kPendingCancel, kIdCancel))
        return;
    // A timed close does not make this call; only a cancel by the operator or from the message box
    // does.
    if (!_closedByTimer)
        _services.view.CheckControlAccess(false);
    _buttons[kIdCancel]->SetPressedMark();
    Close();
}

// Works as a two-step gate. In state 0 an action that needs confirming is stored, the state
// becomes 1 and the caller stops. When the action is replayed, state 1 lets it pass and returns to
// 0, so the next press asks again.
bool CPickActionDlg::AwaitsConfirmation(int32_t pendingAction, int32_t controlId)
{
    if (_confirmState == 0 && CheckConfirmation(controlId)) {
        _pendingAction = pendingAction;
        _pendingControl = controlId;
        _confirmState = 1;
        return true;
    }
    _confirmState = 0;
    return false;
}

bool CPickActionDlg::CheckConfirmation(int32_t controlId)
{
    if (!_confirmation)
        return false;
    for (auto& [key, variable] : _variables) {
        // The first variable with CONFIRM_ in its key for this control decides alone. A zero or
        // unreadable value means no question, and the action goes ahead.
        if (key.find(u"CONFIRM_") == std::u16string::npos || variable->relatedControl != controlId)
            continue;
        double value = 0;
        std::u16string format;
        if (variable->ReadValue(_facade, value, format) && value != 0) {
            ShowMessageBox(variable->option, kNotifyConfirmation);
            return true;
        }
        return false;
    }
    return false;
}

void CPickActionDlg::ShowMessageBox(int32_t templateNumber, int32_t notifyCode)
{
    // An earlier box is silenced before it is replaced, so its late answer cannot be taken for an
    // answer to the new one.
    if (_messageBox != nullptr) {
        _messageBox->notify = false;
        _messageBox->deleteLater();
    }
    auto* box = new CDlgMsgBox(_services.screen, this);
    _messageBox = box;
    const bool alternative = _facade.GetUseAltLanguage() != 0;
    PickTemplateDialogRecord record{};
    int boxWidth = 0;
    int boxHeight = 0;
    if (templateNumber > 0 && _services.templates.FindPickDialogTemplate(u"", templateNumber, record)) {
        const std::u16string altTitle(platform::TextOfField(record.altTitle));
        // Title and captions fall back one by one: an empty alternative text shows the normal one
        // even in the alternative language.
        box->caption
            = alternative && !altTitle.empty() ? altTitle : std::u16string(platform::TextOfField(record.title));
        for (int32_t index = 1; index <= 7; ++index) {
            PickTemplateControlRecord control{};
            if (!_services.templates.FindPickControlTemplate(record.templateNumber, index, control))
                continue;
            const std::u16string altCaption(platform::TextOfField(control.altCaption));
            const std::u16string caption = alternative && !altCaption.empty()
                ? altCaption
                : std::u16string(platform::TextOfField(control.caption));
            if (control.kind == 1) {
                box->okText = caption;
            } else if (control.kind == 2) {
                box->cancelText = caption;
            } else if (control.kind == 4 && index <= 4) {
                box->lines[static_cast<std::size_t>(index - 1)] = caption;
                if (index == 1 && control.option >= -1)
                    box->iconType = control.option > 4 ? 2 : control.option;
            }
        }
        boxWidth = record.width;
        boxHeight = record.height;
    } else {
        box->caption = u"Zentavial";
        box->lines[0] = u"What are you doing?";
        box->iconType = 2;
    }
    box->positionGiven = true;
    box->x = _positionX >= 0 ? _positionX : _clickPoint.x();
    box->y = _positionY >= 0 ? _positionY : _clickPoint.y();
    box->SetNotifyTarget(_relay, notifyCode == kNotifyConfirmation ? 0 : 1);
    hide();
    box->LayoutAndShow();
    // Set after LayoutAndShow, so that the template's size is the last one applied. A template
    // without a size keeps the laid-out one.
    if (boxWidth > 0 && boxHeight > 0)
        box->resize(boxWidth, boxHeight);
    box->activateWindow();
}

void CPickActionDlg::ShowAgain()
{
    // An answer that arrives after closing must not bring the dialog back.
    if (_closing)
        return;
    show();
    activateWindow();
    _confirmState = 0;
    RequestRefresh();
}

void CPickActionDlg::RunPending(int32_t action, int32_t controlId)
{
    switch (action) {
    case kPendingButton:
        OnButton(controlId);
        break;
    case kPendingCancel:
        reject();
        break;
    case kPendingPushLike:
        OnPushLikeClicked(controlId);
        break;
    case kPendingOk:
        accept();
        break;
    default:
        // An unknown action falls back to OK, but with the state reset, so OK may still ask its
        // own confirmation.
        _confirmState = 0;
        accept();
        break;
    }
}

void CPickActionDlg::OnMessageBoxCommand(int32_t command, int32_t result)
{
    // The box may still be running the code that led here, so it is deleted later. The pointer is
    // cleared before any action runs, because that action may open a new box.
    if (_messageBox != nullptr)
        _messageBox->deleteLater();
    _messageBox = nullptr;
    if (command == kNotifyConfirmation) {
        if (result == 1) {
            // State 1 lets the replayed action pass AwaitsConfirmation; without it the same
            // question would come up again.
            _confirmState = 1;
            RunPending(_pendingAction, _pendingControl);
            if (_keepOpen && !_closing) {
                _keepOpen = false;
                ShowAgain();
            }
        } else {
            ShowAgain();
        }
    } else if (command == kNotifyPreWarning) {
        if (result == 0) {
            // The operator has already declined, so the cancel must not ask for a confirmation of
            // its own.
            _confirmState = 1;
            reject();
        } else {
            ShowAgain();
        }
    }
}

void CPickActionDlg::OnTimer(int timerId)
{
    // A closed dialog waits only for the release of a press still held.
    if (_closing && timerId != kTimerMomentary)
        return;
    switch (timerId) {
    case kTimerRefresh:
        RefreshItems();
        break;
    case kTimerWriteBehind:
        // The counter is 0 while nothing waits. Once it is started, each tick adds one, and at
        // kWriteBehindTicks the stored value is entered and written a single time.
        if (_writeBehindCounter > 0 && ++_writeBehindCounter >= kWriteBehindTicks) {
            _writeBehindCounter = 0;
            if (_writeBehindVariable != nullptr) {
                _writeBehindVariable->Enter(_writeBehindValue);
                Execute(*_writeBehindVariable);
            }
        }
        break;
    case kTimerMomentary:
        // Stopping at the first tick makes this a one-shot timer. In state 3 the release was
        // waiting for it and is written now; state 1 becomes 2, which records that the time is up,
        // without writing anything.
        _momentaryTimer->stop();
        if (_momentary.state == 3) {
            _momentary.state = 0;
            WriteMomentaryRelease();
        } else if (_momentary.state == 1) {
            _momentary.state = 2;
        }
        // Finishes what Close or a hiding OK put off, once no press is held any more.
        if (_closing && _momentary.variable == nullptr)
            deleteLater();
        else if (_hideAfterOk && _momentary.variable == nullptr)
            Close();
        break;
    case kTimerCloseCheck: {
        int32_t mimic = 0;
        bool close = !_services.view.GetActiveMimicNumber(mimic);
        const bool mimicChanged = !close && mimic != _mimicAtOpening;
        int32_t seconds = kDefaultPickSeconds;
        const bool pickTimer = _facade.GetPickActionTimer(seconds);
        // With an idle limit, the time since the last activity decides; a moved pick target also
        // closes. At the default of 30 seconds the dialog closes at the first check that finds 30
        // seconds of idling, so up to one check period late.
        if (!close && (pickTimer || _takeControl)) {
            const auto idle = std::chrono::steady_clock::now() - _lastActivity;
            close = idle >= std::chrono::seconds(seconds);
            if (_targetApplication != 0
                && !_facade.IsPickTargetThisApplication(static_cast<int32_t>(_targetApplication)))
                close = true;
        } else if (!close) {
            // Without an idle limit the target alone decides if there is one. Otherwise a locked
            // page closes the dialog only when nothing happened since the last check, and activity
            // is used up to renew control access.
            if (_targetApplication != 0) {
                close = !_facade.IsPickTargetThisApplication(static_cast<int32_t>(_targetApplication));
            } else if (_services.view.IsMimicLocked() && !_activity) {
                close = true;
            } else if (_activity) {
                _activity = false;
                _services.view.CheckControlAccess(true);
            }
        }
        if (close || mimicChanged) {
            if (_messageBox != nullptr) {
                // Notification is switched off before Dismiss, so that taking the box down does
                // not count as an answer.
                _messageBox->notify = false;
                _messageBox->Dismiss();
                _messageBox->deleteLater();
                _messageBox = nullptr;
            }
            // Both must be set before reject: the first skips its control access call, the second
            // its confirmation, as nobody may be there to answer.
            _closedByTimer = true;
            _confirmState = 1;
            reject();
        }
        break;
    }
    default:
        break;
    }
}

void CPickActionDlg::Close()
{
    if (_closing)
        return;
    // Set before the steps below, so that a nested call to Close returns at once.
    _closing = true;
    if (_fileChooserOpen)
        _services.choosers.CancelFileChooser();
    _closeTimer->stop();
    _refreshTimer->stop();
    _writeBehindTimer->stop();
    _services.view.RemovePickActionDialog(_elementName);
    // The page takes the keyboard focus back, at once and again at its next
    // pointer message should another window hold it now.
    _facade.RequestMimicFocus();
    _services.view.FocusMimicView();
    // A press held at closing still ends no earlier than its timer allows.
    const bool releaseWaits = _momentary.variable != nullptr && (_momentary.state == 1 || _momentary.state == 3);
    hide();
    if (releaseWaits) {
        // State 3 makes the next momentary tick write the release, after which OnTimer deletes the
        // dialog.
        _momentary.state = 3;
        _momentary.window = nullptr;
        return;
    }
    // Close is often reached from a signal of one of the dialog's own children, so deletion waits
    // for the event loop. A press in state 2 has served its time, and the destructor writes its
    // release.
    deleteLater();
}

// Only registers the warning; CheckPreWarning finds it under the same key and shows it. Being a
// message, the variable is never executed by OK.
void CPickActionDlg::SetPreWarning(int32_t templateNumber)
{
    _preWarning = true;
    AddVariable(u"PREWARNING",
                std::make_unique<CVariable>(kPreWarningId, 0, CVariable::kClassMessage, 0, 0, templateNumber, -1,
                                            std::u16string()));
}
