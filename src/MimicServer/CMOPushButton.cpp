/*
 * Turns presses on a page drawing into an action, with an optional confirmation in between.
 * ReadSettings parses the data source into _action at construction, then builds the CPushButton
 * that carries presses out. OnButtonDown tests position and rights; with a pick template it first
 * opens the confirmation through Confirm and does not press. Refresh later collects the answer
 * from the shared _answer record, arms the pick and ends it on timeout, so Refresh must run
 * between the answer and the press that acts. _pressed and _hold track a press in progress, which
 * OnButtonUp or ReleaseHeld ends.
 */
#include "MimicServer/CMOPushButton.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMOColorChange.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/IMimicInputHost.h"
#include "MimicServer/MimicDataSource.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "app/station/FunctionLibrary.h"
#include "app/station/NewrIndicatorFunction.h"
#include "app/station/PickTemplates.h"
#include "dialogs/CDlgMsgBox.h"
#include "platform/Utf.h"

#include <QLayout>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QSize>

#include <utility>
#include <vector>

namespace {

bool ReadFlag(std::u16string& source) { return ReadNextInt(source) != 0; }

// The NEWR kinds' group-flag tests; false: the kind tests nothing.
bool NewrTest(int32_t kind, int32_t group, int32_t& testKind, int32_t& testGroup)
{
    // Indexed by kind, so its length has to match the bound of 6 below. Kinds 0 and 1 pass the
    // group on, the others test group 0: kind 1 with group 5 gives test 3 on group 5, kind 4 with
    // group 5 gives test 8 on group 0.
    static constexpr int32_t kKinds[] = {0, 3, 6, 7, 8, 9, 10};
    if (kind < 0 || kind > 6)
        return false;
    testKind = kKinds[kind];
    testGroup = kind <= 1 ? group : 0;
    return true;
}

// The template's places for the box's controls and its size; controls
// without a place keep where the box's own layout put them.
void PlaceConfirmControls(CDlgMsgBox& box, const std::vector<std::pair<int, QRect>>& places, QSize size)
{
    if (places.empty() && !size.isValid())
        return;
    // An active layout would move the controls back on a later resize, so it goes before geometry
    // is set by hand. Deleting a QLayout leaves its widgets alive.
    delete box.layout();
    box.setMinimumSize(0, 0);
    box.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (const auto& [id, rect] : places) {
        QWidget* control = id == CDlgMsgBox::kOkButton || id == CDlgMsgBox::kCancelButton
            ? static_cast<QWidget*>(box.Button(id))
            : static_cast<QWidget*>(box.Control(id));
        if (control != nullptr)
            control->setGeometry(rect);
    }
    if (size.isValid())
        box.setFixedSize(size);
}

} // namespace

CMOPushButton::CMOPushButton()
    : CMimicObject(u"PB")
{}

CMOPushButton::CMOPushButton(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view)
    : CMimicObject(u"PB", page, primitive)
    , _view(view)
{
    ReadSettings(context);
}

CMOPushButton::~CMOPushButton()
{
    // A run-while-held output does not outlive its button.
    ReleaseHeld();
    // No other path deletes an open box once this object is gone, and its answer would have no
    // reader.
    if (_box != nullptr) {
        if (_view != nullptr && _view->HeldPushButton() == this)
            _view->SetHeldPushButton(nullptr, {});
        CloseBox();
    }
    // Still needed without a box: on an answer of 1 Refresh lets go of _box but leaves the view's
    // entry in place until EndPick.
    if (_view != nullptr && _view->HeldPushButton() == this)
        _view->SetHeldPushButton(nullptr, {});
}

CMimicObject* CMOPushButton::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context,
                                    CMimicView* view)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOPushButton(page, primitive, context, view);
}

