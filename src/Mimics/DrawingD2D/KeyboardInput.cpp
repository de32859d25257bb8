/*
 * Runs text entry for one play window around a target element, its editor and a floating on-screen
 * keyboard. Start commits and closes a running edit, picks the editor kind from the target's first
 * text-entered action and calls Open. Keys and characters then go to the editor or, with none
 * open, to the target itself; presses go to the keyboard frame first, then the editor. Commit and
 * Escape drop the editor but keep the target, while Close drops both. Each paint goes through
 * BeforePaint, Draw and AfterPaint in that order, which moves the keyboard's animation on and
 * finally removes a closed keyboard.
 */
#include "Mimics/DrawingD2D/KeyboardInput.h"

#include "Mimics/DrawingD2D/TextEditor.h"
#include "Mimics/DrawingD2D/TextEditorDateTime.h"
#include "Mimics/DrawingD2D/TextEditorGeo.h"
#include "Mimics/DrawingLib/Elements/Animation.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/ChannelListInputBox.h"
#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/IKeyboardInputElement.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/IZoomable.h"
#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "platform/FatalErrorReporter.h"
#include "platform/FatalErrorServices.h"

#include <string>
#include <string_view>

namespace Drawing::Windows {

namespace VK = VirtualKeys;

namespace {

constexpr int32_t kKeyboardAnimationMs = 120;
// The DateTimeFormat numbers 5 to 8 serve directly as input types, so geographic types must stay
// below 5.
constexpr int32_t kFirstDateTimeInputType = 5;
constexpr int32_t kLastDateTimeInputType = 8;

// A property's value read as a number, through its enumeration names when
// it has them; fallback without the property.
int32_t ReadNumber(Object* object, ValuePropertyDescriptor* pd, int32_t fallback)
{
    if (pd == nullptr)
        return fallback;
    // Going through text lets enumerations and plain numbers share one path; a matching name wins,
    // other text is parsed as a number.
    StringBuffer text;
    pd->GetValueAsText(object, text);
    if (const EnumNameValuePair* pairs = pd->GetEnumNameValuePairs()) {
        for (; pairs->name != nullptr; ++pairs) {
            if (text.View() == pairs->name)
                return static_cast<int32_t>(pairs->value);
        }
    }
    int32_t value = fallback;
    const auto [begin, end] = text.GetRange();
    // Returning fallback itself keeps the result independent of what a failed parse leaves in
    // value.
    if (!Int32PDTraits::Parse(begin, end, value))
        return fallback;
    return value;
}

int32_t ReadNumber(Object* object, std::u16string_view name, int32_t fallback)
{
    // The cast turns both a missing property and one of another kind into null, so both give the
    // fallback.
    PropertyDescriptor* found = object->FindPropertyDescriptor(name.data(), name.data() + name.size());
    return ReadNumber(object, dynamic_cast<ValuePropertyDescriptor*>(found), fallback);
}

} // namespace

// Two members tell the state: without _target nothing is being entered, _target alone receives raw
// keys, and _target with _editor is an edit.
struct KeyboardInput::State {
    IDrawingApplication* host;
    IPlayWindow* playWindow;
    IZoomable* zoomable;
    IProjectOrFrame* _project;
    platform::IClipboard* clipboard = GetFatalErrorReporterConfig().clipboard;
    // Stays set after Commit and Escape, so that later keys still reach the element and tabbing
    // goes on from it.
    ObjectRef<Element> _target;
    IPlayWindow::KeyboardInputHandler onTextEntered = nullptr;
    void* context = nullptr;
    std::unique_ptr<TextEditor> _editor;
    ObjectRef<FloatingFrame> keyboardFrame;
    std::unique_ptr<Animation> animation;
    // Tells AfterPaint whether a finished animation was the hiding one.
    bool closing = false;
    // The text-entered handler runs; input it starts replaces this edit.
    bool committing = false;
    EventConnection removingConnection;
    // The on-screen keyboard's element that took the last press.
    ObjectRef<Element> captured;

