/*
 * Turns Qt mouse, key and context-menu events on a mimic page into graph interaction, object
 * presses, channel selection, key assignments and pick-action dialogs. The Qt event handlers
 * unpack the event and pass it to the On... methods, which hit-test the page and act on what they
 * find. A press, its release and the modal windows that may open between them share _buttonDown,
 * _pressedButton and the touch fields, so the order in which these are set and cleared matters.
 * StartInput has to run before any input arrives, because most methods use _inputHost unchecked.
 */
#include "MimicServer/CMimicView.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/AppMimicInputHost.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOPushButton.h"
#include "MimicServer/CMOSlider.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CPickActionDlg.h"
#include "MimicServer/CVariable.h"
#include "MimicServer/ChannelUtilMenu.h"
#include "MimicServer/IPageViewShell.h"
#include "MimicServer/MimicDataSource.h"
#include "MimicServer/MimicKeyLayers.h"
#include "Mimics/DrawingD2D/QtVirtualKeys.h"
#include "app/station/KeyAssignment.h"
#include "app/station/PickTemplates.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Gives an empty string for a null primitive or one without elements, so callers can pass a
// hit-test result straight in.
std::u16string InputFirstName(LxPrimitive* primitive)
{
    const LxElement* element = primitive != nullptr ? primitive->firstElement() : nullptr;
    return element != nullptr ? FromLooxText(element->name()) : std::u16string();
}

// Changes ASCII letters only: u'a' (97) becomes u'A' (65), while an accented letter stays as it
// is. Keys compared through this must therefore differ at most in ASCII case.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

std::u16string UpperText(std::u16string text)
{
    for (char16_t& c : text)
        c = Upper(c);
    return text;
}

bool SameNoCase(std::u16string_view a, std::u16string_view b)
{
    return UpperText(std::u16string(a)) == UpperText(std::u16string(b));
}

// The leading whole number of a text, blanks skipped; 0 when none.
int32_t LeadingInteger(std::u16string_view text)
{
    // ReadNextInt works on a string object, so the view is copied and the caller's text stays
    // untouched.
    std::u16string copy(text);
    return ReadNextInt(copy);
}

constexpr int32_t kFocusColour = 255;

} // namespace