// Fields are taken off the front of the source in an order fixed by the mode, so adding or
// dropping one read shifts the meaning of those after it. With an empty source the action keeps
// its defaults and the later steps still run.
void CMOPushButton::ReadSettings(MimicRefreshContext* context)
{
    std::u16string source = DataSourceOf(_primitive);
    std::u16string ignored;
    if (!source.empty()) {
        _action.mode = ReadNextInt(source);
        switch (_action.mode) {
        case PushButtonAction::kShowPage:
        case PushButtonAction::kShowGroup:
            _action.target = ReadNextInt(source);
            _action.accessFree = ReadFlag(source) ? 1 : 0;
            _action.templateNumber = ReadNextInt(source);
            _targetChannel = ReadNextInt(source);
            break;
        case PushButtonAction::kWriteChannel:
            // The field ahead of the target is not used, but has to be read to reach the next one.
            ReadNextInt(source);
            _action.target = ReadNextInt(source);
            _action.second = ReadNextInt(source);
            _action.accessFree = ReadFlag(source) ? 1 : 0;
            _action.templateNumber = ReadNextInt(source);
            _targetChannel = ReadNextInt(source);
            break;
        case PushButtonAction::kStepChannel:
            ReadNextInt(source);
            _action.target = ReadNextInt(source);
            _action.second = ReadNextInt(source);
            _action.third = ReadNextInt(source);
            _action.value = ReadNextDouble(source);
            _action.accessFree = ReadFlag(source) ? 1 : 0;
            _action.templateNumber = ReadNextInt(source);
            _targetChannel = ReadNextInt(source);
            break;
        case PushButtonAction::kRunFunction:
            _action.target = ReadNextInt(source);
            ReadNextField(_action.parameters, source);
            // Longer text is cut rather than refused, before the NEWR parse and CPushButton get
            // it.
            if (_action.parameters.size() > PushButtonAction::kMaxParameterText)
                _action.parameters.resize(PushButtonAction::kMaxParameterText);
            _action.accessFree = ReadFlag(source) ? 1 : 0;
            _action.templateNumber = ReadNextInt(source);
            _targetChannel = ReadNextInt(source);
            break;
        default:
            // Modes without a case of their own skip two fields and supply a target and a channel;
            // the access flag and template number keep their defaults.
            ReadNextField(ignored, source);
            ReadNextField(ignored, source);
            _action.target = ReadNextInt(source);
            _targetChannel = ReadNextInt(source);
            break;
        }
    }
    if (_action.mode == PushButtonAction::kRunFunction && _action.target == kNewrFunction) {
        _newrShown = true;
        // If the function or its parameter list cannot be had, kind and group stay 0, which
        // NewrTest still turns into a test: 0 on group 0.
        if (CQORFunction* function = CQORFunctionListGetGlobal().GetFunction(kNewrFunction)) {
            if (std::unique_ptr<CQORParameterList> list = function->CreateParameterList()) {
                if (!_action.parameters.empty())
                    list->Define(_action.parameters);
                NewrIndicatorFunction::ParseParameters(*list, _newrKind, _newrGroup);
            }
        }
        // Overrides the flag read from the source, so OnButtonDown skips both the station test and
        // the page's access check.
        _action.accessFree = 1;
    }
    // Loaded ahead of a press, because Confirm looks the dialog template up by this number.
    if (_action.templateNumber >= 1 && _view != nullptr)
        if (PickTemplates* templates = _view->InputHost().GetPickTemplates())
            templates->LoadPickDialogTemplate(u"", _action.templateNumber);
    for (LxElement* element = _primitive != nullptr ? _primitive->firstElement() : nullptr; element != nullptr;
         element = _primitive->nextElement(element)) {
        if (element->graphicClass() != 1)
            continue;
        const std::string script = element->scriptText();
        const std::string a = LanguageTextOf(script, "\nA=");
        const std::string b = LanguageTextOf(script, "\nB=");
        // An element counts when it has both texts, so the two vectors stay equally long and index
        // i pairs a caption with its alternative.
        if (a.empty() || b.empty())
            continue;
        _primary.push_back(FromLooxText(a.c_str()));
        _alternative.push_back(FromLooxText(b.c_str()));
    }
    if (_targetChannel != 0)
        RegisterChannelTexts(context, GetName(), _targetChannel, false);
    // Without a view or a primitive _button stays null; the other methods test for that before
    // using it.
    if (_view == nullptr || _primitive == nullptr)
        return;
    const std::u16string name
        = FromLooxText(_primitive->firstElement() != nullptr ? _primitive->firstElement()->name() : "");
    // The lines are a separate primitive of the same graph, found by a name derived from that of
    // the button's first element.
    LxPrimitive* lines
        = _primitive->graph()->getPrimitiveFromName(ToLooxText(CPushButton::MakeLinesName(name)).c_str());
    // Built last, once the action is complete, including the access flag that the NEWR function
    // changes.
    _button = std::make_unique<CPushButton>(_facade, ToLooxText(name).c_str(), _primitive, _action, lines,
                                            _view->InputHost(), _view->ViewHost());
}

