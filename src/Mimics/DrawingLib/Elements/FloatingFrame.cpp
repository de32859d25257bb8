/*
 * Keeps the requested path apart from the one Frame has loaded: setting Path only stores the text
 * until LoadContent turns loading on, and from then on a change goes straight to ReloadFromPath.
 * Redraw requests go directly to a play window, with points from the inner page mapped to the
 * frame first. A press that the inner page leaves uncaptured starts a drag, which the move,
 * release and capture-lost handlers carry on or end. While playing, one event connection copies
 * the inner page's size to the frame, and it is made anew when the inner root is replaced.
 */
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"

#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IZoomable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Drawing {

PathPropertyDescriptor FloatingFrame::PathPD(
    {.name = u"Path",
     .description = u"Path to the \"small drawing\" embedded in this frame. This is displayed here and stored in XML "
                    u"as a path relative to the \"big drawing\".",
     .category = u"COMMON"},
    StringBuffer(), MemberAccessors<PathPDTraits, &FloatingFrame::GetFloatingPath, &FloatingFrame::SetPath>(),
    &GetPageFileFilter);

namespace {
PropertyDescriptor* const kFloatingFramePDs[] = {&FloatingFrame::PathPD};
} // namespace

const TypeDescriptor FloatingFrame::StaticType(u"FloatingFrame", nullptr, &Frame::StaticType, &FloatingFrame::Create,
                                               kFloatingFramePDs);

Object* FloatingFrame::Create() { return CreateObject<FloatingFrame>(); }

FloatingFrame::FloatingFrame()
    : _movable(false)
    , _dragging(false)
    , _loadingEnabled(false)
    , _closeOnDeselect(false)
{}

const TypeDescriptor* FloatingFrame::GetType() const { return &StaticType; }

void FloatingFrame::SetPath(const StringBuffer& path)
{
    if (path == _floatingPath)
        return;
    const PropertyChange change = PropertyChange::ValueChange(&PathPD);
    RaisePropertyChangingEvent(change);
    _floatingPath = path;
    // With loading still off the path is stored and announced all the same, and LoadContent picks
    // up the latest one.
    if (_loadingEnabled)
        ReloadFromPath(_floatingPath);
    RaisePropertyChangedEvent(change);
}

void FloatingFrame::LoadContent()
{
    _loadingEnabled = true;
    // ReloadFromPath returns at once for a path it already holds, so calling this twice does not
    // load the page twice.
    ReloadFromPath(_floatingPath);
}

Rect FloatingFrame::GetElementBounds(Element* element)
{
    auto* rectangular = dynamic_cast<RectangularElement*>(element);
    DRAWING_CHECK_OR_RETURN(rectangular != nullptr, Rect());
    return GetTransformToWindow(element).TransformBounds(rectangular->GetRect());
}

Vector FloatingFrame::GetShownSize() const
{
    if (const FrameRootElement* inner = GetInnerRootElement())
        return {inner->GetWidth(), inner->GetHeight()};
    return {GetWidth(), GetHeight()};
}

void FloatingFrame::Invalidate()
{
    const std::vector<IPlayWindow*> windows = GetPlayWindows();
    if (windows.empty())
        return;
    // More than one window is reported but does not stop the redraw, which goes to the first.
    if (windows.size() != 1)
        DRAWING_ASSERT_TEXT("base::GetPlayWindows().size() == 1");
    const auto corners = GetTransform().TransformCorners(GetRect());
    windows.front()->InvalidatePolygon(corners.data(), 4, 0.0f);
}

void FloatingFrame::InvalidatePolygon(const Vector* points, uint32_t count, float margin, IPlayWindow* window)
{
    // A window named by the caller wins; without one the first play window is used, and with none
    // there is nothing to redraw.
    IPlayWindow* target = window;
    if (target == nullptr) {
        const std::vector<IPlayWindow*> windows = GetPlayWindows();
        if (windows.empty())
            return;
        target = windows.front();
    }
    if (points == nullptr || count == 0) {
        target->InvalidatePolygon(nullptr, 0, 0.0f);
        return;
    }
    if (!HasMappableInnerRoot()) {
        const auto corners = GetTransform().TransformCorners(GetRect());
        target->InvalidatePolygon(corners.data(), 4, 0.0f);
        return;
    }
    const Matrix inner = GetInnerTransform();
    std::vector<Vector> mapped(points, points + count);
    inner.TransformPoints(mapped.data(), count);
    const Vector marginVector = inner.TransformVector({margin, 0.0f});
    target->InvalidatePolygon(mapped.data(), count,
                              std::sqrt(marginVector.x * marginVector.x + marginVector.y * marginVector.y));
}

void FloatingFrame::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    // The inner page is offered the press first. The frame takes it for dragging only when nothing
    // in the page captured it.
    Frame::OnMouseDown(window, playMode, x, y, capturingElementOut);
    if (capturingElementOut != nullptr)
        return;
    // An empty spot of a pop-up never lets the press through to the page.
    if (!GetRect().Contains(x, y) || !playMode)
        return;
    capturingElementOut = this;
    _dragging = true;
    // The grip point inside the frame: a press at (130, 90) on a frame at (100, 80) gives (30,
    // 10), and a move to (150, 100) then puts the frame at (120, 90).
    _dragOffset = {x - GetX(), y - GetY()};
}

void FloatingFrame::OnMouseMove(IPlayWindow* window, bool, float x, float y)
{
    if (!_movable || !_dragging)
        return;
    float newX = x - _dragOffset.x;
    float newY = y - _dragOffset.y;
    if (auto* zoomable = dynamic_cast<IZoomable*>(window)) {
        const Rect visible = zoomable->GetVisiblePageRect();
        // Keeps the right edge in view: with the visible page ending at x = 800 and a frame 200
        // wide, X stops at 600. The next line does the same for the bottom edge.
        newX = newX < 0.0f ? 0.0f : std::min(newX, visible.x + visible.width - GetWidth());
        newY = newY < 0.0f ? 0.0f : std::min(newY, visible.y + visible.height - GetHeight());
    }
    SetPosition(newX, newY, true);
}

void FloatingFrame::OnMouseUp(IPlayWindow*, bool, float, float) { _dragging = false; }

// Ends the drag just as a release does; otherwise later moves would go on shifting the frame.
void FloatingFrame::OnCaptureLost(IPlayWindow*) { _dragging = false; }

void FloatingFrame::OnInnerPropertyChanged(void* context, Object* sender, const PropertyChange& change)
{
    auto* frame = static_cast<FloatingFrame*>(context);
    auto* root = dynamic_cast<RootElement*>(sender);
    if (root == nullptr
        || (change.pd != &SizableRectangularElement::WidthPD && change.pd != &SizableRectangularElement::HeightPD))
        return;
    frame->SetSize(root->GetWidth(), root->GetHeight(), true);
}

void FloatingFrame::StartPlaying()
{
    // The base call comes first because OnInnerRootReplaced connects only when IsPlaying already
    // answers true.
    Frame::StartPlaying();
    OnInnerRootReplaced();
}

void FloatingFrame::OnInnerRootReplaced()
{
    // The old page's connection goes before a new one is made. After an unload the root is null,
    // so the frame is left following nothing.
    _innerSizeConnection.Reset();
    RootElement* root = GetInnerRootElement();
    if (root != nullptr && Element::IsPlaying())
        _innerSizeConnection
            = ConnectEventHandler<PropertyChangedEvent>(root, &FloatingFrame::OnInnerPropertyChanged, this);
}

void FloatingFrame::StopPlaying()
{
    Frame::StopPlaying();
    _innerSizeConnection.Reset();
}

} // namespace Drawing
