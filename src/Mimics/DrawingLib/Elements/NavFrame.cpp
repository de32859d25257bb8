/*
 * Shows one page at a time in a child frame and moves to others by history, by list order, by
 * index or by a swipe. The Navigate methods that find a target end in ShowAddress, which reloads
 * the current page and derives the list index from its path again. A swipe takes another path:
 * OnGesture loads the neighbours into two side frames, moves all three with the pointer and, on
 * release, swaps frame references and starts two animations, which OnAnimationTick advances and
 * finally clears away. The index reached is stored when playing stops and picked up when the same
 * page plays again.
 */
#include "Mimics/DrawingLib/Elements/NavFrame.h"

#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace Drawing {

namespace {

// The address each navigation frame showed when its page last stopped, by
// page path and name. Entries are never removed.
std::unordered_map<std::u16string, uint32_t>& RememberedPositions()
{
    // Shared by all navigation frames and built on first use, so an index outlives the frame that
    // stored it.
    static std::unordered_map<std::u16string, uint32_t> positions(8);
    return positions;
}

// The cast is unchecked: the object handed to the descriptor functions below must be a NavFrame.
NavFrame* AsNavFrame(Object* object) { return static_cast<NavFrame*>(object); }

} // namespace

// A view onto the address list rather than a value of its own: reading gives the first address,
// writing appends one. It is not serialized; AddressList holds the same data.
PathPropertyDescriptor NavFrame::DefaultAddressPD(
    {.name = u"DefaultAddress", .category = u"COMMON", .browsable = false, .serializable = false}, StringBuffer(),
    MemberAccessors<PathPDTraits, &NavFrame::GetDefaultAddress, &NavFrame::SetDefaultAddress>(), &GetPageFileFilter);
TypedValueCollectionPropertyDescriptor<PathPDTraits> NavFrame::AddressListPD(
    {.name = u"AddressList", .category = u"COMMON"},
    [](Object* object) { return static_cast<uint32_t>(AsNavFrame(object)->GetAddressList().size()); },
    [](Object* object, uint32_t index) { AsNavFrame(object)->RemoveAddressAt(index); }, u"Address", u"Value",
    [](Object* object, uint32_t index, const StringBuffer& value) { AsNavFrame(object)->InsertAddress(index, value); },
    [](Object* object, uint32_t index) { return AsNavFrame(object)->GetAddressList().at(index); });
StaticValuePropertyDescriptor<StringPDTraits> NavFrame::NavFrameNamePD(
    {.name = u"NavFrameName",
     .description = u"A name for this NavFrame. This is used by the NavigateTo and NavigateBack user actions.",
     .category = u"COMMON"},
    StringBuffer(u"NAVFRAME"),
    MemberAccessors<StringPDTraits, &NavFrame::GetNavFrameName, &NavFrame::SetNavFrameName>());
StaticValuePropertyDescriptor<UInt32PDTraits> NavFrame::NavFrameCurrentAddressPD(
    {.name = u"NavFrameCurrentAddress",
     .description = u"Value setting the current index of this nav frame.",
     .category = u"COMMON"},
    0u, MemberAccessors<UInt32PDTraits, &NavFrame::GetNavFrameCurrentAddress, &NavFrame::SetNavFrameCurrentAddress>());

namespace {
// ContainerElement is a member of the frame and not in its chain of base types, so the container
// properties it offers are listed here by hand.
PropertyDescriptor* const kNavFramePDs[] = {
    &NavFrame::DefaultAddressPD,
    &NavFrame::AddressListPD,
    &NavFrame::NavFrameNamePD,
    &NavFrame::NavFrameCurrentAddressPD,
    &ContainerElement::ClipToBoundsPD,
    &ContainerElement::PermissionLevelRequestedPD,
    &ContainerElement::UserActionPasswordTimeoutPD,
};
} // namespace

const TypeDescriptor NavFrame::StaticType(u"NavFrame", u"NavFrame", &RotatableRectangularElement::StaticType,
                                          &NavFrame::Create, kNavFramePDs);

