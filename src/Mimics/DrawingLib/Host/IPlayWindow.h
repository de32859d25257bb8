#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <vector>

namespace Drawing {

class Element;
class FloatingFrame;
class IContainer;
class IProjectOrFrame;
class RectangularElement;

// The play window as elements and actions see it. GUI thread only; the
// operations marked "playing" require the shown project to be playing.
class IPlayWindow {
public:
    // Called when the operator confirms an in-place entry.
    using KeyboardInputHandler = void (*)(void* context, const char16_t* confirmedText, IPlayWindow* window);

    // Playing. element is null, a root element (standing for the keyboard-input
    // elements inside it) or an IKeyboardInputElement; ends an edit in
    // progress and opens the in-place editor on it.
    virtual void SetKeyboardInputElement(Element* element, KeyboardInputHandler handler, void* context,
                                         bool showOnScreenKeyboard)
        = 0;
    // Playing.
    virtual Element* GetKeyboardInputElement() = 0;
    virtual IProjectOrFrame* GetProject() = 0;
    // A modal box over the window, captioned with the program's name, with
    // an OK button; the window has the focus again afterwards.
    virtual void ShowError(const StringBuffer& text) = 0;
    virtual void OnLinkedKeyDown(uint32_t virtualKey) = 0;
    // One press (down, then up) of the key into the system's input.
    virtual void SendLinkedKey(uint32_t virtualKey) = 0;
    // Playing; the frame must not be shown yet. offset (0, 0) centres the
    // frame above owner; animationMs 0 opens at once, autoCloseSeconds 0
    // never closes by itself.
    virtual void ShowFloatingFrame(FloatingFrame* frame, RectangularElement* owner, Vector offset, uint32_t animationMs,
                                   uint32_t autoCloseSeconds)
        = 0;
    // Playing; the frame must be shown.
    virtual void CloseFloatingFrame(FloatingFrame* frame) = 0;
    // Playing; bottom first.
    virtual std::vector<FloatingFrame*> GetFloatingFrames() = 0;
    // Playing.
    virtual bool IsFloatingFrameShown(FloatingFrame* frame) = 0;
    // Points in page coordinates; the bounding box grown by margin is
    // redrawn, the whole window when count is 0.
    virtual void InvalidatePolygon(const Vector* points, uint32_t count, float margin) = 0;
    // 0 refused; 1 allowed, no permission needed; 2 allowed by the login
    // state or a running password countdown; 3 allowed after the modal
    // password dialog.
    virtual int32_t CheckUserActionPermission(IContainer* container, Element* element) = 0;
    // The page or frame's elements are about to go (a frame unloaded or
    // closed, its page replaced): one of them that holds the pointer lets
    // go while its bindings still write.
    virtual void OnElementsLeaving(IProjectOrFrame* projectOrFrame) = 0;

protected:
    ~IPlayWindow() = default;
};

} // namespace Drawing
