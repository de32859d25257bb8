#pragma once

#include "Mimics/DrawingLib/Elements/CoordSysPlacement.h"
#include "Mimics/DrawingLib/Elements/PermissionLevelRequested.h"
#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {

class ChildBoundsIndex;
class Element;
class IContainer;
class IProjectOrFrame;
class RootElement;

// The child list and container properties that every container owns. It
// checks insertions and removals, keeps each child's link to its container
// and carries a child into and out of the state of the tree (playing, play
// windows, data provider). GUI thread only.
class ContainerElement {
public:
    // Container classes list the ones they expose in their own type.
    static ObjectCollectionPropertyDescriptor ChildrenPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> GridSpacingPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ClipToBoundsPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> BackgroundProcessingPD;
    static StaticValuePropertyDescriptor<CoordSysPlacementPDTraits> CoordSysPlacementPD;
    static StaticValuePropertyDescriptor<PermissionLevelRequestedPDTraits> PermissionLevelRequestedPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> UserActionPasswordTimeoutPD;

    explicit ContainerElement(IContainer* owner);
    // Owners should empty the list in their own destructor, while the
    // element is still whole; whatever is left is removed here.
    ~ContainerElement();
    ContainerElement(const ContainerElement&) = delete;
    ContainerElement& operator=(const ContainerElement&) = delete;

    const std::vector<ObjectRef<Element>>& GetChildren() const noexcept { return _children; }
    void InsertChild(uint32_t index, Element* child);
    void RemoveChildAt(uint32_t index);
    void RemoveChild(Element* child);
    void RemoveAllChildren();

    // The positions, ascending, of the children that may draw in area
    // (child coordinates, under childTransform), those the painter cannot
    // rule out included. False: walk every child (a small container, or an
    // area over most of the children).
    bool FindChildrenNear(const Matrix& childTransform, const Rect& area, std::vector<uint32_t>& found);
    // What a child draws may have moved or changed size.
    void OnChildDrawBoundsChanged(Element* child);

    float GetGridSpacing() const noexcept { return _gridSpacing; }
    void SetGridSpacing(float gridSpacing);
    bool GetClipToBounds() const noexcept { return _clipToBounds; }
    void SetClipToBounds(bool clipToBounds);
    bool GetBackgroundProcessing() const noexcept { return _backgroundProcessing; }
    void SetBackgroundProcessing(bool backgroundProcessing);
    CoordSysPlacement GetCoordSysPlacement() const noexcept { return _coordSysPlacement; }
    // Stored without notification.
    void SetCoordSysPlacement(CoordSysPlacement placement) noexcept { _coordSysPlacement = placement; }
    PermissionLevelRequested GetPermissionLevelRequested() const noexcept { return _permissionLevelRequested; }
    void SetPermissionLevelRequested(PermissionLevelRequested level);
    uint32_t GetUserActionPasswordTimeout() const noexcept { return _userActionPasswordTimeout; }
    void SetUserActionPasswordTimeout(uint32_t seconds);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr bool kBackgroundProcessingDefault = false;
    static constexpr bool kClipToBoundsDefault = false;
    static constexpr CoordSysPlacement kCoordSysPlacementDefault = CoordSysPlacement::TopLeft;
    static constexpr float kGridSpacingDefault = 5.0f;
    static constexpr PermissionLevelRequested kPermissionLevelRequestedDefault = PermissionLevelRequested::None;
    static constexpr uint32_t kUserActionPasswordTimeoutDefault = 600u;

    // The page reader's insertion into a container's children.
    static void InsertChildItem(Object* object, uint32_t index, Object* child);
    // InsertChild once the container has taken the child's type.
    void InsertAllowedChild(uint32_t index, Element* child);
    Element* OwnerElement()
    {
        if (_owner == nullptr) [[unlikely]]
            LearnOwner();
        return _owner;
    }
    void LearnOwner();
    // What TryGetProjectOrFrame of owner, the OwnerElement answer, answers.
    IProjectOrFrame* OwnerProjectOrFrame(Element* owner) const;
    IContainer* _containerElement;
    // Learnt on first use: an element is its container for life, and it is
    // a root or not by its class. A root owner answers its project or frame
    // without the walk up.
    Element* _owner = nullptr;
    RootElement* _ownerRoot = nullptr;
    std::vector<ObjectRef<Element>> _children;
    // Made at the first query of a large container.
    std::unique_ptr<ChildBoundsIndex> _boundsIndex;
    float _gridSpacing;
    bool _clipToBounds;
    bool _backgroundProcessing;
    CoordSysPlacement _coordSysPlacement;
    PermissionLevelRequested _permissionLevelRequested;
    uint32_t _userActionPasswordTimeout;
};

} // namespace Drawing