bool CMOPushButton::Over(int32_t x, int32_t y) const
{
    if (_primitive == nullptr || _page == nullptr)
        return false;
    // The point comes in zoomed view units and the bounds are unzoomed, so the point is divided
    // first: at zoom 2, x 300 becomes 150, which lies in a box from 100 to 160. Edges count as
    // inside. A missing graph or a zoom of 0.001 or less is taken as 1, which avoids dividing by
    // zero.
    LxGraph* graph = _primitive->graph();
    const double zoom = graph != nullptr && graph->zoom() > 0.001 ? graph->zoom() : 1.0;
    const LxBox box = _primitive->bounds();
    const double px = x / zoom;
    const double py = y / zoom;
    return box.x <= px && px <= box.x + box.width && box.y <= py && py <= box.y + box.height;
}

void CMOPushButton::CloseBox()
{
    // Notification is switched off before the box is deleted. _box is a QPointer and turns null by
    // itself on the delete, so a second call finds nothing to close.
    if (_box != nullptr) {
        _box->notify = false;
        delete _box.data();
    }
    _answer.reset();
}

void CMOPushButton::EndPick()
{
    // The view may hold another button by now, so its entry is cleared if it names this one.
    if (_view != nullptr && _view->HeldPushButton() == this)
        _view->SetHeldPushButton(nullptr, {});
    _pickArmed = false;
    _pickRunning = false;
    CloseBox();
}

bool CMOPushButton::Refresh(MimicRefreshContext*, bool)
{
    if (_primitive == nullptr)
        return false;
    // A release that could not be written is tried again on each refresh, and the hold is dropped
    // once RetryRelease returns false. During a press this is skipped, since _hold then belongs to
    // that press.
    if (!_pressed && _button != nullptr && _button->IsReleasePending() && !_button->RetryRelease())
        _hold.Drop();
    if (_action.templateNumber >= 1 && _view != nullptr) {
        const uint32_t now = _view->InputHost().GetTickCount();
        // The record starts as three zeros and counts as answered when slot 0 shows it pending and
        // slot 2 carries the marker; slot 1 is the answer. Both are tested so that an untouched
        // record is not read as an answer of 0, which would end the pick.
        if (_answer != nullptr && (*_answer)[0] == CDlgMsgBox::kRecordPending && (*_answer)[2] == kConfirmMarker) {
            const int32_t answer = (*_answer)[1];
            _answer.reset();
            // Let go of without deleting, so EndPick and CloseBox leave the answered box alone.
            _box = nullptr;
            if (answer == 0) {
                EndPick();
            } else if (answer == 1) {
                _pickArmed = true;
                _pickRunning = true;
                _lastTime = now;
            }
        }
        int32_t seconds = 0;
        // _pickRunning is set as soon as the confirmation opens, so an unanswered box times out as
        // well. The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00000100 it gives 512 ms. A button still held is not timed out; the pick ends at the
        // first refresh after its release if the time is up.
        if ((_pickArmed || _pickRunning) && !_pressed && _facade.GetPickActionTimer(seconds)
            && now - _lastTime >= static_cast<uint32_t>(seconds) * 1000u)
            EndPick();
        if (!_pickArmed && _box != nullptr && _answer == nullptr)
            CloseBox();
    }
    if (_newrShown) {
        int32_t kind = 0;
        int32_t group = 0;
        LxElement* indicator = _primitive->elementNamed("NEWR");
        // A kind outside 0 to 6 leaves the indicator's colour as drawn. Otherwise it turns yellow
        // while the group flag is set and grey while it is not.
        if (indicator != nullptr && NewrTest(_newrKind, _newrGroup, kind, group)) {
            indicator->background(_facade.TestGroupFlagBits(kind, group) ? _facade.DimColor(255, 255, 0)
                                                                         : _facade.DimColor(192, 192, 192));
        }
    }
    const int32_t language = _facade.GetUseAltLanguage();
    // _lastLanguage starts at kNoLanguage, so the first refresh writes the captions too; after
    // that the elements are walked again when the language changes.
    if (!_primary.empty() && language != _lastLanguage) {
        const bool alternative = language == 1;
        for (std::size_t i = 0; i < _primary.size(); ++i) {
            const std::string shown = ToLooxText(alternative ? _alternative[i] : _primary[i]);
            const std::string a = ToLooxText(_primary[i]);
            const std::string b = ToLooxText(_alternative[i]);
            for (LxElement* element = _primitive->firstElement(); element != nullptr;
                 element = _primitive->nextElement(element)) {
                if (element->graphicClass() != 1)
                    continue;
                const std::string current = element->string();
                // Elements are matched by the text they show, in either language, not by position.
                // One showing some other text is left untouched.
                if (current != a && current != b)
                    continue;
                element->string(shown.c_str());
                element->set("VAL", shown.c_str());
                element->execute(0);
            }
        }
        _lastLanguage = language;
    }
    return true;
}

