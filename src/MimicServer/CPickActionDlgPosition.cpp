/*
 * Converts positions between a single number and separate degree, minute, second and hemisphere
 * fields, and carries dynamic text and its colours between the dialog and a mimic element. The
 * number is degrees * 10000 + minutes * 100, negative for south and west, so 52 degrees 30.45
 * minutes north is 523045. CompositeOfItem and CompositeOf decide which controls form one
 * position. ShowPosition fills them, ReadComposite turns them back into the number, and
 * WritePositions hands it to the variables on the degrees control. ApplyDynamicText loads the text
 * fields when opening and otherwise stores them, using WriteDynamicText to send the record.
 */
#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CPickActionDlg.h"
#include "MimicServer/CVariable.h"
#include "MimicServer/IPickActionView.h"
#include "connection/ChannelRecords.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

using platform::ToQString;

namespace {

// Half of the fifth decimal of a minute, which is 0.001 in the packed number. Added before the
// truncations in ShowPosition, it keeps 30.45 from showing as 30.44999.
constexpr double kRounding = 0.0005;
constexpr const char* kRefusedMarks = "*****";
constexpr int kFixedDegrees = 60;
constexpr int kFixedMinutes = 61;
constexpr int kFixedSeconds = 62;
constexpr int kFixedCombo = 1228;

bool IsPositionMode(int32_t mode) { return mode >= 4 && mode <= 7; }

// Whole degrees, minutes and seconds of a value fit an int; a value beyond
// that (or not finite) is never cast.
constexpr double kIntLimit = 2147483647.0;
// The degrees are value / 10000, so below this limit they still fit an int.
constexpr double kMaxPosition = kIntLimit * 100 * 100;

// The marks as the edit keeps them (it may be shorter than they are).
bool IsRefusedMarks(const QString& text) { return !text.isEmpty() && text.count(QLatin1Char('*')) == text.size(); }

bool Fits(double value) { return std::isfinite(value) && std::fabs(value) < kIntLimit; }

// Drops any fraction toward zero and gives 0 for a number outside the int range. The result starts
// at 0, so a read that leaves it untouched counts as 0 too.
int IntOf(const QString& text)
{
    double value = 0;
    CVariable::ReadNumber(platform::ToU16String(text), value);
    return Fits(value) ? static_cast<int>(std::trunc(value)) : 0;
}

// A null control, or one that is not a line edit, reads as empty text, so callers can pass a
// lookup result without checking it.
QString TextOf(const QWidget* control)
{
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    return edit != nullptr ? edit->text() : QString();
}

} // namespace

// Derives the control ids from the item: minutes sit 2 above the degrees and seconds 4 above. With
// controlId 100 and key "1300" the fields are 100, 102 and, with seconds, 104, and the hemisphere
// box is 1300. A key that is not a number gives box id 0.
CPickActionDlg::CompositeIds CPickActionDlg::CompositeOfItem(const RefreshItem& item) const
{
    CompositeIds ids;
    ids.degrees = item.controlId;
    ids.minutes = item.controlId + 2;
    ids.withSeconds = item.mode == 6 || item.mode == 7 || item.kind >= 16;
    ids.seconds = ids.withSeconds ? item.controlId + 4 : 0;
    ids.combo = ToQString(item.key).toInt();
    return ids;
}

// Finds the position item whose degrees field has this id. Without one, the fixed controls are
// returned whatever id was asked for, and _seconds decides whether a seconds field belongs to
// them.
CPickActionDlg::CompositeIds CPickActionDlg::CompositeOf(int32_t degreesId) const
{
    for (const auto& [index, item] : _refreshItems) {
        if (IsPositionMode(item.mode) && item.controlId == degreesId)
            return CompositeOfItem(item);
    }
    CompositeIds fixed;
    fixed.degrees = kFixedDegrees;
    fixed.minutes = kFixedMinutes;
    fixed.withSeconds = _seconds;
    fixed.seconds = _seconds ? kFixedSeconds : 0;
    fixed.combo = kFixedCombo;
    return fixed;
}