Object* NavFrame::Create() { return CreateObject<NavFrame>(); }

// The swipe starts out as handled, so a gesture end that arrives without a begin starts no slide.
// The current page is a child from here on, while the two side pages are attached only for a
// swipe.
NavFrame::NavFrame()
    : _containerElement(this)
    , _name(NavFrameNamePD.GetDefaultValue())
    , _historyIndex(0)
    , _panning(false)
    , _currentAddress(0)
    , _swipeHandled(true)
    , _currentPage(MakeObject<FrameElement>())
    , _previousPage(MakeObject<FrameElement>())
    , _nextPage(MakeObject<FrameElement>())
    , _inserting(false)
    , _animating(false)
{
    InsertOwnFrame(_currentPage.Get(), 0.0f, 0.0f);
    if (const void* source = Application != nullptr ? Application->GetAnimationTickEventSource() : nullptr)
        _tickConnection = ConnectEventHandler<AnimationTickEvent>(source, &NavFrame::OnAnimationTick, this);
}

NavFrame::~NavFrame()
{
    // The tick goes first, so that no tick reaches a frame being torn down. The animations were
    // given plain pointers to the pages and go before the pages are detached.
    _tickConnection.Reset();
    _currentAnimation.reset();
    _outgoingAnimation.reset();
    _containerElement.RemoveAllChildren();
}

const TypeDescriptor* NavFrame::GetType() const { return &StaticType; }

void NavFrame::ClearRememberedPositions() { RememberedPositions().clear(); }

void NavFrame::SetNavFrameName(const StringBuffer& name)
{
    SetNotified(_name, name, &NavFrameNamePD, InvalidationMode::None);
}

// Gives an empty buffer for an empty list, where front() would be undefined.
StringBuffer NavFrame::GetDefaultAddress() const
{
    return _addressList.empty() ? StringBuffer() : _addressList.front();
}

void NavFrame::SetDefaultAddress(const StringBuffer& address) { _addressList.push_back(address); }

// An index past the end appends: with 3 addresses, index 10 inserts at 3.
void NavFrame::InsertAddress(uint32_t index, const StringBuffer& address)
{
    const PropertyChange change = PropertyChange::ValueChange(&AddressListPD);
    RaisePropertyChangingEvent(change);
    _addressList.insert(_addressList.begin() + std::min<std::size_t>(index, _addressList.size()), address);
    RaisePropertyChangedEvent(change);
}

// The index must be below the size of the list; unlike in InsertAddress it is not clamped.
void NavFrame::RemoveAddressAt(uint32_t index)
{
    const PropertyChange change = PropertyChange::ValueChange(&AddressListPD);
    RaisePropertyChangingEvent(change);
    _addressList.erase(_addressList.begin() + index);
    RaisePropertyChangedEvent(change);
}

void NavFrame::SetNavFrameCurrentAddress(uint32_t index)
{
    // Navigates only when the stored value changed. The navigation may then replace the stored
    // value: with 3 different addresses, writing 7 shows the last one, and ShowAddress sets the
    // index to 2.
    if (SetNotified(_currentAddress, index, &NavFrameCurrentAddressPD, InvalidationMode::None))
        NavigateToIndex(index);
}

// Refuses children from elsewhere: the flag is set only while InsertOwnFrame runs.
bool NavFrame::CanInsert(const TypeDescriptor*) { return _inserting; }

void NavFrame::InsertOwnFrame(FrameElement* frame, float dx, float dy)
{
    _inserting = true;
    // Takes over the frame's size and position first, then shifts by the offset. Both happen
    // before the append, so the page is already in place when it becomes a child.
    frame->SetBounds(GetRect(), true);
    frame->SetPosition(GetX() + dx, GetY() + dy, true);
    AppendChild(frame);
    _inserting = false;
}

void NavFrame::RemoveSidePages()
{
    for (FrameElement* page : {_nextPage.Get(), _previousPage.Get()}) {
        // Side pages are attached only during a swipe and its slide, so either may have no
        // container here. The page objects stay alive through their references and are used again
        // for the next swipe.
        if (page->GetContainer() == this)
            RemoveChild(page);
    }
}

