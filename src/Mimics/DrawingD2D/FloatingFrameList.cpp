/*
 * Keeps the floating frames of a playing page in one vector, bottom first, and runs each from
 * opening to removal. Show adds a record, starts the frame playing, places it and may start an
 * opening animation and a close timer. Closing by click, by timer or with the owner meets in
 * Remove, which takes the record out before the frame stops playing. Input walks the list from the
 * top, while drawing goes from the bottom. For a paint, BeforePaint steps the animations, Draw
 * shows the result and AfterPaint asks for another paint while an animation still runs.
 */
#include "Mimics/DrawingD2D/FloatingFrameList.h"

#include "Mimics/DrawingLib/Elements/Animation.h"
#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/SizableRectangularElement.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProject.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/Host/IZoomable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyChange.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <utility>

namespace Drawing::Windows {

namespace {

constexpr uint32_t kMsPerSecond = 1000;
constexpr uint32_t kGesturePan = 4;
constexpr float kBorderWidth = 1.0f;

// Keeps the span inside [min, min + extent]; a span larger than the extent
// ends at its far edge.
float ClampSpan(float position, float size, float min, float extent)
{
    // The near edge is tested first, so a position before min gives min whatever the size. With
    // min 0 and extent 100, a span of 30 at 90 would end at 120 and is moved back to 70.
    if (position < min)
        return min;
    if (position + size > min + extent)
        return min + extent - size;
    return position;
}

bool ContainsAllCorners(const Rect& outer, const Rect& inner)
{
    const auto corners = inner.GetCorners();
    return std::all_of(corners.begin(), corners.end(),
                       [&](const Vector& corner) { return outer.Contains(corner.x, corner.y); });
}

} // namespace

// What the list keeps for one shown frame. Its address is the context of the timer and of both
// event connections, so it is held by unique_ptr: the vector can grow or be reordered without the
// address changing.
struct FloatingFrameList::Info {
    FloatingFrameList* _list = nullptr;
    ObjectRef<FloatingFrame> frame;
    // Null for a frame shown without an owner; OnOwnerRemoving clears it when the owner leaves.
    ObjectRef<Element> owner;
    std::unique_ptr<Animation> animation;
    // 0 means the frame has no auto-close, and RestartAutoCloseTimer then does nothing.
    uint32_t autoCloseMs = 0;
    std::unique_ptr<ITimerHandle> timer;
    // Kept because the placement is computed again when the inner size changes during the opening
    // animation.
    Vector offset;
    // Last, so they end first.
    EventConnection ownerConnection;
    EventConnection innerConnection;
};

FloatingFrameList::FloatingFrameList(IDrawingApplication* host, IPlayWindow* playWindow, IZoomable* zoomable,
                                     IProject* project)
    : _host(host)
    , _playWindow(playWindow)
    , _zoomable(zoomable)
    , _project(project)
{}

FloatingFrameList::~FloatingFrameList()
{
    // The back is read afresh on each pass, since removing one frame may close others as well.
    // Remove requires a playing project, so the list has to be destroyed before playing ends.
    while (!_floatingFrames.empty()) {
        const ObjectRef<FloatingFrame> frame = _floatingFrames.back()->frame;
        Remove(frame.Get());
    }
}

// Matches by identity. Show refuses a frame that is already listed, so at most one record fits.
std::vector<std::unique_ptr<FloatingFrameList::Info>>::iterator FloatingFrameList::Find(FloatingFrame* frame)
{
    return std::find_if(_floatingFrames.begin(), _floatingFrames.end(),
                        [frame](const std::unique_ptr<Info>& info) { return info->frame.Get() == frame; });
}

std::vector<std::unique_ptr<FloatingFrameList::Info>>::const_iterator
FloatingFrameList::Find(FloatingFrame* frame) const
{
    return std::find_if(_floatingFrames.begin(), _floatingFrames.end(),
                        [frame](const std::unique_ptr<Info>& info) { return info->frame.Get() == frame; });
}

void FloatingFrameList::Show(FloatingFrame* ff, Element* owner, Vector offset, uint32_t animationMs,
                             uint32_t autoCloseSeconds)
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    DRAWING_CHECK_OR_RETURN(!IsShown(ff));
    auto record = std::make_unique<Info>();
    Info& info = *record;
    info._list = this;
    info.frame.Reset(ff);
    info.owner.Reset(owner);
    info.offset = offset;
    // The record is listed before any handler is connected or the frame starts playing, because
    // Remove and the callbacks look it up in the list. The reference info stays valid, as only the
    // unique_ptr moves.
    _floatingFrames.push_back(std::move(record));
    if (owner != nullptr)
        info.ownerConnection = ConnectEventHandler<Element::RemovingFromPlayWindowEvent>(
            static_cast<Element*>(owner), &FloatingFrameList::OnOwnerRemoving, &info);