// Creates the default host and makes this view a filter on the whole application. Until this has
// run _inputHost has no default to fall back on, and InputHost dereferences the pointer without a
// test.
void CMimicView::StartInput()
{
    _ownInputHost = std::make_unique<AppMimicInputHost>();
    _inputHost = _ownInputHost.get();
    // Ahead of the main window's own key routing, which was installed first.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

// Null goes back to the view's own host. A host passed in is only pointed to, not owned, so it
// must stay alive until it is replaced here.
void CMimicView::SetInputHost(IMimicInputHost* host) { _inputHost = host != nullptr ? host : _ownInputHost.get(); }

IMimicInputHost& CMimicView::InputHost() const { return *_inputHost; }

// Handles a press in a fixed order: touch filter, clean-up of an earlier press, graph interactors,
// then page objects, then channel selection. Some of these steps can open a modal window, which
// re-enters the view through eventFilter before this method has returned.
void CMimicView::OnLButtonDown(QPoint point, int keys)
{
    const MimicInputSettings settings = _inputHost->GetInputSettings();
    const uint32_t now = _inputHost->GetTickCount();
    if (settings.touchScreen) {
        // Unsigned subtraction stays right when the tick counter wraps: a last touch at 4294967286
        // and a current tick of 10 give 20.
        const uint32_t elapsed = now - _lastTouch;
        // On a touch screen a press too soon after the last accepted touch is dropped whole,
        // before it changes any state or reaches NoteButtonPress.
        if (elapsed < kTouchWindowMs)
            return;
        // After a long pause the window restarts at the current tick. Otherwise it advances by
        // exactly one window length, so lateness within one window does not add up over a series
        // of touches. ReleaseTouchPress moves the same field by the same rule.
        _lastTouch = elapsed >= kTouchRestartMs ? now : _lastTouch + kTouchWindowMs;
        // From here until ReleaseTouchPress clears it, OnLButtonUp dispatches no releases to
        // objects.
        _touchReleasePending = true;
    }
    _lastButtonDown = now;
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph != nullptr) {
        // A button still pressed lost its release to another window: this
        // press shows that it ended.
        ReleasePushButtons();
        // Qt keeps the pointer with the pressed widget until the release; an
        // explicit grab would also hold it from a password dialog the press
        // may open.
        _buttonDown = true;
        // The graph's interactors (sliders, trend axes) see the press before
        // any object does.
        graph->OnButtonDown(this, point.x(), point.y(), 1, keys);
        // A press an interactor took is its object's already: a second one
        // would ask for access again, after a password dialog that kept the
        // release.
        const bool taken = graph->grabbed() != nullptr;
        // Hit tests run from the most specific prefix to the least: "MO:SB", then "MO:PB", then
        // plain "MO". Only a "MO:PB" hit is remembered in _pressedButton, so that OnLButtonUp can
        // end that press wherever the pointer is let go.
        CMimic& mimic = _document->Mimic();
        LxPrimitive* pressed = mimic.FindPrimitiveAt(u"MO:SB", point.x(), point.y());
        if (pressed == nullptr) {
            pressed = mimic.FindPrimitiveAt(u"MO:PB", point.x(), point.y());
            _pressedButton = pressed;
            // The held button is an object and the hit is a primitive, so the two are compared by
            // name. Pressing the held button again does not release it here.
            if (pressed != nullptr && _heldPushButton != nullptr && InputFirstName(pressed) != _heldPushButtonName) {
                CMOPushButton* held = _heldPushButton;
                // Cleared before the call, so that code reached from ReleaseHeld no longer finds
                // this button registered as held.
                _heldPushButton = nullptr;
                held->ReleaseHeld();
            }
        }
        if (pressed == nullptr) {
            LxPrimitive* object = mimic.FindPrimitiveAt(u"MO", point.x(), point.y());
            LxPrimitive* focus = mimic.FindFocusPrimitiveAt(point.x(), point.y());
            // A plain object takes the press only if no other focus primitive lies at the point.
            // If a different one does, pressed stays null and the focus branch below handles the
            // press.
            if (object != nullptr && (focus == nullptr || focus == object))
                pressed = object;
        }
        if (pressed != nullptr) {
            // Besides removing the frame this clears the change-value selection, so pressing an
            // object leaves no channel selected.
            SetFocusFrame(nullptr, false);
            if (pressed->firstElement() != nullptr) {
                const std::u16string name = InputFirstName(pressed);
                if (!taken)
                    mimic.DispatchMouse(true, 0, false, point.x(), point.y(), name);
                // Kept even if an interactor took the press, because ReleaseTouchPress sends its
                // delayed release to this point and name.
                _lastPress = point;
                _lastPressName = name;
            }
        } else if (LxPrimitive* focus = mimic.FindFocusPrimitiveAt(point.x(), point.y())) {
            // Access is asked first here: if it is refused, the present selection and frame stay
            // as they were.
            if (CheckControlAccess(true) && SelectFocusChannel(focus))
                SetFocusFrame(focus, true);
        } else if (LxPrimitive* found = graph->findPrimitive(point.x(), point.y())) {
            // The order is the reverse of the branch above. SelectFocusChannel runs first, so a
            // primitive without a focus element clears the selection and the operator is not asked
            // for access in vain. If either test fails, SetFocusFrame removes the old frame and
            // the selection.
            const bool selected = SelectFocusChannel(found) && CheckControlAccess(true);
            SetFocusFrame(found, selected);
        } else {
            SetFocusFrame(nullptr, false);
        }
        // A window that opened at the press (the page's password box, a
        // message) took its release, which never comes here.
        if (!_buttonDown)
            ReleasePushButtons();
    }
    NoteButtonPress();
}

// Ends the press for the graph first, then for the object under the pointer, and last for a push
// button that was pressed but is no longer under it. On a touch screen the object dispatches are
// left to ReleaseTouchPress while a release is pending.
void CMimicView::OnLButtonUp(QPoint point, int keys)
{
    _buttonDown = false;
    if (LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr) {
        graph->OnButtonUp(this, point.x(), point.y(), 1, keys);
        CMimic& mimic = _document->Mimic();
        LxPrimitive* released = mimic.FindPrimitiveAt(u"MO:SB", point.x(), point.y());
        if (released == nullptr)
            released = mimic.FindPrimitiveAt(u"MO:PB", point.x(), point.y());
        if (released == nullptr)
            released = mimic.FindPrimitiveAt(u"MO", point.x(), point.y());
        if (released != nullptr) {
            if (!_touchReleasePending)
                mimic.DispatchMouse(false, 0, false, point.x(), point.y(), InputFirstName(released));
            // Clearing it here keeps the block below from sending a second release to the same
            // button.
            if (released == _pressedButton)
                _pressedButton = nullptr;
        }
        // A press that began on another push button ends there too.
        if (_pressedButton != nullptr) {
            if (!_touchReleasePending)
                mimic.DispatchMouse(false, 0, false, point.x(), point.y(), InputFirstName(_pressedButton));
            _pressedButton = nullptr;
        }
    }
    const MimicInputSettings settings = _inputHost->GetInputSettings();
    // This condition is the exact opposite of the one in OnLButtonDblClk, so for given settings a
    // pick starts either on release or on a double click, not on both.
    if (settings.pickSingleClick || settings.touchScreen)
        DoPickAction(point);
}