// Looks the index up by the path shown. The first of equal addresses wins, and a path that is not
// in the list gives 0. The member is set directly, without property events and without navigating
// again.
void NavFrame::RecomputeCurrentAddress()
{
    const StringBuffer& path = _currentPage->GetFramePath();
    const auto it = std::find(_addressList.begin(), _addressList.end(), path);
    _currentAddress = it != _addressList.end() ? static_cast<uint32_t>(it - _addressList.begin()) : 0;
}

void NavFrame::ShowAddress(const StringBuffer& address)
{
    _currentPage->SetErrorLine(0);
    _currentPage->ReloadFromPath(address);
    RecomputeCurrentAddress();
}

void NavFrame::RaiseNavigated() { RaiseEvent<NavigatedEvent>(this, this); }

void NavFrame::NavigateToAddress(const StringBuffer& address)
{
    // Showing the same address again adds no history entry and raises no event.
    if (address == _currentPage->GetFramePath())
        return;
    ++_historyIndex;
    // Drops the entries ahead of the current one, as a browser does. With A, B, C and index 0,
    // going to D makes the index 1, cuts the history to A and appends D. An empty history instead
    // grows by one default entry, so that the new address still lands at the index.
    _history.resize(static_cast<std::size_t>(_historyIndex));
    _history.push_back(address);
    ShowAddress(address);
    RaiseNavigated();
}

void NavFrame::NavigateBackward()
{
    if (_historyIndex <= 0 || _history.empty())
        return;
    --_historyIndex;
    ShowAddress(_history[static_cast<std::size_t>(_historyIndex)]);
    RaiseNavigated();
}

void NavFrame::NavigateForward()
{
    // Adding to the index instead of subtracting from the size keeps the unsigned comparison right
    // for an empty history: 1 >= 0 returns.
    if (static_cast<std::size_t>(_historyIndex) + 1 >= _history.size())
        return;
    ++_historyIndex;
    ShowAddress(_history[static_cast<std::size_t>(_historyIndex)]);
    RaiseNavigated();
}

// Wraps from the last address to the first; a page that is not in the list also leads to the
// first. With a single address already shown, NavigateToAddress does nothing.
void NavFrame::NavigateToNext()
{
    if (_addressList.empty())
        return;
    const auto it = std::find(_addressList.begin(), _addressList.end(), _currentPage->GetFramePath());
    if (it == _addressList.end() || it + 1 == _addressList.end())
        NavigateToAddress(_addressList.front());
    else
        NavigateToAddress(*(it + 1));
}

// The mirror of NavigateToNext: the first address and a page not in the list both lead to the last
// one.
void NavFrame::NavigateToPrevious()
{
    if (_addressList.empty())
        return;
    const auto it = std::find(_addressList.begin(), _addressList.end(), _currentPage->GetFramePath());
    if (it == _addressList.end() || it == _addressList.begin())
        NavigateToAddress(_addressList.back());
    else
        NavigateToAddress(*(it - 1));
}

void NavFrame::NavigateToIndex(uint32_t index)
{
    if (_addressList.empty())
        return;
    const std::size_t clamped = std::min<std::size_t>(index, _addressList.size() - 1);
    NavigateToAddress(_addressList[clamped]);
}

// Frames with the same name on the same page share one entry. The name is read at each call, so a
// renamed frame no longer finds what it stored under its old name.
StringBuffer NavFrame::GetMemoryKey()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    const StringBuffer path = projectOrFrame != nullptr ? projectOrFrame->GetPath() : StringBuffer();
    return StringBuffer::MakeFormatted(u"%s %s", path, _name);
}