    // Value 0 applies just while the frame starts playing; 1 is set again before the frame is told
    // of its window.
    _host->SetChannelCollectionPause(0);
    ff->StartPlaying();
    _host->SetChannelCollectionPause(1);
    // The frame joins the window only after it has started playing; Remove undoes the two steps in
    // the opposite order.
    ff->OnAddedToPlayWindow(_playWindow);
    if (RootElement* inner = ff->GetInnerRootElement())
        info.innerConnection = ConnectEventHandler<PropertyChangedEvent>(
            static_cast<Object*>(inner), &FloatingFrameList::OnInnerPropertyChanged, &info);

    const Rect ownerBounds = owner != nullptr ? FloatingFrame::GetElementBounds(owner) : Rect();
    const Rect target = PlacementOf(info);
    // Without an inner root element there is nothing to grow, so the frame takes its final bounds
    // at once even if an animation time was given.
    if (ff->GetInnerRootElement() != nullptr && animationMs != 0) {
        // The first paint must already show the starting bounds. Without an owner the animation
        // starts from a default Rect.
        ff->SetBounds(ownerBounds, true);
        info.animation = Animation::Create(ownerBounds, target, static_cast<int32_t>(animationMs), ff);
        info.animation->Start(_host->GetTickCountMs());
    } else {
        ff->SetBounds(target, true);
    }
    if (autoCloseSeconds != 0) {
        // 5 seconds are kept as 5000 ms, the value each restart of the timer uses again.
        info.autoCloseMs = autoCloseSeconds * kMsPerSecond;
        info.timer
            = _host->GetScheduler()->CreateTimer(&FloatingFrameList::OnAutoCloseTimer, &info, info.autoCloseMs, false);
    }
    ff->Invalidate();
}

// Reads the frame size, the owner bounds and the visible page anew on each call, so a later call
// follows changes made since Show.
Rect FloatingFrameList::PlacementOf(Info& info) const
{
    FloatingFrame* ff = info.frame.Get();
    const Rect ownerBounds = info.owner ? FloatingFrame::GetElementBounds(info.owner.Get()) : Rect();
    return ComputePlacement(ff->GetShownSize(), ownerBounds, info.offset, _zoomable->GetVisiblePageRect());
}

Rect FloatingFrameList::ComputePlacement(Vector frameSize, const Rect& ownerBounds, Vector offset, const Rect& visible)
{
    const float w = frameSize.x;
    const float h = frameSize.y;
    const Vector ownerCenter = ownerBounds.GetCenter();
    const float ownerRight = ownerBounds.x + ownerBounds.width;
    const float ownerBottom = ownerBounds.y + ownerBounds.height;
    // Default place, centred on the owner and resting on its top edge. Owner {100, 100, 50, 20}
    // and an 80 x 40 frame give x = 125 - 40 = 85 and y = 100 - 40 = 60.
    Rect frame{ownerCenter.x - w / 2.0f, ownerBounds.y - h, w, h};
    bool clampX = true;
    bool clampY = true;
    if (offset.x != 0.0f || offset.y != 0.0f) {
        // An offset is measured from the owner's centre to the frame's centre, not between their
        // corners.
        frame.x = ownerCenter.x + offset.x - w / 2.0f;
        frame.y = ownerCenter.y + offset.y - h / 2.0f;
        // A frame that covers the whole owner has no side to switch to, so it skips the tests
        // below and is clamped on both axes.
        if (!ContainsAllCorners(frame, ownerBounds)) {
            const float frameRight = frame.x + w;
            const float frameBottom = frame.y + h;
            // The frame ends above the owner's bottom and counts as lying above it. If it starts
            // before the visible top it moves below the owner: with owner top 20 and height 20,
            // frame height 40 and offset y -50, y is 30 - 50 - 20 = -40, and for a visible top of
            // 0 it becomes 40.
            if (ownerBottom > frameBottom) {
                if (frame.y < visible.y)
                    frame.y = ownerBottom;
                clampY = false;
            } else if (frame.y > ownerBounds.y) {
                // The mirrored case: a frame that would pass the visible bottom moves above the
                // owner.
                if (frameBottom > visible.y + visible.height)
                    frame.y = ownerBounds.y - h;
                clampY = false;
            } else if (ownerRight > frameRight) {
                // The sideways tests are reached only when the frame spans the owner's full
                // height, so a frame lying diagonally to its owner is treated as above or below
                // it.
                if (frame.x < visible.x)
                    frame.x = ownerRight;
                clampX = false;
            } else if (frame.x > ownerBounds.x) {
                if (frameRight > visible.x + visible.width)
                    frame.x = ownerBounds.x - w;
                clampX = false;
            } else {
                // No edge of the owner sticks out here, so the frame keeps exactly the place the
                // offset gives.
                clampX = false;
                clampY = false;
            }
        }
    }
    // An axis on which the frame was set beside its owner is left alone, because clamping it could
    // push the frame back over the owner. The other axis is still kept inside the visible page.
    if (clampX)
        frame.x = ClampSpan(frame.x, w, visible.x, visible.width);
    if (clampY)
        frame.y = ClampSpan(frame.y, h, visible.y, visible.height);
    return frame;
}

