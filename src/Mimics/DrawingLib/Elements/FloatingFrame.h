#pragma once

#include "Mimics/DrawingLib/Elements/Frame.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"

namespace Drawing {

// A frame that pops up over the page in a play window, in no container: its
// X and Y are page coordinates of that window. Its Path loads only once
// LoadContent enabled loading, so its properties can be set first. The play
// window keeps, places and closes it; it redraws through that window
// directly and follows its inner page's size while playing. Shown in at
// most one play window at a time. GUI thread only.
class FloatingFrame : public Frame {
public:
    static const TypeDescriptor StaticType; // "FloatingFrame"
    static PathPropertyDescriptor PathPD;

    static Object* Create();

    FloatingFrame();

    const TypeDescriptor* GetType() const override;

    const StringBuffer& GetFloatingPath() const noexcept { return _floatingPath; }
    // Reloads at once only when loading is enabled.
    void SetPath(const StringBuffer& path);
    // Enables loading for good and loads Path unless it is loaded already.
    void LoadContent();
    bool GetCloseOnDeselect() const noexcept { return _closeOnDeselect; }
    void SetCloseOnDeselect(bool closeOnDeselect) noexcept { _closeOnDeselect = closeOnDeselect; }
    bool GetMovable() const noexcept { return _movable; }
    void SetMovable(bool movable) noexcept { _movable = movable; }

    // The page bounding box of the element's rectangle: where a pop-up
    // opened by it is placed.
    static Rect GetElementBounds(Element* element);
    // The size a play window shows the frame at: its inner page's once one
    // is loaded (the frame itself takes it only when shown), its own before.
    Vector GetShownSize() const;

    void Invalidate() override;
    void InvalidatePolygon(const Vector* points, uint32_t count, float margin, IPlayWindow* window) override;
    using Element::InvalidatePolygon;
    void OnMouseMove(IPlayWindow* window, bool playMode, float x, float y) override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    void OnCaptureLost(IPlayWindow* window) override;
    void StartPlaying() override;
    void StopPlaying() override;

protected:
    // A reloaded inner page is followed too.
    void OnInnerRootReplaced() override;

private:
    static void OnInnerPropertyChanged(void* context, Object* sender, const PropertyChange& change);

    bool _movable;
    bool _dragging;
    Vector _dragOffset;
    StringBuffer _floatingPath;
    bool _loadingEnabled;
    bool _closeOnDeselect;
    EventConnection _innerSizeConnection;
};

} // namespace Drawing