void NavFrame::StartPlaying()
{
    RotatableRectangularElement::StartPlaying();
    if (_addressList.empty())
        return;
    const auto& positions = RememberedPositions();
    const auto it = positions.find(std::u16string(GetMemoryKey().View()));
    _currentAddress = it != positions.end() ? it->second : 0;
    // Only the lookup is clamped: a remembered index of 5 in a list of 3 shows the address at 2.
    _history.push_back(_addressList[std::min<std::size_t>(_currentAddress, _addressList.size() - 1)]);
    _historyIndex = static_cast<int32_t>(_history.size()) - 1;
    // The saved index stays even when the list became shorter.
    const uint32_t saved = _currentAddress;
    // ShowAddress overwrites the index with the first match of the path, hence the copy taken
    // before and put back after. With A, B, A and a remembered 2 it would otherwise become 0.
    ShowAddress(_history.back());
    _currentAddress = saved;
    RaiseNavigated();
}

void NavFrame::StopPlaying()
{
    // Must come before ShowAddress, which recomputes the index.
    RememberedPositions()[std::u16string(GetMemoryKey().View())] = _currentAddress;
    _history.clear();
    _historyIndex = 0;
    ShowAddress(StringBuffer());
    RaiseNavigated();
    RotatableRectangularElement::StopPlaying();
}

void NavFrame::OnGeometryChanged()
{
    RotatableRectangularElement::OnGeometryChanged();
    // Without notify the bounds are only stored: no events and no redraw from the page itself.
    _currentPage->SetBounds(GetRect(), false);
}

void NavFrame::Draw(IRenderer&, const DrawContext&) {}

void NavFrame::Invalidate()
{
    // With clipping nothing shows outside the rectangle, so redrawing that is enough. Without it
    // the pages may reach beyond, and each child has to report its own area.
    if (_containerElement.GetClipToBounds()) {
        const auto corners = GetRect().GetCorners();
        InvalidatePolygon(0.0f, corners.data(), 4);
        return;
    }
    InvalidateChildren();
}

void NavFrame::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (playMode)
        RotatableRectangularElement::OnMouseDown(window, playMode, x, y, capturingElementOut);
}

