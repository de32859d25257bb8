/*
 * Runs a push button on a mimic: changes its look on press and release, then shows a page or
 * group, writes to a channel or runs a function according to its action. Press is the entry point;
 * it sets the look first and then acts by mode, mostly on a release over the button.
 * ConvertShadowToLines replaces the drawn edge by four line elements, which SetPressedLook
 * recolours from then on. Hold-type writes go through WriteHeld, which keeps a failed release in
 * _pendingRelease until RetryRelease gets it through or a new press drops it.
 */
#include "MimicServer/CPushButton.h"

#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CVariable.h"
#include "MimicServer/IMimicInputHost.h"
#include "app/station/KeyAssignment.h"

namespace {

constexpr int kLineClass = 6;

bool IsShaped(int graphicClass) { return graphicClass == 0 || graphicClass == 4 || graphicClass == 13; }

} // namespace

// Takes the first four line elements of the set, in their order there. With fewer, all the
// pointers stay null, so testing _shadowLines[0] elsewhere is enough to know that all four exist.
CPushButton::CPushButton(CMOClientEditorInterface& facade, const char* name, LxPrimitive* primitive,
                         const PushButtonAction& action, LxPrimitive* lineSet, IMimicInputHost& input,
                         IMimicViewHost& view)
    : LxPushButton(name, primitive)
    , _action(action)
    , _facade(facade)
    , _primitive(primitive)
    , _input(input)
    , _view(view)
{
    if (lineSet == nullptr)
        return;
    std::array<LxElement*, 4> lines{};
    std::size_t found = 0;
    for (LxElement* element = lineSet->firstElement(); element != nullptr && found < lines.size();
         element = lineSet->nextElement(element)) {
        if (element->graphicClass() == kLineClass)
            lines[found++] = element;
    }
    // Only a whole set of four stands in for the edge.
    if (found == lines.size())
        _shadowLines = lines;
}

CPushButton::~CPushButton() = default;

// Replaces each "MO:PB" in the name, so "MO:PB:12" gives "LINES:12". Both texts have five
// characters, so the search can go on right behind the replacement.
std::u16string CPushButton::MakeLinesName(std::u16string_view objectName)
{
    std::u16string name(objectName);
    for (std::size_t at = name.find(u"MO:PB"); at != std::u16string::npos; at = name.find(u"MO:PB", at + 5))
        name.replace(at, 5, u"LINES");
    return name;
}

LxElement* CPushButton::FirstShapedElement() const
{
    for (LxElement* element = _primitive != nullptr ? _primitive->firstElement() : nullptr; element != nullptr;
         element = _primitive->nextElement(element)) {
        if (IsShaped(element->graphicClass()))
            return element;
    }
    return nullptr;
}

// Takes the colours from the element's foreground and its current shadow direction, so
// shadowInverted must be set before the call. All four lines must exist.
void CPushButton::ColourLines(LxElement* rect)
{
    const std::array<uint32_t, 4> colors
        = CMOClientEditorInterface::ShadowLineColors(rect->foreground(), rect->shadowInverted() == 0);
    for (std::size_t i = 0; i < colors.size(); ++i)
        _shadowLines[i]->foreground(colors[i]);
}

void CPushButton::SetPressedLook(int32_t state)
{
    LxElement* element = FirstShapedElement();
    if (element == nullptr)
        return;
    element->shadowInverted(state == 1 ? 1 : 0, 0);
    // The lines follow only while they are shown, which ConvertShadowToLines sees to; before that,
    // the inverted shadow alone gives the pressed look.
    if (element->graphicClass() == 4 && _shadowLines[0] != nullptr && _shadowLines[0]->show() != 0)
        ColourLines(element);
}

// The shadow is removed even when no lines can replace it. A second call finds thickness 0 and
// leaves the lines alone. The result is true in every case.
bool CPushButton::ConvertShadowToLines()
{
    LxElement* element = FirstShapedElement();
    if (element == nullptr)
        return true;
    if (element->graphicClass() == 4 && element->shadowThickness() > 1 && element->show() != 0
        && _shadowLines[0] != nullptr) {
        // Has to come before the shadow is reset below, because the colours depend on its
        // direction.
        ColourLines(element);
        for (LxElement* line : _shadowLines)
            line->show(1);
    }
    element->shadowInverted(0, 0);
    element->shadowThickness(0);
    return true;
}

