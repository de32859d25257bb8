#pragma once

#include "Mimics/DrawingD2D/ZoomableWindow.h"
#include "Mimics/DrawingLib/Elements/ElementTreePainter.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "platform/IMessageBox.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QGestureEvent;
class QKeyEvent;

namespace Drawing {
class Element;
class IEditorZentavialApplication;
class IProject;
} // namespace Drawing

namespace Drawing::Windows {

class FloatingFrameList;
class KeyboardInput;

// The play window of a page: shows one project, routes mouse, wheel, pan
// and keys to its elements while it plays (keyboard input first, then the
// floating frames from the top, then the page, the element drawn on top
// winning), owns the floating frames and the keyboard input while it plays
// and paints the page with them on top. Counted: every event holds a
// reference, so a handler may close the page. The page view supplies the
// permission check. GUI thread only.
class PlayArea : public ZoomableWindow, public IPlayWindow, protected ElementTreePainter {
public:
    static constexpr uint32_t kGestureZoom = 3;
    static constexpr uint32_t kGesturePan = 4;
    static constexpr uint32_t kGestureFlagBegin = 1;
    static constexpr uint32_t kGestureFlagEnd = 4;
    static constexpr int32_t kLeftButton = 1;
    static constexpr int32_t kRightButton = 2;
    // How many unresolved names the report lists.
    static constexpr std::size_t kMaxListedUnresolvedNames = 5;

    // The project is referenced and shown this window. messageBox null: the
    // desktop's.
    PlayArea(QWidget* parent, const PixelRect& rect, IEditorZentavialApplication* host, IProject* project,
             Clock clock = {}, std::unique_ptr<platform::IMessageBox> messageBox = {});
    ~PlayArea() override;

    void AddRef();
    // At 0 the window deletes itself.
    void Release();

    std::pair<bool, intptr_t> WindowProc(QEvent* event) override;
    void OnBeforePaint() override;
    void OnPaint() override;
    void OnAfterPaint() override;

    void SetKeyboardInputElement(Element* element, KeyboardInputHandler handler, void* context,
                                 bool showOnScreenKeyboard) override;
    Element* GetKeyboardInputElement() override;
    IProjectOrFrame* GetProject() override;
    void ShowError(const StringBuffer& text) override;
    void OnLinkedKeyDown(uint32_t virtualKey) override;
    void SendLinkedKey(uint32_t virtualKey) override;
    void ShowFloatingFrame(FloatingFrame* frame, RectangularElement* owner, Vector offset, uint32_t animationMs,
                           uint32_t autoCloseSeconds) override;
    void CloseFloatingFrame(FloatingFrame* frame) override;
    std::vector<FloatingFrame*> GetFloatingFrames() override;
    bool IsFloatingFrameShown(FloatingFrame* frame) override;
    void InvalidatePolygon(const Vector* points, uint32_t count, float margin) override;
    void OnElementsLeaving(IProjectOrFrame* projectOrFrame) override;

    // A screenshot's path for that page file, folder and UTC time.
    static std::u16string BuildScreenshotPath(const StringBuffer& pageFile, const StringBuffer& folder,
                                              int64_t utcSeconds);

    // Input routing with points in client pixels.
    bool OnMouseDown(int32_t button, int32_t modifiers, int32_t x, int32_t y);
    bool OnMouseUp(int32_t button, int32_t modifiers, int32_t x, int32_t y);
    void OnMouseMove(int32_t buttons, int32_t x, int32_t y);
    bool OnMouseWheel(int32_t delta, int32_t x, int32_t y);
    bool OnGesture(uint32_t gestureId, uint32_t flags, int32_t x, int32_t y);
    bool OnKeyDown(int32_t virtualKey, int32_t modifiers);
    bool OnKeyUp(int32_t virtualKey, int32_t modifiers);
    bool OnChar(int32_t character);
    // No release will reach the element that holds the pointer or a touch
    // (another window or a message box took the mouse, the page or the login
    // went, the station let go of everything held): it is told, so that it
    // lets go of what the press holds. The on-screen keyboard's held button
    // too.
    void OnCaptureLost();

protected:
    bool DrawsInvisibleElements() override { return false; }
    DrawContext BuildDrawContext(Element* element) override;
    bool ClipsContainerChildren() override { return true; }
    void OnBeforeDrawElement(Element*) override {}
    void OnAfterDrawElement(Element*) override {}

private:
    static void OnPlayStartedEvent(void* context, IProject* sender);
    static void OnPlayStoppingEvent(void* context, IProject* sender);
    static void OnSelectedThemeChanged(void* context, int32_t theme);

    void OnPlayStarted();
    void OnTimeBaseChanged();
    void OnPlayStopping();
    bool RouteToPage(Vector windowPoint);
    bool StillInPage(Element* element) const;
    Vector ToLocal(Element* element, Vector windowPoint);
    std::pair<bool, intptr_t> RouteEvent(QEvent* event);
    std::pair<bool, intptr_t> RouteKeyEvent(QKeyEvent& event, std::pair<bool, intptr_t> base);
    std::pair<bool, intptr_t> RouteGesture(QGestureEvent& event, std::pair<bool, intptr_t> base);
    void DrawUnresolvedReport();
    // A press taken by an element or the on-screen keyboard is listed with
    // the station's held controls until its release or its loss.
    void ListHold();

    int32_t _refCount = 1;
    IEditorZentavialApplication* _host;
    IProject* _project;
    ObjectRef<Element> _capturedElement;
    ObjectRef<Element> _gestureElement;
    // An error was shown while a press was routed: its release went to the box.
    bool _pressInterrupted = false;
    HeldControls::Hold _hold;
    std::unique_ptr<KeyboardInput> _keyboardInput;
    std::unique_ptr<FloatingFrameList> _floatingFrames;
    Font _textFormat;
    std::unique_ptr<platform::IMessageBox> _messageBox;
    int32_t _eventDepth = 0;
};

} // namespace Drawing::Windows