bool CMOPushButton::ApplyColorScheme()
{
    if (_button != nullptr)
        _button->ConvertShadowToLines();
    return true;
}

void CMOPushButton::Confirm(int32_t x, int32_t y)
{
    // A press while the confirmation is open leaves that box and its answer record as they are.
    if (_box != nullptr || _view == nullptr)
        return;
    IMimicInputHost& input = _view->InputHost();
    auto* box = new CDlgMsgBox(input.GetDialogScreen(), _view);
    // Shared with the box through notifyRecord, so the record stays valid for whichever of the two
    // lets go of it last.
    _answer = std::make_shared<std::array<int32_t, 3>>(std::array<int32_t, 3>{0, 0, 0});
    box->notify = true;
    box->notifyMode = 2;
    box->notifyRecord = _answer;
    // Laid out here and shown once the template's places are applied.
    box->hidden = true;
    box->callerLaysOut = true;
    const bool alternative = _facade.GetUseAltLanguage() == 1;
    PickTemplates* templates = input.GetPickTemplates();
    PickTemplateDialogRecord record{};
    std::vector<std::pair<int, QRect>> places;
    int32_t defaultButton = kDefaultConfirmButton;
    QSize size;
    // The template supplies texts, places, size and default button. If it is not found, a fixed
    // caption and question are used, with no places, an invalid size and Cancel as default.
    if (templates != nullptr && templates->FindPickDialogTemplate(u"", _action.templateNumber, record)) {
        const std::u16string title(platform::TextOfField(alternative ? record.altTitle : record.title));
        box->caption = title;
        for (int32_t index = 1; index <= 6; ++index) {
            PickTemplateControlRecord control{};
            // Control numbers may have gaps; a missing one is passed over and leaves the box's own
            // text.
            if (!templates->FindPickControlTemplate(record.templateNumber, index, control))
                continue;
            const std::u16string caption(platform::TextOfField(alternative ? control.altCaption : control.caption));
            int controlId = 0;
            if (control.kind == 1) {
                box->lines[0] = caption;
                controlId = CDlgMsgBox::kLine1Control;
            } else if (control.kind == 2) {
                box->lines[1] = caption;
                controlId = CDlgMsgBox::kLine2Control;
            } else if (control.kind == 4 && index == 1) {
                box->okText = caption;
                controlId = CDlgMsgBox::kOkButton;
                // Values from -1 to 4 are taken as they are, others fall back to Cancel. 1 makes
                // OK the default and 2 Cancel; 0 or 3 matches neither, so the box has no default
                // button; 9 becomes 2.
                defaultButton = control.option >= -1 && control.option <= 4 ? control.option : kDefaultConfirmButton;
            } else if (control.kind == 4 && index == 2) {
                box->cancelText = caption;
                controlId = CDlgMsgBox::kCancelButton;
            }
            // Buttons 3 and 4 have no place in this box.
            if (controlId != 0 && control.width > 0 && control.height > 0)
                places.emplace_back(controlId, QRect(control.x, control.y, control.width, control.height));
        }
        if (record.width > 0 && record.height > 0)
            size = QSize(record.width, record.height);
    } else {
        box->caption = u"Zentavial";
        box->lines[0] = u"What are you doing?";
    }
    // This has to come before PlaceConfirmControls, which moves controls that must already exist
    // and removes the layout made for them.
    box->LayoutAndShow();
    PlaceConfirmControls(*box, places, size);
    for (const int id : {CDlgMsgBox::kOkButton, CDlgMsgBox::kCancelButton}) {
        if (auto* button = qobject_cast<QPushButton*>(box->Button(id))) {
            const bool isDefault = (id == CDlgMsgBox::kOkButton ? 1 : 2) == defaultButton;
            // autoDefault is cleared along with default, because in Qt an autoDefault button
            // becomes the default one when it gets the focus.
            button->setAutoDefault(isDefault);
            button->setDefault(isDefault);
        }
    }
    // Inside the view: moved left or up as far as the box needs.
    QPoint at(x, y);
    // With a view 900 wide and a box 300 wide, a press at 700 puts the box at 600. A box larger
    // than the view gets a negative position and starts outside it.
    if (at.x() + box->width() > _view->width())
        at.setX(_view->width() - box->width());
    if (at.y() + box->height() > _view->height())
        at.setY(_view->height() - box->height());
    box->move(_view->mapToGlobal(at));
    box->show();
    box->raise();
    box->activateWindow();
    _box = box;
    // The timeout in Refresh counts from here until an answer of 1 restarts it. The view's entry
    // below is withdrawn by EndPick or the destructor.
    _lastTime = input.GetTickCount();
    _pickRunning = true;
    _view->SetHeldPushButton(this, GetName());
}