void CMimicView::OnLButtonDblClk(QPoint point)
{
    const MimicInputSettings settings = _inputHost->GetInputSettings();
    if (!settings.pickSingleClick && !settings.touchScreen)
        DoPickAction(point);
}

// Returns false while the move is suppressed, and mouseMoveEvent then swallows the event. Moves
// just after a press are ignored so that a slight shake of the pointer does not start a drag. The
// graph sees motion only between a press and its end.
bool CMimicView::OnMouseMove(QPoint point, int keys)
{
    if (_inputHost->GetTickCount() - _lastButtonDown < kMotionFilterMs)
        return false;
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (_buttonDown && graph != nullptr)
        graph->OnMotion(this, point.x(), point.y(), 1, keys);
    return true;
}

// Sends the release that OnLButtonUp held back. It does nothing until a full touch window has
// passed since the press, so it has to be called again until then. That gives even a brief tap a
// minimum time as pressed.
void CMimicView::ReleaseTouchPress()
{
    if (!_touchReleasePending)
        return;
    const uint32_t now = _inputHost->GetTickCount();
    const uint32_t elapsed = now - _lastTouch;
    if (elapsed < kTouchWindowMs)
        return;
    _lastTouch = elapsed >= kTouchRestartMs ? now : _lastTouch + kTouchWindowMs;
    // Cleared before the dispatch, so a nested call cannot send the release twice. Without a
    // document the pending release is simply dropped.
    _touchReleasePending = false;
    // The release goes to the point and name of the press, not to where the finger was lifted, so
    // press and release reach the same target.
    if (_document != nullptr && _document->GetGraph() != nullptr)
        _document->Mimic().DispatchMouse(false, 0, false, _lastPress.x(), _lastPress.y(), _lastPressName);
}

// Selects the channel whose number starts the text of the primitive's focus element, and returns
// whether the mimic lock check passed. The selection is made before that check, so false can mean
// either no selection or a selection without the lock.
bool CMimicView::SelectFocusChannel(LxPrimitive* primitive)
{
    std::u16string text;
    if (primitive != nullptr && FindFocusElement(primitive, text)) {
        _inputHost->SetChangeValueSelection(LeadingInteger(text), true);
        return CheckMimicLock(true);
    }
    _inputHost->SetChangeValueSelection(0, false);
    return false;
}

// Shows or moves the single focus frame, or removes it. Showing leaves the selection alone, so the
// channel must have been selected before; hiding, or passing null, clears the selection too, even
// when no frame exists.
bool CMimicView::SetFocusFrame(LxPrimitive* primitive, bool show)
{
    if (show && primitive != nullptr) {
        const LxBox box = primitive->bounds();
        // Truncation drops the fraction towards zero: a box at 10.9 with width 40.7 gives a frame
        // at 10 with width 40.
        const double x = std::trunc(box.x);
        const double y = std::trunc(box.y);
        const double width = std::trunc(box.width);
        const double height = std::trunc(box.height);
        // A frame that already exists is moved and resized, so the page does not collect frames.
        if (_focusFrame != nullptr) {
            _focusFrame->position(x, y, 0);
            _focusFrame->setSize(width, height);
        } else if (LxRect* frame = LxRect::create(primitive->graph(), "FOCUS", x, y, width, height)) {
            if (LxElement* element = frame->firstElement()) {
                element->lineStyle(0);
                element->shadowThickness(2);
                element->fillStyle(0);
                element->foreground(kFocusColour);
            }
            _focusFrame = frame;
        }
        update();
        return true;
    }
    // The host is tested because this can be reached before StartInput has set one.
    if (_inputHost != nullptr)
        _inputHost->SetChangeValueSelection(0, false);
    if (_focusFrame != nullptr) {
        LxGraph* graph = _focusFrame->graph();
        // The member is emptied before the primitive is destroyed, so nothing can reach a dead
        // frame through it.
        LxPrimitive* frame = std::exchange(_focusFrame, nullptr);
        graph->destroy(frame);
        update();
    }
    return false;
}

