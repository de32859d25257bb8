/*
 * Keeps a container's ordered child list and settings, and exposes both through property
 * descriptors whose accessors reach the owning element's ContainerElement. Insertions come through
 * the collection descriptor, which throws ContentError for a child that does not fit, or through
 * InsertChild, which only checks; both end in InsertAllowedChild. Inserting and removing raise
 * paired change events on the owner and, when it has a project or frame, connect or disconnect the
 * child's playing state, play windows and data provider. Handlers may alter the list during either
 * operation, so positions are checked again after they run.
 */
#include "Mimics/DrawingLib/Elements/ContainerElement.h"

#include "Mimics/DrawingLib/Elements/ChildBoundsIndex.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>

namespace Drawing {

namespace {

// The element must be a container: AsContainer answers null for other elements, and that is not
// tested here.
ContainerElement& Of(Element* element) { return element->AsContainer()->GetContainerElement(); }

// A page's children are of a few classes, often of one in a row: once the
// general cast has shown a class to be an element, its objects are told by
// their exact type, and the plain cast is sound for them (an element holds
// its object base at one offset). The classes are remembered in a few slots
// by their type's address, probed from there up to the first empty slot
// (none is ever emptied); one that finds no slot is only cast the general
// way.
constexpr std::size_t kElementTypeSlots = 32;
// A lookup may go round the whole table, so once it is full an unknown class costs 32 comparisons
// before the general cast.
constexpr std::size_t kElementTypeProbes = kElementTypeSlots;
// Relaxed ordering is enough for both: the pointers are only compared, and the type objects they
// name live as long as the program.
std::array<std::atomic<const std::type_info*>, kElementTypeSlots> elementTypes{};
std::atomic<const std::type_info*> lastElementType{nullptr};

// Returns null for a null child and for an object that is not an element. Tries the last class
// seen, then the table, then dynamic_cast, and remembers the class when that cast succeeds.
Element* AsChildElement(Object* child)
{
    // Has to come first, as typeid on a dereferenced null pointer throws.
    if (child == nullptr)
        return nullptr;
    const std::type_info* const type = &typeid(*child);
    if (type == lastElementType.load(std::memory_order_relaxed))
        return static_cast<Element*>(child);
    // The shift keeps the top five bits of the 64-bit product, 0 to 31, so it has to change
    // together with the 32 slots. Probing wraps round: from slot 30 the third probe looks at (30 +
    // 2) % 32 = 0.
    const std::size_t first
        = static_cast<std::size_t>(((reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15u) >> 59);
    for (std::size_t probe = 0; probe < kElementTypeProbes; ++probe) {
        const std::type_info* const held
            = elementTypes[(first + probe) % kElementTypeSlots].load(std::memory_order_relaxed);
        if (held == type) {
            lastElementType.store(type, std::memory_order_relaxed);
            return static_cast<Element*>(child);
        }
        if (held == nullptr)
            break;
    }
    // A failed cast is not remembered, so an object that is no element takes this path every time.
    auto* element = dynamic_cast<Element*>(child);
    if (element == nullptr)
        return nullptr;
    // Stored even when no slot is free below, so a run of one class still takes the quick path in
    // a full table.
    lastElementType.store(type, std::memory_order_relaxed);
    for (std::size_t probe = 0; probe < kElementTypeProbes; ++probe) {
        // Set to null on each pass because a failed exchange overwrites it with the slot's
        // content; otherwise the next exchange could replace a class already held.
        const std::type_info* expected = nullptr;
        if (elementTypes[(first + probe) % kElementTypeSlots].compare_exchange_strong(expected, type,
                                                                                      std::memory_order_relaxed))
            break;
    }
    return element;
}

void RemoveChildItem(Object* object, uint32_t index) { Of(static_cast<Element*>(object)).RemoveChildAt(index); }

uint32_t CountChildItems(Object* object)
{
    return static_cast<uint32_t>(Of(static_cast<Element*>(object)).GetChildren().size());
}

// Answers null past the end, where RemoveChildItem with such an index runs into the check in
// RemoveChildAt instead.
Object* GetChildItem(Object* object, uint32_t index)
{
    const std::vector<ObjectRef<Element>>& children = Of(static_cast<Element*>(object)).GetChildren();
    return index < children.size() ? children[index].Get() : nullptr;
}

float ReadGridSpacing(Element* e) { return Of(e).GetGridSpacing(); }
void WriteGridSpacing(Element* e, float value) { Of(e).SetGridSpacing(value); }
bool ReadClipToBounds(Element* e) { return Of(e).GetClipToBounds(); }
void WriteClipToBounds(Element* e, bool value) { Of(e).SetClipToBounds(value); }
bool ReadBackgroundProcessing(Element* e) { return Of(e).GetBackgroundProcessing(); }
// Through the container so that classes can take part in the change.
void WriteBackgroundProcessing(Element* e, bool value) { e->AsContainer()->SetBackgroundProcessing(value); }
CoordSysPlacement ReadCoordSysPlacement(Element* e) { return Of(e).GetCoordSysPlacement(); }
void WriteCoordSysPlacement(Element* e, CoordSysPlacement value) { Of(e).SetCoordSysPlacement(value); }
PermissionLevelRequested ReadPermissionLevelRequested(Element* e) { return Of(e).GetPermissionLevelRequested(); }
void WritePermissionLevelRequested(Element* e, PermissionLevelRequested value)
{
    Of(e).SetPermissionLevelRequested(value);
}
uint32_t ReadUserActionPasswordTimeout(Element* e) { return Of(e).GetUserActionPasswordTimeout(); }
void WriteUserActionPasswordTimeout(Element* e, uint32_t value) { Of(e).SetUserActionPasswordTimeout(value); }

} // namespace

// Insertion goes through a static member because it needs the private InsertAllowedChild; the
// other operations manage with the public interface.
ObjectCollectionPropertyDescriptor
    ContainerElement::ChildrenPD({.name = u"Children", .browsable = false, .serializable = false},
                                 &ContainerElement::InsertChildItem, &RemoveChildItem, &CountChildItems, &GetChildItem,
                                 nullptr);
// The default given here is the constant the constructor stores, so a new element starts at its
// descriptor's default. The same holds for the descriptors below.
StaticValuePropertyDescriptor<CoordPDTraits>
    ContainerElement::GridSpacingPD({.name = u"GridSpacing", .category = u"LAYOUT"}, kGridSpacingDefault,
                                    FreeAccessors<CoordPDTraits, &ReadGridSpacing, &WriteGridSpacing>());
StaticValuePropertyDescriptor<BoolPDTraits>
    ContainerElement::ClipToBoundsPD({.name = u"ClipToBounds", .category = u"LAYOUT"}, kClipToBoundsDefault,
                                     FreeAccessors<BoolPDTraits, &ReadClipToBounds, &WriteClipToBounds>());
StaticValuePropertyDescriptor<BoolPDTraits> ContainerElement::BackgroundProcessingPD(
    {.name = u"BackgroundProcessing", .category = u"MISC"}, kBackgroundProcessingDefault,
    FreeAccessors<BoolPDTraits, &ReadBackgroundProcessing, &WriteBackgroundProcessing>());
StaticValuePropertyDescriptor<CoordSysPlacementPDTraits> ContainerElement::CoordSysPlacementPD(
    {.name = u"CoordSysPlacement", .browsable = false}, kCoordSysPlacementDefault,
    FreeAccessors<CoordSysPlacementPDTraits, &ReadCoordSysPlacement, &WriteCoordSysPlacement>());
StaticValuePropertyDescriptor<PermissionLevelRequestedPDTraits> ContainerElement::PermissionLevelRequestedPD(
    {.name = u"PermissionLevelRequested",
     .description = u"The permission level needed by the end user for interacting with this mimic or this frame.",
     .category = u"MISC"},
    kPermissionLevelRequestedDefault,
    FreeAccessors<PermissionLevelRequestedPDTraits, &ReadPermissionLevelRequested, &WritePermissionLevelRequested>());
StaticValuePropertyDescriptor<UInt32PDTraits> ContainerElement::UserActionPasswordTimeoutPD(
    {.name = u"UserActionPasswordTimeout",
     .description = u"Number of seconds of user inactivity before an entered password expires.",
     .category = u"MISC"},
    kUserActionPasswordTimeoutDefault,
    FreeAccessors<UInt32PDTraits, &ReadUserActionPasswordTimeout, &WriteUserActionPasswordTimeout>());

ContainerElement::ContainerElement(IContainer* owner)
    : _containerElement(owner)
    , _gridSpacing(kGridSpacingDefault)
    , _clipToBounds(kClipToBoundsDefault)
    , _backgroundProcessing(kBackgroundProcessingDefault)
    , _coordSysPlacement(kCoordSysPlacementDefault)
    , _permissionLevelRequested(kPermissionLevelRequestedDefault)
    , _userActionPasswordTimeout(kUserActionPasswordTimeoutDefault)
{}

// Children still in the list are removed one by one, which raises events on the owner and calls
// its hooks; with an empty list the owner is not touched.
ContainerElement::~ContainerElement() { RemoveAllChildren(); }

// Kept out of the constructor, which may run while the owner is still being built and its virtual
// calls would not yet reach the finished class.
void ContainerElement::LearnOwner()
{
    _owner = _containerElement->GetElement();
    _ownerRoot = _owner->AsRootElement();
}

// Callers pass what OwnerElement returned, so LearnOwner has run and _ownerRoot is settled. A null
// _ownerRoot then means the owner is not a root and has to be asked itself.
IProjectOrFrame* ContainerElement::OwnerProjectOrFrame(Element* owner) const
{
    return _ownerRoot != nullptr ? _ownerRoot->GetProjectOrFrame() : owner->TryGetProjectOrFrame();
}

// A child the container cannot hold is the file's fault, refused before
// the container's own checks report it; those need not ask again.
void ContainerElement::InsertChildItem(Object* object, uint32_t index, Object* child)
{
    IContainer* container = static_cast<Element*>(object)->AsContainer();
    Element* element = AsChildElement(child);
    // A null child passes this test on purpose, since there is no name to report;
    // InsertAllowedChild refuses it. The element test stands before GetType, which an object of
    // another kind does not offer.
    if (child != nullptr && (element == nullptr || !container->CanInsert(element->GetType()))) {
        throw ContentError(StringBuffer::MakeFormatted(u"An object '%s' can't be added to property '%s'.",
                                                       child->GetDisplayName(),
                                                       ContainerElement::ChildrenPD.GetName()));
    }
    container->GetContainerElement().InsertAllowedChild(index, element);
}

// For callers in code: a child of the wrong type fails a check here and is not reported as a
// ContentError.
void ContainerElement::InsertChild(uint32_t index, Element* child)
{
    DRAWING_CHECK_OR_RETURN(child != nullptr);
    DRAWING_CHECK_OR_RETURN(_containerElement->CanInsert(child->GetType()));
    InsertAllowedChild(index, child);
}

// The rest of both insertion paths. The type must already have been accepted by CanInsert;
// position, existing container and cycles are checked here, before any event is raised.
void ContainerElement::InsertAllowedChild(uint32_t index, Element* child)
{
    // A failed check leaves the list as it is: going on would corrupt the tree.
    DRAWING_CHECK_OR_RETURN(child != nullptr);
    // An index equal to the size is valid and appends.
    DRAWING_CHECK_OR_RETURN(index <= _children.size());
    // A child belongs to one container at a time, so it has to be removed from the old one before
    // it is inserted here.
    DRAWING_CHECK_OR_RETURN(child->_container == nullptr);
    // Only a child that is itself a container can close a cycle, so others skip the search through
    // a subtree.
    if (IContainer* childAsContainer = child->AsContainer()) {
        DRAWING_CHECK_OR_RETURN(childAsContainer != _containerElement);
        // The container must not end up inside its own subtree.
        if (childAsContainer->ContainsDirectOrIndirectChild(OwnerElement())) {
            DRAWING_ASSERT_TEXT("childAsContainer->ContainsDirectOrIndirectChild (child) == false");
            return;
        }
    }

    Element* owner = OwnerElement();
    const PropertyChange change{&ChildrenPD, PropertyChange::kItemInserted, static_cast<int32_t>(index)};
    owner->RaisePropertyChangingEvent(change);
    // Handlers of the changing event may have changed the list meanwhile.
    if (child->_container != nullptr) {
        // A handler has already put the child somewhere, so nothing is inserted, but the changing
        // event still gets its matching changed event.
        owner->RaisePropertyChangedEvent(change);
        return;
    }
    // Brings the index back into range if a handler shortened the list: asked for 10 with 8
    // children left, the child goes in at 8. Without this the insert below could start past the
    // end.
    index = std::min(index, static_cast<uint32_t>(_children.size()));
    // A page is read front to back: nearly every child goes last.
    if (index == _children.size())
        _children.emplace_back(child);
    else
        _children.insert(_children.begin() + index, ObjectRef<Element>(child));
    // Set together with the list entry and before the hooks, so that they find the child in the
    // list and linked to its container.
    child->_container = _containerElement;
    // The index answers with positions in the list, and an insertion shifts those behind it.
    if (_boundsIndex)
        _boundsIndex->Reset();
    _containerElement->OnChildInserted(index, child);
    child->OnInsertedIntoContainer(_containerElement, index, 0);
    owner->RaisePropertyChangedEvent(change);

    // Without a project or frame the child gets none of these calls; the tree it joins is not
    // connected to one yet.
    if (IProjectOrFrame* projectOrFrame = OwnerProjectOrFrame(owner)) {
        if (projectOrFrame->IsPlaying())
            child->StartPlaying();
        for (IPlayWindow* window : projectOrFrame->GetPlayWindows())
            child->OnAddedToPlayWindow(window);
        child->AttachDataProvider(projectOrFrame);
        projectOrFrame->InvalidatePolygon(nullptr, 0, 0.0f, nullptr);
    }
}

// Disconnects the child in the opposite order to insertion: data provider, play windows, then
// playing. The list entry and the container link go last, after the hooks.
void ContainerElement::RemoveChildAt(uint32_t index)
{
    DRAWING_CHECK_OR_RETURN(index < _children.size());
    // Keeps the child alive until the last hook below has seen it.
    const ObjectRef<Element> child = _children[index];
    DRAWING_CHECK_OR_RETURN(child->_container == _containerElement);

    Element* owner = OwnerElement();
    if (IProjectOrFrame* projectOrFrame = OwnerProjectOrFrame(owner)) {
        projectOrFrame->InvalidatePolygon(nullptr, 0, 0.0f, nullptr);
        child->DetachDataProvider(projectOrFrame);
        for (IPlayWindow* window : projectOrFrame->GetPlayWindows())
            child->OnRemovingFromPlayWindow(window);
        if (projectOrFrame->IsPlaying())
            child->StopPlaying();
    }
    const PropertyChange change{&ChildrenPD, PropertyChange::kItemRemoved, static_cast<int32_t>(index)};
    owner->RaisePropertyChangingEvent(change);
    child->OnRemovingFromContainer(_containerElement, index, 0);
    // Both hooks still find the child in the list with its link set, and index is its position
    // when the removal began.
    _containerElement->OnChildRemoved(index, child.Get());
    // Handlers above may have moved the child: only then is it looked for,
    // so emptying a list from the back stays linear.
    auto it = index < _children.size() && _children[index] == child
        ? _children.begin() + index
        : std::find(_children.begin(), _children.end(), child);
    // If a handler removed an earlier child, this one has moved, say from 5 to 4, and the search
    // finds it there. If a handler removed this child already, nothing is erased and only the
    // changed event follows.
    if (it != _children.end() && child->_container == _containerElement) {
        child->_container = nullptr;
        _children.erase(it);
        if (_boundsIndex)
            _boundsIndex->Reset();
    }
    owner->RaisePropertyChangedEvent(change);
}

// Searches the list from the front; a child that is not in it raises an assertion and leaves
// everything as it was.
void ContainerElement::RemoveChild(Element* child)
{
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) {
        DRAWING_ASSERT_TEXT("false");
        return;
    }
    RemoveChildAt(static_cast<uint32_t>(it - _children.begin()));
}

// Works from the back, so that no remaining child shifts. The size is read again on each pass
// because handlers may change the list.
void ContainerElement::RemoveAllChildren()
{
    while (!_children.empty())
        RemoveChildAt(static_cast<uint32_t>(_children.size() - 1));
}

bool ContainerElement::FindChildrenNear(const Matrix& childTransform, const Rect& area, std::vector<uint32_t>& found)
{
    // With 63 children the caller is told to walk them all; from 64 on the index is used.
    if (_children.size() < ChildBoundsIndex::kMinChildren)
        return false;
    if (!_boundsIndex)
        _boundsIndex = std::make_unique<ChildBoundsIndex>();
    return _boundsIndex->FindNear(_children, childTransform, area, found);
}

void ContainerElement::OnChildDrawBoundsChanged(Element* child)
{
    // Without an index there is nothing to mark: the first query measures the children anyway.
    if (_boundsIndex)
        _boundsIndex->MarkChanged(child);
}

void ContainerElement::SetGridSpacing(float gridSpacing)
{
    Element* owner = OwnerElement();
    // No invalidation is asked of SetNotified, because the repaint is limited below to the owner's
    // own rectangle. An owner that is not rectangular gets none.
    if (!owner->SetNotified(_gridSpacing, gridSpacing, &GridSpacingPD, InvalidationMode::None))
        return;
    if (const auto* rectangular = dynamic_cast<const RectangularElement*>(owner)) {
        const auto corners = rectangular->GetRect().GetCorners();
        owner->InvalidatePolygon(0.0f, corners.data(), static_cast<uint32_t>(corners.size()));
    }
}

void ContainerElement::SetClipToBounds(bool clipToBounds)
{
    Element* owner = OwnerElement();
    if (!owner->SetNotified(_clipToBounds, clipToBounds, &ClipToBoundsPD, InvalidationMode::None))
        return;
    // The children are invalidated as well as the owner, since the setting affects how they show
    // and not just the owner's own drawing.
    owner->Invalidate();
    _containerElement->InvalidateChildren();
}

// Only stores and notifies, without a repaint. The property descriptor does not call this directly
// but goes through the container's method of the same name.
void ContainerElement::SetBackgroundProcessing(bool backgroundProcessing)
{
    OwnerElement()->SetNotified(_backgroundProcessing, backgroundProcessing, &BackgroundProcessingPD,
                                InvalidationMode::None);
}

void ContainerElement::SetPermissionLevelRequested(PermissionLevelRequested level)
{
    OwnerElement()->SetNotified(_permissionLevelRequested, level, &PermissionLevelRequestedPD, InvalidationMode::None);
}

void ContainerElement::SetUserActionPasswordTimeout(uint32_t seconds)
{
    OwnerElement()->SetNotified(_userActionPasswordTimeout, seconds, &UserActionPasswordTimeoutPD,
                                InvalidationMode::None);
}

} // namespace Drawing