    bool IsEditing() const { return _editor != nullptr; }

    void InvalidateWindow() { zoomable->InvalidatePageRect(nullptr); }

    // False means a failed check or a refused commit. An element that takes no text still gives
    // true: the old edit is closed and no new one opens.
    bool Start(Element* kie, IPlayWindow::KeyboardInputHandler handler, void* handlerContext, bool showOsk)
    {
        DRAWING_CHECK_OR_RETURN(_project->IsPlaying(), false);
        DRAWING_CHECK_OR_RETURN((kie == nullptr) || (kie->AsRootElement() != nullptr)
                                    || (dynamic_cast<IKeyboardInputElement*>(kie) != nullptr),
                                false);
        if (IsEditing()) {
            // From inside the handler the edit is being committed already;
            // committing again would run the handler again.
            if (!committing && !Commit())
                return false;
            // Commit leaves the target set and the keyboard still shrinking; Close removes both at
            // once before the next input.
            Close();
            InvalidateWindow();
        }
        if (kie == nullptr)
            return true;
        // A root element stands for its whole page: input goes to the first element in tab order.
        if (RootElement* root = kie->AsRootElement()) {
            IProjectOrFrame* rootContext = root->GetProjectOrFrame();
            Element* first = rootContext != nullptr ? FindNextTabElement(rootContext, nullptr) : nullptr;
            auto* input = dynamic_cast<IKeyboardInputElement*>(first);
            // Only a tab index of exactly 0 asks for input at once. If the first element has index
            // 3, nothing is opened.
            if (input == nullptr || GetTabIndex(first) != 0 || !input->CanReceiveKeyboardInput())
                return true;
            kie = first;
        }
        int32_t inputType = 0;
        int32_t decimals = 0;
        if (auto* textBox = dynamic_cast<TextBox*>(kie)) {
            // Only the first action decides the input type; without one the text box is edited as
            // plain text.
            if (UserAction* action = textBox->GetTextEnteredActions().GetItem(0)) {
                // Date and time actions name their format, geographic ones
                // their type and decimal places.
                const int32_t dateTime = ReadNumber(action, u"DateTimeFormat", 0);
                if (dateTime >= kFirstDateTimeInputType && dateTime <= kLastDateTimeInputType) {
                    inputType = dateTime;
                } else {
                    const int32_t geo = ReadNumber(action, u"InputType", 0);
                    // The fallback of -1 fails the test below, so an action without decimal places
                    // stays plain text. InputType 2 with DecimalPlaces 3 gives type 2 and 3
                    // decimals.
                    const int32_t places = ReadNumber(action, u"DecimalPlaces", -1);
                    if (geo >= 1 && geo < kFirstDateTimeInputType && places >= 0) {
                        inputType = geo;
                        decimals = places;
                    }
                }
            }
        } else if (dynamic_cast<ChannelListInputBox*>(kie) == nullptr) {
            return true;
        }
        Open(kie, handler, handlerContext, showOsk, inputType, decimals);
        return true;
    }

    // Does not commit: a direct call during an edit discards its text, which is why Start commits
    // beforehand.
    void Open(Element* element, IPlayWindow::KeyboardInputHandler handler, void* handlerContext, bool showOsk,
              int32_t inputType, int32_t decimals)
    {
        // Must come before the assignments, because Close clears the target, handler and context.
        Close();
        _target = ObjectRef<Element>(element);
        onTextEntered = handler;
        context = handlerContext;
        // Connected before the handler is tested, so that a target without an editor is also let
        // go when it leaves the play window.
        removingConnection
            = ConnectEventHandler<Element::RemovingFromPlayWindowEvent>(element, &State::OnTargetRemoving, this);
        if (handler == nullptr)
            return;
        const Color background = Color::KeyboardInputBackground;
        // Type 0 is plain text and 6, for example, date and time; whatever is left goes to the
        // geographic editor, the one that also needs the decimals.
        if (inputType == 0)
            _editor = std::make_unique<TextEditor>(host, playWindow, zoomable, element, background, clipboard);
        else if (inputType >= kFirstDateTimeInputType && inputType <= kLastDateTimeInputType)
            _editor = std::make_unique<TextEditorDateTime>(host, playWindow, zoomable, element, background, clipboard,
                                                           inputType);
        else
            _editor = std::make_unique<TextEditorGeo>(host, playWindow, zoomable, element, background, clipboard,
                                                      inputType, decimals);
        if (showOsk)
            ShowKeyboardFrame();
    }