void CMimicView::DropSelectionWithoutLock()
{
    if (_lockNotHeld && _inputHost->HasChangeValueSelection())
        SetFocusFrame(nullptr, false);
}

// Finds the first primitive in graph order that has a dynamic and whose box contains the point,
// and returns its index, or -1. The index counts primitives without a dynamic as well, so
// DoPickAction can reach the same one by stepping nextPrimitive that many times.
int32_t CMimicView::FindDynamicPrimitiveAt(int x, int y)
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr)
        return -1;
    // The returned area is not used here; the call stands before the scales are read, as it does
    // in ApplyPickActionText.
    GetAvailableArea(true);
    // Converts view pixels to page units: pixel 101 at scale 2 gives 50. A scale of 0.001 or less
    // is not divided by, and the pixel value is used as it is.
    const auto px = static_cast<int32_t>(_scaleX > 0.001 ? x / _scaleX : x);
    const auto py = static_cast<int32_t>(_scaleY > 0.001 ? y / _scaleY : y);
    int32_t index = 0;
    for (LxPrimitive* primitive = graph->nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph->nextPrimitive(primitive), ++index) {
        if (primitive->dynamic() == nullptr)
            continue;
        const LxBox box = primitive->bounds();
        const auto x0 = static_cast<int32_t>(box.x);
        const auto y0 = static_cast<int32_t>(box.y);
        // A box whose corner truncates to 0,0 is passed over, so one at 0.4,0.9 is never found
        // here.
        if (x0 == 0 && y0 == 0)
            continue;
        // Both edges count as inside: a box at 10 with width 20 is hit from 10 to 30.
        if (px >= x0 && px <= x0 + static_cast<int32_t>(box.width) && py >= y0
            && py <= y0 + static_cast<int32_t>(box.height))
            return index;
    }
    return -1;
}

// False for a channel that is not positive or not found, and also while the application number is
// 0, so a channel value of 0 matches no station.
bool CMimicView::IsApplicationNumberChannel(int32_t channel) const
{
    const CMimicChannel* found = channel > 0 ? FindChannel(static_cast<uint32_t>(channel)) : nullptr;
    const double number = _inputHost->GetApplicationNumber();
    // The value counts as a whole number: 3.7 names station 3.
    return found != nullptr && number != 0 && std::trunc(found->GetValue()) == number;
}

// Tells whether a definition has a key=value field beyond the title, CAA and application number
// fields. In "$VALVE$BEGIN$TITLE=Valve$SETPOINT=C12$END" the first three fields and TITLE do not
// count, and SETPOINT=C12 gives true. Fields after the one with END are not looked at.
bool CMimicView::PickActionHasOperations(const std::u16string& text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        // find gives npos for the last field, and min turns that into the end of the text.
        const std::size_t end = std::min(text.find(u'$', start), text.size());
        const std::u16string_view field = std::u16string_view(text).substr(start, end - start);
        if (field.find(u"END") != std::u16string_view::npos)
            return false;
        if (field.find(u'=') != std::u16string_view::npos && field.find(u"TITLE") == std::u16string_view::npos
            && field.find(u"CAA") == std::u16string_view::npos
            && field.find(u"ZENTAVIALAPPNR=") == std::u16string_view::npos)
            return true;
        if (end == text.size())
            break;
        start = end + 1;
    }
    return false;
}