void FloatingFrameList::Close(FloatingFrame* frame)
{
    // Remove drops the list's reference, which may be the last one, and the frame is still needed
    // for Invalidate.
    const ObjectRef<FloatingFrame> held(frame);
    Remove(frame);
    frame->Invalidate();
}

void FloatingFrameList::Remove(FloatingFrame* frame)
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    auto it = Find(frame);
    DRAWING_CHECK_OR_RETURN(it != _floatingFrames.end());
    const ObjectRef<FloatingFrame> held(frame);
    // A press held inside ends while the frame still plays; its end may
    // close frames, so the frame is looked up again.
    _playWindow->OnElementsLeaving(frame);
    it = Find(frame);
    if (it == _floatingFrames.end())
        return;
    _zoomable->InvalidatePageRect(nullptr);
    // Erasing destroys the record with its connections, timer and animation. It comes before the
    // calls into the frame, so that code run by them finds the frame no longer shown and cannot
    // remove it twice.
    _floatingFrames.erase(it);
    frame->OnRemovingFromPlayWindow(_playWindow);
    frame->StopPlaying();
    frame->ReloadFromPath(StringBuffer());
}

bool FloatingFrameList::IsShown(FloatingFrame* frame) const
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying(), false);
    return Find(frame) != _floatingFrames.end();
}

// The pointers carry no reference of their own, so a caller that keeps them across a possible
// close must hold the frames itself.
std::vector<FloatingFrame*> FloatingFrameList::GetFrames() const
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying(), {});
    std::vector<FloatingFrame*> frames;
    frames.reserve(_floatingFrames.size());
    for (const std::unique_ptr<Info>& info : _floatingFrames)
        frames.push_back(info->frame.Get());
    return frames;
}

void FloatingFrameList::RestartAutoCloseTimer(Info& info)
{
    if (info.autoCloseMs == 0)
        return;
    // The old handle goes first, so a record holds at most one timer and the full time counts from
    // now.
    info.timer.reset();
    info.timer
        = _host->GetScheduler()->CreateTimer(&FloatingFrameList::OnAutoCloseTimer, &info, info.autoCloseMs, false);
}

