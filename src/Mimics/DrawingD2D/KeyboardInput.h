#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"

#include <cstdint>
#include <memory>

namespace platform {
class IClipboard;
} // namespace platform

namespace Drawing {
class Element;
class FloatingFrame;
class IDrawingApplication;
class IProjectOrFrame;
class IRenderer;
class IZoomable;
} // namespace Drawing

namespace Drawing::Windows {

class TextEditor;

// Text entry on a playing page: the keyboard target of one play window, its
// in-place editor and its on-screen keyboard. One exists per play window
// while the page plays. Points are window coordinates (DIPs of the client
// area); modifiers are the kModifier flags. GUI thread only.
class KeyboardInput {
public:
    KeyboardInput(IDrawingApplication* host, IPlayWindow* playWindow, IZoomable* zoomable, IProjectOrFrame* project);
    ~KeyboardInput();
    KeyboardInput(const KeyboardInput&) = delete;
    KeyboardInput& operator=(const KeyboardInput&) = delete;

    // The play window's SetKeyboardInputElement: commits a running edit
    // first; false when that commit failed.
    bool StartKeyboardInput(Element* element, IPlayWindow::KeyboardInputHandler handler, void* context,
                            bool showOnScreenKeyboard);
    Element* GetTarget() const;
    // An editor is open.
    bool IsOpen() const;
    bool Commit();
    void Close();

    // The play window's key routing once its own keys are taken: false
    // without a target; tab traversal; otherwise OnKeyDown.
    bool RouteKeyDown(int32_t virtualKey, int32_t modifiers);
    bool OnKeyDown(int32_t virtualKey, int32_t modifiers);
    bool OnKeyUp(int32_t virtualKey, int32_t modifiers);
    bool OnChar(int32_t character);

    // Only while an editor is open. True when the on-screen keyboard or the
    // editor took the press.
    bool OnMouseDown(int32_t button, Vector point, int32_t modifiers);
    void OnMouseMove(int32_t buttons, Vector point);
    void OnMouseUp(int32_t button, Vector point);
    // The on-screen keyboard's element that holds the pointer; null when none.
    Element* GetHeldElement() const;
    bool HoldsPointer() const { return GetHeldElement() != nullptr; }
    // No release will come: the held element lets go.
    void OnCaptureLost();

    // Paint cycle: animation step, drawing under the page transform, after-paint.
    void BeforePaint();
    void Draw(IRenderer* renderer);
    void AfterPaint();

    // Makes element the target and, with a handler, opens the editor of
    // inputType (0 plain text, 1 to 4 geographic, 5 to 8 date and time)
    // and, when asked and the page names one, the on-screen keyboard.
    void Open(Element* element, IPlayWindow::KeyboardInputHandler handler, void* context, bool showOnScreenKeyboard,
              int32_t inputType, int32_t decimals);
    // Null while no editor is open.
    TextEditor* GetEditor() const;
    // The on-screen keyboard while it is shown or closing; null otherwise.
    FloatingFrame* GetKeyboardFrame() const;
    // The clipboard of cut, copy and paste; the fatal-error reporter's one
    // until set. Null: the clipboard keys do nothing.
    void SetClipboard(platform::IClipboard* clipboard);

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace Drawing::Windows