bool CMOPushButton::OnButtonDown(int32_t x, int32_t y)
{
    if (!Over(x, y))
        return false;
    // Two different checks: a button with a target channel depends on the station alone, one
    // without it on the page's access check. A nonzero access flag skips both.
    if (_action.accessFree == 0) {
        if (_view == nullptr)
            return false;
        if (_targetChannel != 0) {
            // Only the station the channel names acts, without the page's
            // lock or password; a station without a number never does.
            if (!_facade.IsPickTargetThisApplication(_targetChannel))
                return false;
        } else if (!_view->CheckControlAccess(true)) {
            return false;
        }
    }
    // The press that opens the box does not act, and neither does the OK answer; the user presses
    // the button again after Refresh has armed the pick.
    if (_action.templateNumber >= 1 && !(_pickArmed && _pickRunning)) {
        Confirm(x, y);
        return false;
    }
    const double pressed = 1.0;
    if (_button != nullptr)
        _button->Press(&pressed, 1);
    _pressed = true;
    // Lets the station end this press through ReleaseHeld when no button-up arrives here.
    if (Drawing::Application != nullptr)
        _hold = Drawing::Application->GetHeldControls().Take([this] { ReleaseHeld(); });
    if (_action.templateNumber >= 1 && _view != nullptr) {
        // Restarts the timeout and leaves the pick armed, so further presses within the time act
        // without a new confirmation.
        _lastTime = _view->InputHost().GetTickCount();
        _pickRunning = true;
    }
    return true;
}

bool CMOPushButton::OnButtonUp(int32_t x, int32_t y)
{
    // A button-up without an accepted press is not handled, for example after ReleaseHeld or after
    // a press that opened the confirmation.
    if (!_pressed)
        return false;
    const double released = 0.0;
    const bool over = Over(x, y);
    _pressed = false;
    _hold.Drop();
    // The release is sent even when the pointer has left the button, or the output would stay on;
    // the second argument tells CPushButton whether it was still over it.
    if (_button != nullptr)
        _button->Press(&released, over ? 1 : 0);
    HoldPendingRelease();
    return over;
}

void CMOPushButton::ReleaseHeld()
{
    // Makes repeated calls do nothing, since the destructor, the hold and outside callers can each
    // end the same press.
    if (!_pressed)
        return;
    const double released = 0.0;
    _pressed = false;
    _hold.Drop();
    if (_button != nullptr)
        _button->Press(&released, 0);
    HoldPendingRelease();
}

// Called after Press has sent the release, as it is only then known whether one is left pending.
// Refresh drops this hold when its retry gets through.
void CMOPushButton::HoldPendingRelease()
{
    // The station letting go (a server switch, the exit) tries it once more
    // while the server that took the press is still the one written to.
    if (_button != nullptr && _button->IsReleasePending() && Drawing::Application != nullptr)
        _hold = Drawing::Application->GetHeldControls().Take(
            [this] {
                if (_button != nullptr)
                    _button->RetryRelease();
            },
            Drawing::HeldControls::Kind::Started);
}