void NavFrame::OnGesture(IPlayWindow* window, bool playMode, uint32_t gestureFlags, float x, float y,
                         Element*& capturingElementOut)
{
    // The children come first: once one of them captures the gesture, it is no swipe. A running
    // slide and a list with fewer than two addresses also rule one out.
    RotatableRectangularElement::OnGesture(window, playMode, gestureFlags, x, y, capturingElementOut);
    if (capturingElementOut != nullptr || _animating || _addressList.size() < 2)
        return;
    const bool inside = GetRect().Contains(x, y);
    // A swipe that began inside goes on when the pointer leaves the rectangle.
    if (!inside && !_panning)
        return;
    const uint32_t last = static_cast<uint32_t>(_addressList.size()) - 1;
    const float width = GetWidth();

    if (gestureFlags == kGestureBegin) {
        if (!inside)
            return;
        _swipeStart = {x, y};
        _panning = true;
        _swipeHandled = false;
        _nextPage->SetErrorLine(0);
        // At either end of the list the side page is loaded with an empty path, so the drag still
        // has a frame to move there.
        _nextPage->ReloadFromPath(_currentAddress < last ? _addressList[_currentAddress + 1] : StringBuffer());
        _previousPage->SetErrorLine(0);
        _previousPage->ReloadFromPath(_currentAddress > 0 ? _addressList[_currentAddress - 1] : StringBuffer());
        RemoveSidePages();
        InsertOwnFrame(_nextPage.Get(), width, 0.0f);
        InsertOwnFrame(_previousPage.Get(), -width, 0.0f);
    } else if (gestureFlags == kGestureMove) {
        // The three pages move edge to edge. With the frame at 100, a width of 400, a start at 300
        // and the pointer at 180, the current page goes to -20, the previous to -420 and the next
        // to 380.
        const float currentX = x - _swipeStart.x + GetX();
        _currentPage->SetPosition(currentX, _currentPage->GetY(), true);
        _previousPage->SetPosition(currentX - _currentPage->GetWidth(), _previousPage->GetY(), true);
        _nextPage->SetPosition(currentX + _currentPage->GetWidth(), _nextPage->GetY(), true);
    } else if ((gestureFlags == kGestureEnd || gestureFlags == kGestureInertia) && !_swipeHandled) {
        const float d = x - _swipeStart.x;
        // No net movement: the pages already lie in place, so the side pages go without an
        // animation.
        if (d == 0.0f) {
            RemoveSidePages();
            _swipeHandled = true;
            _panning = false;
            return;
        }
        const bool end = gestureFlags == kGestureEnd;
        const ObjectRef<FrameElement> before = _currentPage;
        ObjectRef<FrameElement> outgoing;
        Rect outgoingTarget;
        // A plain end must pass half the width, while inertia needs only the direction. At a width
        // of 400 and d = -150 an end slides back, but inertia moves on to the next page.
        if (_currentAddress < last && (end ? d < -0.5f * width : d < 0.0f)) {
            // The swap makes the loaded neighbour current without a reload and turns the old page
            // into a side page, which RemoveSidePages detaches after the slide.
            std::swap(_currentPage, _nextPage);
            ++_currentAddress;
            outgoing = before;
            outgoingTarget = Rect{GetX() - width, GetY(), width, GetHeight()};
        }
        if (_currentPage == before && _currentAddress > 0 && (end ? d > 0.5f * width : d > 0.0f)) {
            std::swap(_currentPage, _previousPage);
            --_currentAddress;
            outgoing = before;
            outgoingTarget = Rect{GetX() + width, GetY(), width, GetHeight()};
        }
        // No page change: the current page slides home, and the neighbour that was dragged into
        // view goes back to its side, the previous page to the left or the next one to the right.
        if (_currentPage == before) {
            if (d > 0.0f) {
                outgoing = _previousPage;
                outgoingTarget = Rect{GetX() - width, GetY(), width, GetHeight()};
            } else {
                outgoing = _nextPage;
                outgoingTarget = Rect{GetX() + width, GetY(), width, GetHeight()};
            }
        }
        // Both animations share start time and duration, so the two pages move together.
        const uint64_t now = Application != nullptr ? Application->GetTickCountMs() : 0;
        _currentAnimation = Animation::Create(_currentPage->GetRect(), GetRect(), kSlideDurationMs, _currentPage.Get());
        _currentAnimation->Start(now);
        _outgoingAnimation = Animation::Create(outgoing->GetRect(), outgoingTarget, kSlideDurationMs, outgoing.Get());
        _outgoingAnimation->Start(now);
        _animating = true;
        _swipeHandled = true;
        _panning = false;
    }
    capturingElementOut = this;
}

// An abandoned drag snaps back at once. After a release the pan is already over, so losing the
// capture then leaves the slide running.
void NavFrame::OnCaptureLost(IPlayWindow*)
{
    if (!_panning)
        return;
    _currentPage->SetPosition(GetX(), _currentPage->GetY(), true);
    RemoveSidePages();
    _swipeHandled = true;
    _panning = false;
}

void NavFrame::OnAnimationTick(void* context, uint64_t nowMs)
{
    auto* self = static_cast<NavFrame*>(context);
    if (!self->_animating || !self->_currentAnimation)
        return;
    IProjectOrFrame* projectOrFrame = self->TryGetProjectOrFrame();
    if (projectOrFrame == nullptr || !projectOrFrame->IsPlaying())
        return;
    // Keeps the frame alive to the end of the tick, even if something run by the updates releases
    // it.
    const ObjectRef<NavFrame> keepAlive(self);
    if (self->_currentAnimation->GetState() == Animation::State::Running) {
        self->_currentAnimation->Update(nowMs);
        if (self->_outgoingAnimation && self->_outgoingAnimation->GetState() == Animation::State::Running)
            self->_outgoingAnimation->Update(nowMs);
    }
    // Tested apart from the running state, so the update that finishes the slide also cleans up in
    // the same tick.
    if (self->_currentAnimation->GetState() == Animation::State::Finished) {
        self->_animating = false;
        self->RemoveSidePages();
        self->_currentAnimation.reset();
        self->_outgoingAnimation.reset();
        self->RecomputeCurrentAddress();
    }
}

} // namespace Drawing