    // Leaves the edit running without a keyboard when the page names no frame or its content gives
    // no root.
    void ShowKeyboardFrame()
    {
        RootElement* pageRoot = _project->GetRootElement();
        if (pageRoot == nullptr || pageRoot->GetOnScreenNumpadFramePath().IsEmpty())
            return;
        auto frame = ObjectRef<FloatingFrame>::Adopt(static_cast<FloatingFrame*>(FloatingFrame::Create()));
        frame->SetPath(pageRoot->GetOnScreenNumpadFramePath());
        frame->LoadContent();
        FrameRootElement* inner = frame->GetInnerRootElement();
        if (inner == nullptr)
            return;
        // Stored only now, so that a frame without content never becomes the current keyboard.
        keyboardFrame = frame;
        const Rect b = FloatingFrame::GetElementBounds(_target.Get());
        const float w = inner->GetWidth();
        const float h = inner->GetHeight();
        // Above the target if it fits on the page, otherwise below. With the target at y 100 and
        // 20 high, a keyboard 80 high goes to y 20, and one 150 high to y 120.
        const float y = b.y - h >= 0.0f ? b.y - h : b.y + b.height;
        float x = b.GetCenter().x - w / 2;
        const Rect visible = zoomable->GetVisiblePageRect();
        // Centred on the target, then pushed back into the visible part. With 0 to 800 visible, a
        // centre of 750 and a width of 200, x is 650, the right edge 850, and x becomes 600.
        if (x < visible.x)
            x = visible.x;
        else if (x + w > visible.GetRight())
            x = visible.GetRight() - w;
        // The keyboard starts on the target's own rectangle, where its animation begins, and grows
        // out of it.
        frame->SetBounds(b, true);
        animation = Animation::Create(b, Rect(x, y, w, h), kKeyboardAnimationMs, frame.Get());
        animation->Start(host->GetTickCountMs());
        // An earlier hiding may have left this true; AfterPaint would then remove the new keyboard
        // as soon as it had opened.
        closing = false;
        frame->OnAddedToPlayWindow(playWindow);
        frame->StartPlaying();
        frame->Invalidate();
    }

    // Only starts the shrinking. The frame stays in place and is drawn until AfterPaint sees the
    // animation finished.
    void HideKeyboardFrame()
    {
        if (keyboardFrame == nullptr || _target == nullptr)
            return;
        // Starting from the current rectangle avoids a jump when the keyboard is hidden while
        // still opening.
        animation = Animation::Create(keyboardFrame->GetRect(), FloatingFrame::GetElementBounds(_target.Get()),
                                      kKeyboardAnimationMs, keyboardFrame.Get());
        animation->Start(host->GetTickCountMs());
        closing = true;
    }

    void RemoveKeyboardFrame()
    {
        // The animation works on the frame, so it goes before the frame does.
        animation.reset();
        // A key held as the keyboard goes lets go first.
        if (const ObjectRef<Element> held = std::move(captured); held != nullptr)
            held->OnCaptureLost(playWindow);
        captured = nullptr;
        if (keyboardFrame == nullptr)
            return;
        // The local reference holds the frame through the calls below, while the cleared member
        // makes a nested call find no keyboard to remove.
        const ObjectRef<FloatingFrame> frame = std::move(keyboardFrame);
        keyboardFrame = nullptr;
        frame->Invalidate();
        frame->StopPlaying();
        frame->OnRemovingFromPlayWindow(playWindow);
    }