// Splits the packed number over the fields of the position and selects the hemisphere from its
// sign. Zero counts as north or east.
void CPickActionDlg::ShowPosition(double value, int32_t controlId)
{
    const CompositeIds ids = CompositeOf(controlId);
    // Tested before any cast, with the rounding included, because converting an out-of-range
    // double to int is undefined.
    if (!std::isfinite(value) || std::fabs(value) + kRounding >= kMaxPosition) {
        // Refused as an unreadable value is: the marks in the degrees, the
        // other fields empty, the hemisphere as it was.
        std::vector<std::pair<int, QString>> texts{{ids.degrees, QLatin1String(kRefusedMarks)},
                                                   {ids.minutes, QString()}};
        if (ids.withSeconds)
            texts.emplace_back(ids.seconds, QString());
        for (const auto& [id, text] : texts) {
            SetEditText(id, text);
            // The range checks remember the text last put into their edit, so a text set from here
            // has to be recorded there as well.
            for (RangeCheck& check : _rangeChecks) {
                if (check.editId == id)
                    check.lastText = platform::ToU16String(text);
            }
        }
        return;
    }
    bool northOrEast = true;
    if (value > 0) {
        value += kRounding;
    } else if (value < 0) {
        // Leaves the magnitude plus the rounding: -523045 becomes 523045.0005, and the sign lives
        // on only in northOrEast.
        value = -(value - kRounding);
        northOrEast = false;
    }
    // For 523045.0005 this gives 52 degrees; the next lines leave 5230.450005 - 5200 = 30.450005
    // minutes, 30 of them whole.
    const int degrees = static_cast<int>(std::trunc(value / 100 / 100));
    const double minutes = value / 100 - degrees * 100.0;
    const int wholeMinutes = static_cast<int>(std::trunc(minutes));
    std::vector<std::pair<int, QString>> texts{{ids.degrees, QString::number(degrees)}};
    if (ids.withSeconds) {
        // The fraction of a minute becomes seconds: 0.45 * 60 = 27.
        const double seconds = (minutes - wholeMinutes) * 60;
        const int wholeSeconds = static_cast<int>(std::trunc(seconds));
        double thousandths = (seconds - wholeSeconds) * 1000;
        if (thousandths > 1)
            thousandths += 0.5;
        texts.emplace_back(ids.minutes, QString::asprintf("%02d", wholeMinutes));
        texts.emplace_back(ids.seconds,
                           QString::asprintf("%02d.%03d", wholeSeconds, static_cast<int>(std::trunc(thousandths))));
    } else {
        // Five decimals of a minute: 0.450005 * 100000 is cut to 45000 and shown as "30.45000".
        // The zero padding matters because ReadComposite takes the digits by place, so 500 must
        // appear as "00500".
        const int fraction = static_cast<int>(std::trunc((minutes - wholeMinutes) * 100000));
        texts.emplace_back(ids.minutes, QString::asprintf("%02d.%05d", wholeMinutes, fraction));
    }
    for (const auto& [id, text] : texts) {
        SetEditText(id, text);
        for (RangeCheck& check : _rangeChecks) {
            if (check.editId == id)
                check.lastText = platform::ToU16String(text);
        }
    }
    // The edits are already filled at this point; a missing or empty box only leaves the
    // hemisphere unset.
    auto* box = qobject_cast<QComboBox*>(Control(ids.combo));
    if (box == nullptr || box->count() < 1)
        return;
    // Only the first two entries are compared, ignoring case. If neither names the wanted
    // hemisphere, the selection stays as it was.
    const QString first = box->itemText(0).toUpper();
    const QString second = box->count() > 1 ? box->itemText(1).toUpper() : QString();
    const auto matches = [northOrEast](const QString& item) {
        return northOrEast ? item == QLatin1String("N") || item == QLatin1String("E")
                           : item == QLatin1String("S") || item == QLatin1String("W");
    };
    if (matches(first))
        box->setCurrentIndex(0);
    else if (matches(second))
        box->setCurrentIndex(1);
}

// The inverse of ShowPosition: with degrees "52" and minutes "30.45" it returns 520000 + 3000 + 45
// = 523045. Fields that are empty or absent add 0.
double CPickActionDlg::ReadComposite(const CompositeIds& ids) const
{
    double value = IntOf(TextOf(Control(ids.degrees))) * 10000.0;
    const QString minutes = TextOf(Control(ids.minutes));
    if (ids.withSeconds) {
        // Seconds read as a decimal number, whatever their form.
        double seconds = 0;
        CVariable::ReadNumber(platform::ToU16String(TextOf(Control(ids.seconds))), seconds);
        // Seconds go back to hundredths of a minute: 27 / 60 * 100 = 45.
        value += IntOf(minutes) * 100.0 + seconds / 60 * 100;
    } else {
        const qsizetype point = minutes.indexOf(QLatin1Char('.'));
        if (point < 0) {
            // Without a decimal point only the first two characters count as minutes, so "3045"
            // reads as 30.
            value += (minutes.isEmpty() ? 0 : IntOf(minutes.left(2))) * 100.0;
        } else {
            // Padding to five digits gives each digit its place value: "45" becomes 45000 and adds
            // 45, whereas "00045" adds 0.045. Digits past the fifth are dropped.
            const QString digits = minutes.mid(point + 1, 5).leftJustified(5, QLatin1Char('0'));
            value += IntOf(minutes.left(point)) * 100.0 + IntOf(digits) / 1000.0;
        }
    }
    const auto* box = qobject_cast<const QComboBox*>(Control(ids.combo));
    const QString hemisphere = box != nullptr ? box->currentText().toUpper() : QString();
    // Any other text, or no box at all, leaves the value positive.
    if (hemisphere == QLatin1String("S") || hemisphere == QLatin1String("W"))
        value = -value;
    return value;
}