// Applies a definition such as "$VALVE$BEGIN$TITLE=Valve 7$SETPOINT=S12_3$END" to a dialog.
// BuildPickActionDialog has to succeed first, as variables the dialog does not know are skipped.
// Returns false if the third token is not BEGIN, and DoPickAction then deletes the dialog.
bool CMimicView::ApplyPickActionText(const std::u16string& text, CPickActionDlg& dialog)
{
    dialog.BindChannel(0, 0);
    std::u16string rest = text;
    std::u16string field;
    std::u16string templateName;
    ExtractNextToken(field, rest, u"$");
    ExtractNextToken(templateName, rest, u"$");
    ExtractNextToken(field, rest, u"$");
    if (!SameNoCase(field, u"BEGIN"))
        return false;
    bool takeControl = false;
    int32_t positionX = -1;
    int32_t positionY = -1;
    while (!rest.empty()) {
        // END carries no '=', so it must be recognised before the key is split off; otherwise the
        // key would be read on up to some later '='.
        if (SameNoCase(rest.substr(0, rest.find(u'$')), u"END"))
            break;
        std::u16string key;
        std::u16string value;
        ExtractNextToken(key, rest, u"=");
        ExtractNextToken(value, rest, u"$");
        const std::u16string upper = UpperText(key);
        if (upper == u"TITLE") {
            // A title equal to the template name, ignoring case, leaves the window title as it is.
            if (!SameNoCase(value, templateName))
                dialog.setWindowTitle(QString::fromStdU16String(value));
        } else if (upper == u"PRE_WARN") {
            if (!value.empty()) {
                const std::size_t comma = value.find(u',');
                // The number after the comma is used: "1,30" gives 30, and a value without a comma
                // gives 0.
                dialog.SetPreWarning(comma != std::u16string::npos ? LeadingInteger(value.substr(comma + 1)) : 0);
            }
        } else if (upper == u"POS_XY") {
            const std::size_t comma = value.find(u',');
            const std::u16string xText = value.substr(0, comma);
            const std::u16string yText = comma != std::u16string::npos ? value.substr(comma + 1) : std::u16string();
            if (!xText.empty() && !yText.empty()) {
                // Page units on the main window's space, in screen pixels.
                const MimicRect area = GetAvailableArea(true);
                // For "100,50" with both scales 1.5 and an area starting at 20,10 the position is
                // 170,85. If either half is missing both stay -1, which DoPickAction reads as no
                // position asked for.
                positionX = static_cast<int32_t>(LeadingInteger(xText) * _scaleX + area.left);
                positionY = static_cast<int32_t>(LeadingInteger(yText) * _scaleY + area.top);
            }
        } else if (upper == u"CAA") {
            // Once a field has said 1, a later CAA field cannot take it back.
            takeControl = takeControl || value == u"1";
        } else if (upper != u"ZENTAVIALAPPNR" && !value.empty()) {
            static constexpr std::u16string_view kLetters = u"CLSVMA";
            // The position of the first letter in kLetters is the binding kind, in either case.
            // "s12_3" gives kind 2, channel 12 and binding number 3; "C7" gives kind 0, channel 7
            // and binding number -1. Reordering the letters would change every stored kind.
            const std::size_t kind = kLetters.find(Upper(value[0]));
            CVariable* variable = dialog.Variable(upper);
            // An unknown letter or variable skips only this field; the rest of the definition
            // still applies.
            if (kind == std::u16string_view::npos || variable == nullptr)
                continue;
            const std::u16string binding = value.substr(1);
            const std::size_t underscore = binding.find(u'_');
            variable->bindingKind = static_cast<int32_t>(kind);
            variable->channelNumber = LeadingInteger(binding.substr(0, underscore));
            variable->bindingNumber
                = underscore != std::u16string::npos ? LeadingInteger(binding.substr(underscore + 1)) : -1;
            variable->value = 0;
            dialog.BindChannel(variable->channelNumber, variable->controlId);
        }
    }
    dialog.SetDefinitionFlags(false, takeControl, positionX, positionY);
    return true;
}

