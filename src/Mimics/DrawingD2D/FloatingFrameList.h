#pragma once

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {
class Animation;
class Element;
class FloatingFrame;
class IDrawingApplication;
class IPlayWindow;
class IProject;
class IRenderer;
class ITimerHandle;
class IZoomable;
class Object;
struct PropertyChange;
} // namespace Drawing

namespace Drawing::Windows {

// The floating frames of one play window while its page plays, bottom
// first: placed next to their owner inside the visible page, optionally
// grown out of the owner, closed after a timeout or by a click elsewhere,
// removed with their owner. They take presses, wheel steps and pans before
// the page and are drawn above it. Points are page coordinates. GUI thread
// only.
class FloatingFrameList {
public:
    FloatingFrameList(IDrawingApplication* host, IPlayWindow* playWindow, IZoomable* zoomable, IProject* project);
    // Removes the frames from the top down.
    ~FloatingFrameList();
    FloatingFrameList(const FloatingFrameList&) = delete;
    FloatingFrameList& operator=(const FloatingFrameList&) = delete;

    // offset (0, 0) centres the frame above its owner; animationMs 0 opens
    // at once; autoCloseSeconds 0 never closes by itself.
    void Show(FloatingFrame* frame, Element* owner, Vector offset, uint32_t animationMs, uint32_t autoCloseSeconds);
    // Removes the frame and redraws where it was.
    void Close(FloatingFrame* frame);
    void Remove(FloatingFrame* frame);
    bool IsShown(FloatingFrame* frame) const;
    std::vector<FloatingFrame*> GetFrames() const;

    // capture is replaced by the element that took the press, or cleared.
    void OnMouseDown(float x, float y, ObjectRef<Element>& capture);
    bool OnMouseWheel(int32_t delta, float x, float y);
    void OnGesture(uint32_t gestureId, uint32_t flags, float x, float y, ObjectRef<Element>& capture);

    void BeforePaint();
    void Draw(IRenderer& renderer);
    void AfterPaint();

    // Where a frame of that size opens next to ownerBounds inside the
    // visible page rectangle.
    static Rect ComputePlacement(Vector frameSize, const Rect& ownerBounds, Vector offset, const Rect& visible);
    // The context a playing page and its frames are drawn with.
    static DrawContext BuildDrawContext(IDrawingApplication* host, IProject* project, IPlayWindow* playWindow);

private:
    struct Info;

    std::vector<std::unique_ptr<Info>>::iterator Find(FloatingFrame* frame);
    std::vector<std::unique_ptr<Info>>::const_iterator Find(FloatingFrame* frame) const;
    Rect PlacementOf(Info& info) const;
    void RestartAutoCloseTimer(Info& info);
    // Moves the frame at index to the top unless the top frame belongs to it.
    void RaiseUnlessTopBelongsTo(std::size_t index);
    static void OnAutoCloseTimer(void* context, bool final);
    static void OnOwnerRemoving(void* context, Element* sender, IPlayWindow* window);
    static void OnInnerPropertyChanged(void* context, Object* sender, const PropertyChange& change);

    IDrawingApplication* _host;
    IPlayWindow* _playWindow;
    IZoomable* _zoomable;
    IProject* _project;
    std::vector<std::unique_ptr<Info>> _floatingFrames;
};

} // namespace Drawing::Windows