void FloatingFrameList::OnMouseDown(float x, float y, ObjectRef<Element>& capture)
{
    capture.Reset();
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    // Closing frames changes the list: walk by index from the top.
    for (std::size_t i = _floatingFrames.size(); i-- > 0;) {
        // Closing one frame may take several records out, which can leave the index past the new
        // end.
        if (i >= _floatingFrames.size())
            continue;
        FloatingFrame* ff = _floatingFrames[i]->frame.Get();
        // Frames above the one that is hit close if they ask for it; frames below it are not
        // visited. With A, B, C bottom to top and a press only in A, C and B may close before A
        // gets the press.
        if (!ff->GetRect().Contains(x, y)) {
            if (ff->GetCloseOnDeselect())
                Close(ff);
            continue;
        }
        // Keeps ff usable for the lookup after the press, even if its record is gone by then.
        const ObjectRef<FloatingFrame> held(ff);
        RaiseUnlessTopBelongsTo(i);
        Element* captured = nullptr;
        ff->OnMouseDown(_playWindow, true, x, y, captured);
        capture.Reset(captured);
        // The press may have closed the frame (an action of its own, or its
        // auto-close while a password was asked): its record went with it.
        if (auto it = Find(ff); it != _floatingFrames.end())
            RestartAutoCloseTimer(**it);
        return;
    }
}

bool FloatingFrameList::OnMouseWheel(int32_t delta, float x, float y)
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying(), false);
    bool handled = false;
    // A copy: a handler may close frames.
    std::vector<ObjectRef<FloatingFrame>> frames;
    frames.reserve(_floatingFrames.size());
    for (auto it = _floatingFrames.rbegin(); it != _floatingFrames.rend(); ++it)
        frames.push_back((*it)->frame);
    // Unlike a press, a wheel step is offered to each frame under the point, top first, and does
    // not stop at the first one that takes it. Only a frame that took the step gets its close
    // timer restarted.
    for (const ObjectRef<FloatingFrame>& ff : frames) {
        if (!ff->GetRect().Contains(x, y))
            continue;
        if (!ff->OnMouseWheel(_playWindow, true, x, y, delta))
            continue;
        handled = true;
        auto it = Find(ff.Get());
        if (it != _floatingFrames.end())
            RestartAutoCloseTimer(**it);
    }
    return handled;
}

void FloatingFrameList::OnGesture(uint32_t gestureId, uint32_t flags, float x, float y, ObjectRef<Element>& capture)
{
    capture.Reset();
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    for (std::size_t i = _floatingFrames.size(); i-- > 0;) {
        FloatingFrame* ff = _floatingFrames[i]->frame.Get();
        if (!ff->GetRect().Contains(x, y))
            continue;
        const ObjectRef<FloatingFrame> held(ff);
        RaiseUnlessTopBelongsTo(i);
        // Any other gesture still raises the frame and ends the search, but leaves capture
        // cleared.
        if (gestureId == kGesturePan) {
            Element* captured = nullptr;
            ff->OnGesture(_playWindow, true, flags, x, y, captured);
            capture.Reset(captured);
        }
        return;
    }
}

void FloatingFrameList::RaiseUnlessTopBelongsTo(std::size_t index)
{
    if (index + 1 == _floatingFrames.size())
        return;
    FloatingFrame* ff = _floatingFrames[index]->frame.Get();
    Info& top = *_floatingFrames.back();
    // A top frame without an owner keeps its place as well. Only the topmost record is checked, so
    // frames further down do not prevent the raise.
    if (!top.owner || top.owner->TryGetProjectOrFrame() == static_cast<IProjectOrFrame*>(ff))
        return;
    // Moving the pointer keeps the record's address, which its timer and connections hold. Raising
    // index 0 of A, B, C gives B, C, A, so the index no longer names the frame afterwards.
    std::unique_ptr<Info> moved = std::move(_floatingFrames[index]);
    _floatingFrames.erase(_floatingFrames.begin() + static_cast<std::ptrdiff_t>(index));
    _floatingFrames.push_back(std::move(moved));
    _zoomable->InvalidatePageRect(nullptr);
}

DrawContext FloatingFrameList::BuildDrawContext(IDrawingApplication* host, IProject* project, IPlayWindow* playWindow)
{
    const int32_t flash = host->GetFlashState();
    DrawContext context;
    // A set bit means the phase is off: state 1 leaves flashPhaseOn true and makes
    // fastFlashPhaseOn false.
    context.flashPhaseOn = (flash & 2) == 0;
    context.fastFlashPhaseOn = (flash & 1) == 0;
    context.colorTable = project->GetColorTable();
    context.projectOrFrame = project;
    context.window = playWindow;
    return context;
}

void FloatingFrameList::BeforePaint()
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    // One clock reading serves all animations, so frames opening together advance to the same
    // moment.
    const uint64_t now = _host->GetTickCountMs();
    for (const std::unique_ptr<Info>& info : _floatingFrames)
        if (info->animation && info->animation->GetState() == Animation::State::Running)
            info->animation->Update(now);
}