// Finds the pick action at the point, checks that the operator may use it, and opens its dialog or
// brings the open one forward. Each failed step returns before a dialog is made, except building
// and filling, after which the new dialog is removed again.
void CMimicView::DoPickAction(QPoint point)
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr)
        return;
    CMimic& mimic = _document->Mimic();
    // A hit here goes to the object itself, with the flag that the other dispatches in these
    // handlers leave false, and no dialog is looked for.
    if (LxPrimitive* border = mimic.FindPrimitiveAt(u"MO:SB:", point.x(), point.y())) {
        SetFocusFrame(nullptr, false);
        mimic.DispatchMouse(false, 0, true, point.x(), point.y(), InputFirstName(border));
        return;
    }
    LxPrimitive* primitive = mimic.FindPrimitiveAt(u"PA", point.x(), point.y());
    if (primitive == nullptr)
        primitive = graph->findPrimitive(point.x(), point.y());
    if (primitive == nullptr)
        return;
    // The topmost hit may be plain drawing laid over an active primitive, so the search is
    // repeated by bounding box among primitives with a dynamic.
    if (primitive->dynamic() == nullptr) {
        const int32_t index = FindDynamicPrimitiveAt(point.x(), point.y());
        primitive = nullptr;
        if (index >= 0) {
            LxPrimitive* at = graph->nextPrimitive(nullptr);
            for (int32_t i = 0; at != nullptr && i < index; ++i)
                at = graph->nextPrimitive(at);
            if (at != nullptr && at->dynamic() != nullptr)
                primitive = at;
        }
        if (primitive == nullptr)
            return;
    }
    const std::u16string key = InputFirstName(primitive);
    const auto found = _pickActions.find(key);
    if (found == _pickActions.end())
        return;
    // A copy, so the text stays valid even if the map changes while a message or an access
    // question below is open.
    const std::u16string text = found->second;
    if (!PickActionHasOperations(text)) {
        _host->ShowMessage(kTextPickNotDefined);
        return;
    }
    double target = 0;
    if (const std::size_t at = text.find(u"ZENTAVIALAPPNR="); at != std::u16string::npos) {
        // 15 is the length of the key with its '='. For "ZENTAVIALAPPNR=40$" the text read is
        // "40"; without a closing '$' it runs to the end.
        const std::size_t start = at + 15;
        const int32_t channel = LeadingInteger(text.substr(start, text.find(u'$', start) - start));
        target = channel;
        // If the named channel exists, its value decides alone: the pick works only where it
        // equals this station's application number, and no access is asked for. If it does not
        // exist, the normal access check applies.
        if (channel > 0 && FindChannel(static_cast<uint32_t>(channel)) != nullptr) {
            if (!IsApplicationNumberChannel(channel))
                return;
        } else if (!CheckControlAccess(true)) {
            return;
        }
    } else if (text.find(u"$CAA=1") == std::u16string::npos && !CheckControlAccess(true)) {
        return;
    }
    // The template name stands between the first and second '$', the same place where
    // ApplyPickActionText reads it.
    const std::size_t first = text.find(u'$');
    const std::size_t second = first != std::u16string::npos ? text.find(u'$', first + 1) : std::u16string::npos;
    const std::u16string templateName = first != std::u16string::npos
        ? text.substr(first + 1, (second != std::u16string::npos ? second : text.size()) - first - 1)
        : std::u16string();
    PickTemplates* templates = _inputHost->GetPickTemplates();
    if (templates == nullptr)
        return;
    templates->LoadPickDialogTemplate(templateName, 0);
    if (!templates->HasPickDialogTemplate(templateName, 0))
        return;
    // There is one dialog for each element name. A second pick raises the open dialog and gives it
    // the new context, without building it again.
    if (CPickActionDlg* open = PickActionDialog(key)) {
        open->activateWindow();
        open->raise();
        open->SetPickContext(key, primitive->firstElement(), point, target);
        return;
    }
    auto* dialog = new CPickActionDlg(
        CPickActionDlg::Services{*this, *templates, _inputHost->GetPickActionChoosers(), _inputHost->GetDialogScreen()},
        this);
    // Registered before it is built, so PickActionDialog already finds it during the steps below.
    // On failure the entry has to go before the dialog is deleted.
    _pickDialogs[key] = dialog;
    dialog->SetPickContext(key, primitive->firstElement(), point, target);
    if (!BuildPickActionDialog(templateName, *dialog) || !ApplyPickActionText(text, *dialog)) {
        _pickDialogs.erase(key);
        delete dialog;
        return;
    }
    const bool preWarning = dialog->CheckPreWarning();
    dialog->FillControls();
    dialog->ApplyDynamicText(true);
    QPoint place = point;
    // The asked position is in screen pixels, while the edge checks below work in view
    // coordinates. It is mapped into the view here and back to the screen at the move.
    if (const QPoint asked = dialog->DefinedPosition(); asked.x() != -1 && asked.y() != -1)
        place = mapFromGlobal(asked);
    // With a view 1000 wide and a dialog 300 wide, x ends up no greater than 700 less the margin.
    if (place.x() + dialog->width() + kPickEdgeMarginPx > width())
        place.setX(width() - dialog->width() - kPickEdgeMarginPx);
    if (place.y() + dialog->height() > height())
        place.setY(height() - dialog->height() - kPickEdgeMarginPx);
    dialog->move(mapToGlobal(place));
    // With a pre-warning active the dialog is prepared and placed but not shown from here.
    if (!preWarning) {
        dialog->show();
        dialog->raise();
    }
}

CPickActionDlg* CMimicView::PickActionDialog(const std::u16string& name) const
{
    const auto found = _pickDialogs.find(name);
    return found != _pickDialogs.end() ? found->second.data() : nullptr;
}

void CMimicView::SetHeldPushButton(CMOPushButton* button, const std::u16string& name)
{
    _heldPushButton = button;
    _heldPushButtonName = name;
}