    // Ends the edit without saving its text and leaves the target set; the repaint wipes the
    // editor from the window.
    void DestroyEditor()
    {
        DRAWING_CHECK_OR_RETURN(_target != nullptr);
        _editor.reset();
        InvalidateWindow();
    }

    // False when the handler throws: the editor then stays open with its text, so the entry can be
    // corrected.
    bool Commit()
    {
        DRAWING_CHECK_OR_RETURN(IsEditing(), false);
        // A copy, because the handler may close the editor while it still uses the text.
        const std::u16string text = _editor->GetText();
        // Together with the editor pointer this marks the edit being committed, for the comparison
        // after the handler.
        const ObjectRef<Element> keep = _target;
        const TextEditor* editor = _editor.get();
        if (onTextEntered != nullptr) {
            // A scope object resets the flag even when the handler throws; otherwise Start would
            // skip the commit of every later edit.
            struct CommittingScope {
                bool& flag;
                explicit CommittingScope(bool& f)
                    : flag(f)
                {
                    flag = true;
                }
                ~CommittingScope() { flag = false; }
            } scope(committing);
            try {
                onTextEntered(context, text.c_str(), playWindow);
            } catch (const Exception& error) {
                playWindow->ShowError(error.GetMessage());
                return false;
            }
        }
        // The handler may have ended this input itself or started another.
        if (_target != keep || _editor.get() != editor)
            return true;
        DestroyEditor();
        HideKeyboardFrame();
        return true;
    }

    // Drops the text of a running edit. It may be called with nothing open, and then just clears
    // the handler and context and repaints.
    void Close()
    {
        if (_target != nullptr) {
            if (IsEditing())
                DestroyEditor();
            RemoveKeyboardFrame();
            // The target goes last: DestroyEditor checks for it and the connection belongs to it.
            removingConnection.Reset();
            _target = nullptr;
        }
        onTextEntered = nullptr;
        context = nullptr;
        InvalidateWindow();
    }

    Button* FrameButton(int32_t key)
    {
        if (keyboardFrame == nullptr)
            return nullptr;
        return FindButtonByLinkedKey(static_cast<IProjectOrFrame*>(keyboardFrame.Get()), static_cast<uint32_t>(key));
    }

    // Needs a target, which RouteKeyDown has checked.
    void TabToNext()
    {
        IProjectOrFrame* rootContext = _target->TryGetProjectOrFrame();
        Element* next = rootContext != nullptr ? FindNextTabElement(rootContext, _target.Get()) : nullptr;
        if (next == nullptr) {
            // Nothing to move to: the edit is only confirmed.
            if (IsEditing())
                Commit();
            return;
        }
        auto* input = dynamic_cast<IKeyboardInputElement*>(next);
        // Start commits the running edit first, so a refused commit keeps the input where it is.
        // The next element is also its own handler's context.
        Start(next, input->GetTextEnteredHandler(), next, input->GetUseDefaultOSK());
    }