void FloatingFrameList::Draw(IRenderer& renderer)
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    const DrawContext context = BuildDrawContext(_host, _project, _playWindow);
    const int32_t theme = _host->GetSelectedTheme();
    const ColorTable* table = context.colorTable;
    Element* keyboardTarget = _playWindow->GetKeyboardInputElement();
    for (const std::unique_ptr<Info>& info : _floatingFrames) {
        FloatingFrame* ff = info->frame.Get();
        // Each frame multiplies its own transform onto the page's, so the page's is put back
        // before the next frame is drawn.
        const Matrix saved = renderer.GetTransform();
        renderer.MultiplyTransform(ff->GetTransform());
        const Rect rect = ff->GetRect();
        // Without a colour table the frame is still drawn, but gets neither background nor border.
        if (table != nullptr)
            renderer.FillRectangle(table->GetArgb(Color::FloatingFrameBackground, theme), LightingStyle::None, 0,
                                   FillPattern::Solid, 0, rect, 0.0f);
        ff->Draw(renderer, context);
        if (ff->GetUserActionsLocked())
            ff->DrawLockOverlay(renderer, context);
        // Marks the frame that holds the keyboard input element. The border comes after the
        // content and the lock overlay so that they do not cover it.
        if (keyboardTarget != nullptr && table != nullptr
            && keyboardTarget->TryGetProjectOrFrame() == static_cast<IProjectOrFrame*>(ff))
            renderer.DrawRectangle(table->GetArgb(Color::FloatingFrameBorder, theme), LineStyle::Flat, kBorderWidth,
                                   rect, 0.0f);
        renderer.SetTransform(saved);
    }
}

void FloatingFrameList::AfterPaint()
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    // The frames are collected with references first, so the list is not being walked while
    // Invalidate runs.
    std::vector<ObjectRef<FloatingFrame>> animating;
    for (const std::unique_ptr<Info>& info : _floatingFrames)
        if (info->animation && info->animation->GetState() == Animation::State::Running)
            animating.push_back(info->frame);
    for (const ObjectRef<FloatingFrame>& ff : animating)
        ff->Invalidate();
}

void FloatingFrameList::OnAutoCloseTimer(void* context, bool)
{
    auto* ffInfo = static_cast<Info*>(context);
    FloatingFrameList* list = ffInfo->_list;
    const auto it = std::find_if(list->_floatingFrames.begin(), list->_floatingFrames.end(),
                                 [ffInfo](const std::unique_ptr<Info>& info) { return info.get() == ffInfo; });
    DRAWING_CHECK_OR_RETURN(it != ffInfo->_list->_floatingFrames.end());
    // The timer has fired, so its handle is dropped before the frame closes. Close destroys the
    // record, and ffInfo must not be used after it.
    ffInfo->timer.reset();
    list->Close(ffInfo->frame.Get());
}

void FloatingFrameList::OnOwnerRemoving(void* context, Element*, IPlayWindow* window)
{
    auto* info = static_cast<Info*>(context);
    FloatingFrameList* list = info->_list;
    // The owner may leave some other window, which does not concern this list.
    if (window != list->_playWindow)
        return;
    // The connection and the owner reference are given up first, so the removal below no longer
    // depends on the owner.
    info->ownerConnection.Reset();
    info->owner.Reset();
    // A copy, because Remove destroys the record that info points to.
    const ObjectRef<FloatingFrame> frame = info->frame;
    list->Remove(frame.Get());
}

void FloatingFrameList::OnInnerPropertyChanged(void* context, Object*, const PropertyChange& change)
{
    auto* info = static_cast<Info*>(context);
    if (change.pd != &SizableRectangularElement::WidthPD && change.pd != &SizableRectangularElement::HeightPD)
        return;
    // Only a running animation is given a new target; a frame at rest keeps its bounds when its
    // inner size changes.
    if (!info->animation || info->animation->GetState() != Animation::State::Running)
        return;
    const Rect ownerBounds = info->owner ? FloatingFrame::GetElementBounds(info->owner.Get()) : Rect();
    info->animation->SetValues(ownerBounds, info->_list->PlacementOf(*info));
}

} // namespace Drawing::Windows