// An index without a refresh item reads the default position. An item that is found is read as a
// position whatever its mode.
double CPickActionDlg::ReadPosition(int32_t refreshIndex) const
{
    const auto found = _refreshItems.find(refreshIndex);
    if (found == _refreshItems.end())
        return ReadComposite(CompositeOf(kFixedDegrees));
    return ReadComposite(CompositeOfItem(found->second));
}

// Returns false only when the dialog handles neither latitude nor longitude. True does not mean
// that something was written, since refused positions are skipped and the results of Execute are
// not looked at.
bool CPickActionDlg::WritePositions()
{
    if (!_latitude && !_longitude)
        return false;
    std::vector<CompositeIds> composites;
    for (const auto& [index, item] : _refreshItems) {
        if (IsPositionMode(item.mode))
            composites.push_back(CompositeOfItem(item));
    }
    // A dialog without position items still has one position to write, in the default controls.
    if (composites.empty())
        composites.push_back(CompositeOf(kFixedDegrees));
    for (const CompositeIds& ids : composites) {
        // A refused value shown as marks is not written back as 0.
        if (IsRefusedMarks(TextOf(Control(ids.degrees))))
            continue;
        const double value = ReadComposite(ids);
        // Several variables can share the degrees control, and each takes the value. Keys starting
        // with _DEFAULT_ or _FB_COLOR_ are left out although they may carry the same control id.
        for (auto& [key, variable] : _variables) {
            if (variable->controlId != ids.degrees || key.rfind(u"_DEFAULT_", 0) == 0
                || key.rfind(u"_FB_COLOR_", 0) == 0)
                continue;
            variable->Enter(value);
            if (IsBound(*variable))
                Execute(*variable);
        }
    }
    return true;
}

// Sends the first edit's text with the channel of the first variable on that edit. Needs
// _dynamicText set, otherwise it returns false without sending.
bool CPickActionDlg::WriteDynamicText()
{
    auto* edit = qobject_cast<QLineEdit*>(Control(kFirstEdit));
    if (!_dynamicText || edit == nullptr)
        return false;
    DynamicTextRecord record{};
    for (const auto& [key, variable] : _variables) {
        if (variable->controlId == kFirstEdit) {
            record.channelNumber = variable->channelNumber;
            break;
        }
    }
    const std::u16string text = platform::ToU16String(edit->text());
    std::size_t length = std::min(text.size(), kMaxDynamicText);
    // Never half a surrogate pair.
    if (length > 0 && length < text.size() && (text[length - 1] & 0xFC00u) == 0xD800u)
        --length;
    std::copy_n(text.begin(), length, record.text);
    return _facade.SetDynamicText(record);
}

// With opening set, copies the element's colours and text into the dialog; without it, copies them
// back. Either way the remembered first focus is used up at the end.
void CPickActionDlg::ApplyDynamicText(bool opening)
{
    bool colourChanged = false;
    if (_element != nullptr && ToQString(_elementName).contains(QStringLiteral("MO:DT:"))) {
        auto* edit = static_cast<QLineEdit*>(Control(kFirstEdit));
        if (opening) {
            _colours[0] = _element->foreground();
            _colours[1] = _element->background();
            PaintColourField(0);
            PaintColourField(1);
            SetEditText(kFirstEdit, QString::fromUtf8(_element->string()));
            if (_dynamicText) {
                // Only the first matching variable is triggered, as if its key had been pressed.
                for (auto& [key, variable] : _variables) {
                    if (variable->option == kKeyChooseFileAndOk && (IsBound(*variable) || variable->optionSet != 0)) {
                        OnKeypadKey(*variable, kKeyChooseFileAndOk);
                        break;
                    }
                }
            }
        } else {
            // Compared before the element is changed; afterwards both sides would be equal and the
            // focus decision below would be lost.
            colourChanged = _colours[0] != _element->foreground() || _colours[1] != _element->background();
            _element->foreground(_colours[0]);
            _element->background(_colours[1]);
            const QByteArray text = edit->text().toUtf8();
            _element->string(text.constData());
            // A colour-state dynamic holds a text of its own, so it is given the new one along
            // with the element.
            if (LxPrimitive* primitive = _element->primitive()) {
                if (auto* state = dynamic_cast<LxColorState*>(primitive->dynamic()))
                    state->textValue(text.constData());
            }
            // WriteDynamicText refuses to send while the flag is off, so it is raised for this one
            // call and then restored.
            if (!_dynamicText) {
                _dynamicText = true;
                WriteDynamicText();
                _dynamicText = false;
            }
            if (colourChanged)
                _services.view.FocusMimicView();
        }
    }
    // After a colour change on closing, the focus has gone to the mimic view and must not be
    // pulled back.
    if (_firstFocus != nullptr) {
        if (opening || !colourChanged)
            _firstFocus->setFocus();
        _firstFocus = nullptr;
    }
}