// Collected before any is acted on: a release writes to the servers and
// closing a box may run the event loop, while the page's object walk keeps
// one cursor.
std::vector<CMOPushButton*> CMimicView::PushButtons()
{
    std::vector<CMOPushButton*> buttons;
    CMimic& mimic = _document->Mimic();
    for (CMimicObject* object = mimic.GetFirstObject(); object != nullptr; object = mimic.GetNextObject()) {
        if (auto* button = dynamic_cast<CMOPushButton*>(object))
            buttons.push_back(button);
    }
    return buttons;
}

// Ends whatever press is under way and calls ReleaseHeld on every push button of the page, not
// only on the registered one. It also clears _buttonDown, so OnLButtonDown must call it before
// setting that flag for a new press. Without a document only the view's own state is cleared.
void CMimicView::ReleasePushButtons()
{
    _buttonDown = false;
    _pressedButton = nullptr;
    if (_document == nullptr)
        return;
    for (CMOPushButton* button : PushButtons())
        button->ReleaseHeld();
}

void CMimicView::EndConfirmations()
{
    if (_document == nullptr)
        return;
    for (CMOPushButton* button : PushButtons())
        button->EndPick();
}

void CMimicView::EndSliderDrags()
{
    if (_document == nullptr)
        return;
    // The release would reach a page shown again later and write a value
    // the operator left with the page.
    if (LxGraph* graph = _document->GetGraph())
        graph->dropGrab();
    // Sliders are acted on during the walk itself, so EndDragUnwritten must not start a walk of
    // its own over the page's objects: both would move the same cursor.
    CMimic& mimic = _document->Mimic();
    for (CMimicObject* object = mimic.GetFirstObject(); object != nullptr; object = mimic.GetNextObject()) {
        if (auto* slider = dynamic_cast<CMOSlider*>(object))
            slider->EndDragUnwritten();
    }
}

// Only removes the entry; the dialog itself is not deleted here.
void CMimicView::ForgetPickActionDialog(const std::u16string& name)
{
    if (!_pickDialogs.empty() && !name.empty())
        _pickDialogs.erase(name);
}

void CMimicView::CloseAllPickActionDialogs()
{
    // The map is emptied before the dialogs are deleted. Should a deletion lead back to
    // ForgetPickActionDialog, it finds an empty map and does not erase from the one being walked.
    auto dialogs = std::exchange(_pickDialogs, {});
    for (auto& [name, dialog] : dialogs)
        delete dialog.data();
}

bool CMimicView::GetActiveMimicNumber(int32_t& number) const
{
    number = _pageNumber;
    return true;
}

void CMimicView::FocusMimicView() { setFocus(Qt::OtherFocusReason); }

void CMimicView::ShowOrReloadMimic(int32_t number) { _inputHost->ShowOrReloadMimic(number); }

int32_t CMimicView::CurrentPagePosition() const { return _inputHost->CurrentPagePosition(); }

// Returns true if the page's key assignment took the key, and eventFilter then stops it from going
// further. Modifier keys on their own and combinations with Alt are left to the rest of the
// application.
bool CMimicView::OnKeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt
        || modifiers.testFlag(Qt::AltModifier))
        return false;
    KeyAssignment* keys = _document != nullptr ? _document->GetKeyAssign() : nullptr;
    const int32_t virtualKey = Drawing::Windows::VirtualKeyFromQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (keys == nullptr || virtualKey == 0)
        return false;
    // Shift and Ctrl are part of the code, so F5 and Ctrl+F5 can carry separate assignments.
    const int32_t code = KeyAssignment::CreateUniqueCode(virtualKey, modifiers.testFlag(Qt::ShiftModifier),
                                                         modifiers.testFlag(Qt::ControlModifier));
    return keys->ParseKey(code) == 0;
}

bool CMimicView::TakePendingFocus()
{
    if (!CMOClientEditorInterface::TakeMimicFocusRequest())
        return false;
    setFocus(Qt::OtherFocusReason);
    return true;
}

void CMimicView::CreatePickDialogFont(const PickTemplateDialogRecord& record, CPickActionDlg& dialog) const
{
    dialog.SetDialogFont(MakePickDialogFont(record, logicalDpiY()));
}

void CMimicView::OnChannelConfig(int32_t channel)
{
    if (_pageViewShell == nullptr)
        return;
    if (_document != nullptr)
        _pageViewShell->RememberEditedPage(_document->GetPathName());
    _pageViewShell->LaunchConfigTool(channel);
}

void CMimicView::OnGraphicBuilder()
{
    if (_pageViewShell != nullptr && _document != nullptr)
        _pageViewShell->LaunchMimicEditor(_document->GetPathName());
}