    static void OnTargetRemoving(void* self, Element*, IPlayWindow* window)
    {
        auto* state = static_cast<State*>(self);
        // The element may be leaving a different play window, which does not concern this input.
        if (window == state->playWindow)
            state->Close();
    }
};

KeyboardInput::KeyboardInput(IDrawingApplication* host, IPlayWindow* playWindow, IZoomable* zoomable,
                             IProjectOrFrame* project)
    : _state(std::make_unique<State>())
{
    _state->host = host;
    _state->playWindow = playWindow;
    _state->zoomable = zoomable;
    _state->_project = project;
}

// An open edit is dropped, not committed. The play window must still exist, since removing the
// keyboard calls into it.
KeyboardInput::~KeyboardInput()
{
    State& s = *_state;
    s._editor.reset();
    s.RemoveKeyboardFrame();
    // The connection carries a plain pointer to the state, so it must be cut before the state is
    // freed.
    s.removingConnection.Reset();
}

bool KeyboardInput::StartKeyboardInput(Element* element, IPlayWindow::KeyboardInputHandler handler, void* context,
                                       bool showOnScreenKeyboard)
{
    return _state->Start(element, handler, context, showOnScreenKeyboard);
}

void KeyboardInput::Open(Element* element, IPlayWindow::KeyboardInputHandler handler, void* context,
                         bool showOnScreenKeyboard, int32_t inputType, int32_t decimals)
{
    _state->Open(element, handler, context, showOnScreenKeyboard, inputType, decimals);
}

Element* KeyboardInput::GetTarget() const { return _state->_target.Get(); }
bool KeyboardInput::IsOpen() const { return _state->IsEditing(); }
bool KeyboardInput::Commit() { return _state->Commit(); }
void KeyboardInput::Close() { _state->Close(); }
TextEditor* KeyboardInput::GetEditor() const { return _state->_editor.get(); }
FloatingFrame* KeyboardInput::GetKeyboardFrame() const { return _state->keyboardFrame.Get(); }
// Open hands this pointer to the editors it creates later; a running editor is not told.
void KeyboardInput::SetClipboard(platform::IClipboard* clipboard) { _state->clipboard = clipboard; }

bool KeyboardInput::RouteKeyDown(int32_t virtualKey, int32_t modifiers)
{
    State& s = *_state;
    if (!s._project->IsPlaying() || s._target == nullptr)
        return false;
    const bool channelList = dynamic_cast<ChannelListInputBox*>(s._target.Get()) != nullptr;
    // Return moves on from a channel list and Tab from other targets. The opposite key goes the
    // normal way, so Return in a text box commits.
    if ((channelList && virtualKey == VK::kReturn) || (!channelList && virtualKey == VK::kTab)) {
        s.TabToNext();
        return true;
    }
    return OnKeyDown(virtualKey, modifiers);
}

bool KeyboardInput::OnKeyDown(int32_t virtualKey, int32_t modifiers)
{
    State& s = *_state;
    if (s._target == nullptr)
        return false;
    if (!s.IsEditing())
        return s._target->OnKeyDown(s.playWindow, virtualKey, modifiers);
    // Taken even when the commit fails, so the key goes no further.
    if (virtualKey == VK::kReturn) {
        s.Commit();
        return true;
    }
    // Cancels: the handler does not run, and the target stays for later keys.
    if (virtualKey == VK::kEscape) {
        s.DestroyEditor();
        s.HideKeyboardFrame();
        return true;
    }
    // The matching on-screen button is pressed along with the physical key, and the editor still
    // gets the key.
    if (Button* button = s.FrameButton(virtualKey))
        button->PressByKey();
    return s._editor->OnKeyDown(virtualKey, modifiers);
}

bool KeyboardInput::OnKeyUp(int32_t virtualKey, int32_t modifiers)
{
    State& s = *_state;
    if (s._target == nullptr)
        return false;
    if (!s.IsEditing())
        return s._target->OnKeyUp(s.playWindow, virtualKey, modifiers);
    if (Button* button = s.FrameButton(virtualKey))
        button->ReleaseByKey(s.playWindow);
    // The click actions may have ended the edit.
    return s._editor != nullptr && s._editor->OnKeyUp(virtualKey, modifiers);
}

bool KeyboardInput::OnChar(int32_t character)
{
    State& s = *_state;
    if (s._target == nullptr)
        return false;
    if (!s.IsEditing())
        return s._target->OnChar(s.playWindow, character);
    return s._editor->OnChar(character);
}

bool KeyboardInput::OnMouseDown(int32_t button, Vector point, int32_t modifiers)
{
    State& s = *_state;
    // Each press starts with no held element; it is set again below if the keyboard takes this
    // one.
    s.captured = nullptr;
    if (!s.IsEditing())
        return false;
    const Vector page = s.zoomable->WindowToPage(point);
    // Tested before the editor because the keyboard is drawn over it.
    if (s.keyboardFrame != nullptr && FloatingFrame::GetElementBounds(s.keyboardFrame.Get()).Contains(page)) {
        RootElement* inner = s.keyboardFrame->GetInnerRootElement();
        if (inner != nullptr) {
            const Vector local = s.keyboardFrame->GetInnerTransform().Inverted().TransformPoint(page);
            Element* capture = nullptr;
            inner->OnMouseDown(s.playWindow, true, local.x, local.y, capture);
            s.captured = ObjectRef<Element>(capture);
        }
        // The whole keyboard area takes the press, even between buttons, so it does not reach the
        // editor beneath.
        return true;
    }
    bool inside = false;
    // The editor gets the window point as it came, not the page point used for the keyboard.
    s._editor->OnMouseDown(button, point, modifiers, inside);
    return inside;
}

void KeyboardInput::OnMouseMove(int32_t buttons, Vector point)
{
    State& s = *_state;
    // A held element gets the moves even when the pointer has left it, and the editor gets none
    // meanwhile.
    if (s.captured != nullptr) {
        const Vector page = s.zoomable->WindowToPage(point);
        // Worked out anew for each move, because the keyboard may still be moving under the
        // pointer.
        const Vector local = GetTransformToWindow(s.captured.Get()).Inverted().TransformPoint(page);
        s.captured->OnMouseMove(s.playWindow, true, local.x, local.y);
        return;
    }
    if (s._editor != nullptr)
        s._editor->OnMouseMove(buttons, point);
}

void KeyboardInput::OnMouseUp(int32_t, Vector point)
{
    // The on-screen keyboard's button sends its key on release.
    State& s = *_state;
    // Taken out of the state first: the release can end the input, and RemoveKeyboardFrame would
    // otherwise also report a lost capture to this element.
    const ObjectRef<Element> captured = std::move(s.captured);
    s.captured = nullptr;
    if (captured == nullptr)
        return;
    const Vector page = s.zoomable->WindowToPage(point);
    const Vector local = GetTransformToWindow(captured.Get()).Inverted().TransformPoint(page);
    captured->OnMouseUp(s.playWindow, true, local.x, local.y);
}

Element* KeyboardInput::GetHeldElement() const { return _state->captured.Get(); }

void KeyboardInput::OnCaptureLost()
{
    State& s = *_state;
    // Cleared before the call, so that the element is told only once.
    const ObjectRef<Element> captured = std::move(s.captured);
    s.captured = nullptr;
    if (captured != nullptr)
        captured->OnCaptureLost(s.playWindow);
}

// Moves the keyboard to its place for this moment before Draw paints it.
void KeyboardInput::BeforePaint()
{
    State& s = *_state;
    if (s.animation != nullptr && s.animation->GetState() == Animation::State::Running)
        s.animation->Update(s.host->GetTickCountMs());
}

void KeyboardInput::Draw(IRenderer* renderer)
{
    State& s = *_state;
    if (s._target == nullptr)
        return;
    if (s._editor != nullptr)
        s._editor->Draw(renderer);
    // Drawn after the editor so that it lies on top; while closing it is drawn without an editor.
    if (s.keyboardFrame != nullptr) {
        DrawContext context;
        context.colorTable = s.host->GetColorTable();
        s.keyboardFrame->Draw(*renderer, context);
    }
}

void KeyboardInput::AfterPaint()
{
    State& s = *_state;
    if (s.animation == nullptr)
        return;
    if (s.animation->GetState() == Animation::State::Running) {
        // Asking for another paint is what keeps the animation going, as each paint advances it by
        // one step.
        if (s.keyboardFrame != nullptr)
            s.keyboardFrame->Invalidate();
    } else if (s.animation->GetState() == Animation::State::Finished && s.closing) {
        // Opening finishes here too, but with closing false, and the keyboard stays.
        s.RemoveKeyboardFrame();
    }
}

} // namespace Drawing::Windows