// Runs one operation on the action's channel through a temporary variable and returns whether that
// succeeded.
bool CPushButton::Write(int32_t operation, double value)
{
    CVariable variable;
    variable.channelNumber = _action.target;
    variable.operation = operation;
    variable.value = value;
    return variable.Execute(_facade);
}

// The release writes the opposite of the press: 0 after 1, and 1 after 0.
void CPushButton::WriteHeld(bool pressing, double pressedValue)
{
    const double released = 1.0 - pressedValue;
    if (pressing) {
        // Dropped before the new value is written; otherwise a later retry of the old release
        // would undo this press.
        _pendingRelease.reset();
        Write(CVariable::kOperationSet, pressedValue);
        return;
    }
    // An output left on after its release would be shown as off: the
    // release is reported and written again.
    if (Write(CVariable::kOperationSet, released))
        return;
    _pendingRelease = released;
    const std::string text = "Could not write value " + std::to_string(static_cast<int32_t>(released)) + " to channel "
        + std::to_string(_action.target) + ".";
    _input.ShowMessage(std::u16string(text.begin(), text.end()));
}

// Makes at most one attempt per call, so it has to be called again while it returns true. With
// nothing pending it writes nothing and returns false.
bool CPushButton::RetryRelease()
{
    if (_pendingRelease && Write(CVariable::kOperationSet, *_pendingRelease))
        _pendingRelease.reset();
    return _pendingRelease.has_value();
}

// A null state counts as released. Unknown modes and write variants change only the look.
int32_t CPushButton::Press(const double* state, int32_t onButton)
{
    const double pressed = state != nullptr ? *state : 0.0;
    SetPressedLook(static_cast<int32_t>(pressed));
    const bool pressing = pressed == 1.0;
    // Letting go with the pointer off the button cancels the action, except for the held writes
    // below.
    const bool releasedOver = !pressing && onButton != 0;
    switch (_action.mode) {
    case PushButtonAction::kShowPage:
        if (releasedOver && !_input.ShowPageFromTable(_action.target))
            _input.ShowMessage(_view.GetTextItem(kTextPageNotAvailable));
        break;
    case PushButtonAction::kWriteChannel:
        switch (_action.second) {
        case 1:
            if (releasedOver)
                Write(CVariable::kOperationSet, 1);
            break;
        case 2:
            if (releasedOver)
                Write(CVariable::kOperationSet, 0);
            break;
        case 3:
            // Called on release wherever the pointer is, so sliding off the button still ends the
            // held value.
            WriteHeld(pressing, 1);
            break;
        case 4:
            WriteHeld(pressing, 0);
            break;
        case 5:
            if (releasedOver)
                Write(CVariable::kOperationToggleDigital, 0);
            break;
        case 6:
            if (releasedOver)
                Write(CVariable::kOperationToggleAnalogue, 0);
            break;
        default:
            break;
        }
        break;
    case PushButtonAction::kStepChannel:
        if (releasedOver) {
            const bool decrease = _action.second != 0;
            const bool percentage = _action.third != 0;
            // Second picks the direction and third the unit: with second 1 and third 0, the
            // channel is lowered by the action's value itself, not by a percentage.
            const int32_t operation = percentage
                ? (decrease ? CVariable::kOperationPercentDecrease : CVariable::kOperationPercentIncrease)
                : (decrease ? CVariable::kOperationDecrease : CVariable::kOperationIncrease);
            Write(operation, _action.value);
        }
        break;
    case PushButtonAction::kRunFunction:
        if (releasedOver)
            KeyAssignment::RunLibraryFunction(_action.target, _action.parameters);
        break;
    case PushButtonAction::kShowGroup:
        if (releasedOver && !_input.ShowGroupFromTable(_action.target))
            _input.ShowMessage(_view.GetTextItem(kTextGroupNotFound));
        break;
    default:
        break;
    }
    return 1;
}