// Builds the menu from the rights as they are when it opens, and returns null without a shell or
// without the right to use the editor. The menu has the window as its Qt parent and is also owned
// by the returned pointer, so the caller must cope with the window deleting it first.
std::unique_ptr<QMenu> CMimicView::CreateChannelUtilMenu()
{
    if (_pageViewShell == nullptr)
        return nullptr;
    const ChannelUtilMenu::Rights rights = _pageViewShell->GetMenuRights();
    if (!rights.editorAllowed)
        return nullptr;
    auto menu = std::make_unique<QMenu>(window());
    menu->setTitle(QStringLiteral("Channel Util"));
    for (const ChannelUtilMenu::Item& item : ChannelUtilMenu::ResourceItems()) {
        // The first two commands have no handler in the lambda below, and configuration needs a
        // selected channel.
        if (item.command == ChannelUtilMenu::kCommandAcknowledge || item.command == ChannelUtilMenu::kCommandSkipChannel
            || (item.command == ChannelUtilMenu::kCommandConfig && rights.selectedChannel == 0))
            continue;
        QAction* action
            = menu->addAction(QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
        action->setData(item.command);
        const int32_t command = item.command;
        // The channel is captured by value, so the command acts on the one selected when the menu
        // was built, even if the selection changes while it is open.
        QObject::connect(action, &QAction::triggered, this, [this, command, channel = rights.selectedChannel] {
            if (command == ChannelUtilMenu::kCommandConfig)
                OnChannelConfig(channel);
            else if (command == ChannelUtilMenu::kCommandGraphicBuilder)
                OnGraphicBuilder();
        });
    }
    return menu;
}

// On a page with the layer flag, a click near the top or bottom edge brings back a hidden bar and
// shows no menu. Anywhere else the channel menu opens.
bool CMimicView::OnContextMenu(QPoint client, QPoint global)
{
    if (_pageViewShell == nullptr)
        return false;
    if (_document != nullptr && _document->Mimic().HasLayerFlagF()) {
        const ChannelUtilMenu::Bars bars = _pageViewShell->GetBars();
        if (bars.enabled) {
            if (!bars.top && client.y() <= ChannelUtilMenu::kTopBarBandPx) {
                _pageViewShell->WriteBarSettings(bars.bottom, true);
                return true;
            }
            // A shown top bar adds its height to the limit, so the bottom band begins that much
            // higher in view coordinates.
            const int margin = bars.top ? ChannelUtilMenu::kTopBarBandPx : 0;
            if (!bars.bottom
                && _pageViewShell->GetMainClientHeight() - client.y() <= margin + ChannelUtilMenu::kBottomBarBandPx) {
                _pageViewShell->WriteBarSettings(true, bars.top);
                return true;
            }
        }
    }
    std::unique_ptr<QMenu> menu = CreateChannelUtilMenu();
    if (menu == nullptr)
        return false;
    // The page's window may go in the menu's loop and take the menu along.
    const QPointer<QMenu> open(menu.get());
    menu->exec(global);
    // If the window has already deleted the menu, the unique_ptr must let go of it, or it would be
    // deleted twice.
    if (open == nullptr)
        static_cast<void>(menu.release());
    return true;
}

void CMimicView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    OnLButtonDown(event->position().toPoint());
}

void CMimicView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    OnLButtonUp(event->position().toPoint());
}

void CMimicView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is no press of its own.
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    OnLButtonDblClk(event->position().toPoint());
}

void CMimicView::mouseMoveEvent(QMouseEvent* event)
{
    // A suppressed move is accepted, so it does not travel on to the parent widget.
    if (!OnMouseMove(event->position().toPoint())) {
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CMimicView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    OnContextMenu(event->pos(), event->globalPos());
}

// Sees the events of every object in the application, so each branch first narrows them down.
// Returning true stops an event; the press clean-up on WindowBlocked returns false, so the window
// still gets that event.
bool CMimicView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked && watched == window()) {
        // A modal window takes the release of a press held here.
        ReleasePushButtons();
        return false;
    }
    // A hidden page must not act on keys meant for the page on show.
    if (event->type() != QEvent::KeyPress || !isVisible())
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window())
        return false;
    // Only the key's first delivery counts, to the focus or the window.
    QWidget* focus = QApplication::focusWidget();
    // Qt offers an ignored key to the parent widgets in turn, and each delivery passes this
    // filter. Without this test one key press could run its assignment several times.
    if (widget != (focus != nullptr ? focus : widget->window()))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return OnKeyDown(key->key(), key->modifiers());
}
