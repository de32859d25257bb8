/*
 * Holds the common properties of a drawn element and carries calls through the element tree. Going
 * down, an element asks AsContainer for its children and hands them play, flash, data and pointer
 * calls; a leaf answers null and the walk ends there. Going up, it follows _container to the root,
 * whose project or frame receives redraw requests and has the last word on locking. Property
 * changes reach OnPropertyChanging and OnPropertyChanged with an InvalidationMode that decides
 * what is redrawn. An element must be stopped and out of its container before it is destroyed.
 */
#include "Mimics/DrawingLib/Elements/Element.h"

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Drawing {

namespace {

// Offers a point in the container's coordinates to its shown children,
// topmost first, each in its own coordinates, until visit answers true.
template <class Visit>
bool VisitChildrenAt(IContainer& container, bool playMode, float x, float y, Visit visit)
{
    if (!container.ShowsChildren())
        return false;
    // Done once for all children: the inverse child transform takes the point from the container's
    // own space into the space its children are placed in. Each child's inverse transform then
    // finishes the mapping.
    const Vector point = container.GetChildTransform().Inverted().TransformPoint({x, y});
    const std::vector<ObjectRef<Element>>& children = container.GetChildren();
    // The test comes before the decrement, so the unsigned index cannot wrap: three children are
    // visited as 2, 1, 0 and an empty list ends at once. Later children lie on top, hence the
    // backward order.
    for (std::size_t i = children.size(); i-- > 0;) {
        Element* child = children[i].Get();
        // IsShown counts in both modes, Visible only in play mode, so an element with Visible off
        // can still be reached by the pointer while the page is edited.
        if (!child->IsShown() || (playMode && !child->GetVisible()))
            continue;
        if (visit(*child, child->GetTransform().Inverted().TransformPoint(point)))
            return true;
    }
    return false;
}

// One tick a second, so that the count in _passwordSecondsLeft is in seconds.
constexpr uint32_t kPasswordTimerPeriodMs = 1000;

StringBuffer GetName(Element*) { return StringBuffer(); }

// The name is only an editor's label; this program keeps none.
void SetName(Element*, const StringBuffer&) {}

// Only an alpha of zero counts: 0x00FF0000 is transparent, 0x01FF0000 is not. The 0 that
// LookUpArgb gives without a colour table is transparent too.
bool IsTransparent(uint32_t argb) { return (argb & 0xFF000000u) == 0; }

// Finds the type by its name at run time, so this code needs no header of that class. If no such
// type is found the answer is false.
bool IsFloatingFrame(const Element* element)
{
    static const char16_t kName[] = u"FloatingFrame";
    // The end pointer must leave out the terminating zero: the array has 14 units, the name 13.
    const TypeDescriptor* floatingFrame
        = TypeDescriptor::FindTypeDescriptorByName(kName, kName + (sizeof kName / sizeof kName[0]) - 1);
    return floatingFrame != nullptr && TypeDescriptor::IsSameOrDerivedFrom(element->GetType(), floatingFrame);
}

// Handlers may change the list while the children are called.
std::vector<ObjectRef<Element>> CopyChildren(IContainer* container) { return container->GetChildren(); }

} // namespace

// Shared by the four descriptors below that refine flashing. Only the address of FlashPD is taken
// here, so it does not matter that FlashPD is defined further down.
const ShowCondition kFlashConditions[] = {{&Element::FlashPD, u"True"}};

StaticValuePropertyDescriptor<BoolPDTraits> Element::VisiblePD(
    {.name = u"Visible",
     .description = u"Whether the element, including any children, is visible. (While in design mode, KIVO still "
                    u"displays hidden elements, though nearly transparent.)",
     .category = u"LAYOUT"},
    kVisibleDefault, MemberAccessors<BoolPDTraits, &Element::GetVisible, &Element::SetVisible>());
StaticValuePropertyDescriptor<BoolPDTraits> Element::UserActionsLockedPD(
    {.name = u"UserActionsLocked",
     .description = u"True to prevent end-user actions such as clicks on this element and its child elements.",
     .category = u"MISC"},
    kUserActionsLockedDefault,
    MemberAccessors<BoolPDTraits, &Element::GetUserActionsLocked, &Element::SetUserActionsLocked>());
// Has no field of its own: the accessors translate between this one value and the pair _flash and
// _flashSteadyOn.
StaticValuePropertyDescriptor<FlashStatePDTraits>
    Element::FlashStatePD({.name = u"FlashState", .category = u"FLASHING", .browsable = false}, FlashState::Off,
                          MemberAccessors<FlashStatePDTraits, &Element::GetFlashState, &Element::SetFlashState>());
StaticValuePropertyDescriptor<BoolPDTraits>
    Element::FlashPD({.name = u"Flash",
                      .description = u"When True, the element flashes. (Also see FlashSteadyOn.)",
                      .category = u"FLASHING"},
                     kFlashDefault, MemberAccessors<BoolPDTraits, &Element::GetFlash, &Element::SetFlash>());
StaticValuePropertyDescriptor<BoolPDTraits> Element::FlashSteadyOnPD(
    {.name = u"FlashSteadyOn",
     .description = u"When True, the element doesn't flash but will draw itself with the flashing color. Applies "
                    u"only when Flash=True.",
     .category = u"FLASHING"},
    kFlashSteadyOnDefault, MemberAccessors<BoolPDTraits, &Element::GetFlashSteadyOn, &Element::SetFlashSteadyOn>(),
    kFlashConditions);
StaticValuePropertyDescriptor<BoolPDTraits> Element::FlashFastPD(
    {.name = u"FlashFast",
     .description = u"When True, the element will flash at twice the speed. Applies only when Flash=True and "
                    u"FlashSteadyOn=False.",
     .category = u"FLASHING"},
    kFlashFastDefault, MemberAccessors<BoolPDTraits, &Element::GetFlashFast, &Element::SetFlashFast>(),
    kFlashConditions);
StaticValuePropertyDescriptor<FlashAreaPDTraits>
    Element::FlashAreaPD({.name = u"FlashArea",
                          .description = u"Specifies which part of the element to flash. Applies only when Flash=True.",
                          .category = u"FLASHING"},
                         kFlashAreaDefault,
                         MemberAccessors<FlashAreaPDTraits, &Element::GetFlashArea, &Element::SetFlashArea>(),
                         kFlashConditions);
StaticValuePropertyDescriptor<ColorPDTraits> Element::FlashColorPD(
    {.name = u"FlashColor", .description = u"Specifies the FlashColor of an Element", .category = u"FLASHING"},
    kFlashColorDefault, MemberAccessors<ColorPDTraits, &Element::GetFlashColor, &Element::SetFlashColor>(),
    kFlashConditions);
StaticValuePropertyDescriptor<BoolPDTraits> Element::LockOverlayVisiblePD(
    {.name = u"LockOverlayVisible",
     .description = u"Specifies if the Overlay lock is shown in the upper left corner when the User Action is locked",
     .category = u"MISC"},
    kLockOverlayVisibleDefault,
    MemberAccessors<BoolPDTraits, &Element::GetLockOverlayVisible, &Element::SetLockOverlayVisible>());
StaticValuePropertyDescriptor<ColorPDTraits> Element::LockOverlayColorPD(
    {.name = u"LockOverlayColor",
     .description = u"Specifies the Overlay Color of a User Action Locked Element",
     .category = u"MISC"},
    kLockOverlayColorDefault,
    MemberAccessors<ColorPDTraits, &Element::GetLockOverlayColor, &Element::SetLockOverlayColor>());
StaticValuePropertyDescriptor<StringPDTraits> Element::NamePD(
    {.name = u"Name",
     .description = u"An optional human-readable name for this element. This is only used in the editor.",
     .category = u"MISC",
     .browsable = false,
     .serializable = false},
    StringBuffer(), FreeAccessors<StringPDTraits, &GetName, &SetName>());

namespace {
// StaticType gets the element's own properties from this table alone, so a new descriptor has to
// be listed here as well as defined above.
PropertyDescriptor* const kElementPDs[] = {
    &Element::VisiblePD,
    &Element::UserActionsLockedPD,
    &Element::FlashStatePD,
    &Element::FlashPD,
    &Element::FlashSteadyOnPD,
    &Element::FlashFastPD,
    &Element::FlashAreaPD,
    &Element::FlashColorPD,
    &Element::LockOverlayVisiblePD,
    &Element::LockOverlayColorPD,
    &Element::NamePD,
};
} // namespace

const TypeDescriptor Element::StaticType(u"Element", nullptr, &BindableObject::StaticType, nullptr, kElementPDs);

// Fields are copied by hand, so a new property field must be added here too. The password timer is
// not copied and the count starts at 0, so a password entered for the original grants the copy
// nothing; _boundsSlot falls back to its default.
Element::Element(const Element& other)
    : BindableObject(other)
    , _container(nullptr)
    , _visible(other._visible)
    , _userActionsLocked(other._userActionsLocked)
    , _flash(other._flash)
    , _flashSteadyOn(other._flashSteadyOn)
    , _flashFast(other._flashFast)
    , _flashArea(other._flashArea)
    , _flashColor(other._flashColor)
    , _lockOverlayVisible(other._lockOverlayVisible)
    , _lockOverlayColor(other._lockOverlayColor)
    , _playing(false)
    , _passwordSecondsLeft(0)
{}

Element::~Element()
{
    DRAWING_ASSERT(_container == nullptr);
    DRAWING_ASSERT(!_playing);
    // The timer holds this object as a bare context pointer, so it goes before the object does.
    _passwordTimer.reset();
}

const TypeDescriptor* Element::GetType() const { return &StaticType; }

void Element::AttachDataProvider(IDataProvider* provider)
{
    IDataProvider* dp = provider;
    IContainer* container = AsContainer();
    if (container != nullptr && container->GetBackgroundProcessing()) {
        // Replaces the caller's provider for the whole subtree, since the children below are
        // handed dp and not provider. Without an application dp is null.
        dp = Application != nullptr ? Application->GetBackgroundDataProvider() : nullptr;
        IDataProvider* old_dp = GetDataProvider();
        if (old_dp != nullptr) {
            // Still attached from an earlier play of the page.
            DRAWING_ASSERT(old_dp == dp);
            return;
        }
    }
    // The element attaches before its children; DetachDataProvider goes the other way round.
    BindableObject::AttachDataProvider(dp);
    if (container != nullptr) {
        for (const ObjectRef<Element>& child : container->GetChildren())
            child->AttachDataProvider(dp);
    }
}

void Element::DetachDataProvider(IDataProvider* provider)
{
    // A background container returns before its children and before its own detach. That is why
    // AttachDataProvider can find a provider already in place on the next play and leaves the
    // subtree as it is.
    IContainer* container = AsContainer();
    if (container != nullptr) {
        // The background subtree keeps receiving values after the page stops.
        if (container->GetBackgroundProcessing())
            return;
        for (const ObjectRef<Element>& child : container->GetChildren())
            child->DetachDataProvider(provider);
    }
    BindableObject::DetachDataProvider(provider);
}

void Element::OnAddedToPlayWindow(IPlayWindow* window)
{
    // The children are told first, so a handler of this element's event finds the whole subtree
    // already added. Removal runs in the opposite order.
    if (IContainer* container = AsContainer()) {
        for (const ObjectRef<Element>& child : CopyChildren(container))
            child->OnAddedToPlayWindow(window);
    }
    RaiseEvent<AddedToPlayWindowEvent>(this, this, window);
}

void Element::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    // Raised before the children are told, so handlers run while the subtree is still in the
    // window.
    RaiseEvent<RemovingFromPlayWindowEvent>(this, this, window);
    if (IContainer* container = AsContainer()) {
        for (const ObjectRef<Element>& child : CopyChildren(container))
            child->OnRemovingFromPlayWindow(window);
    }
}

void Element::OnMouseMove(IPlayWindow*, bool, float, float) {}

void Element::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    IContainer* container = AsContainer();
    if (container == nullptr)
        return;
    // The walk below stops as soon as this is set, so a value left from before would end it after
    // the first child, whether or not that child took the press.
    DRAWING_ASSERT(capturingElementOut == nullptr);
    VisitChildrenAt(*container, playMode, x, y, [&](Element& child, Vector local) {
        // A child that is a container repeats this walk with the point in its own space. A child
        // that captures nothing lets the press through to the one beneath it.
        child.OnMouseDown(window, playMode, local.x, local.y, capturingElementOut);
        return capturingElementOut != nullptr;
    });
}

void Element::OnMouseUp(IPlayWindow*, bool, float, float) {}

void Element::OnCaptureLost(IPlayWindow*) {}

bool Element::OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta)
{
    IContainer* container = AsContainer();
    if (container == nullptr)
        return false;
    // Stricter than the routing of a press: the child must be rectangular and hold the point
    // within its rectangle before it is asked. If it answers false, the next child below gets its
    // turn.
    return VisitChildrenAt(*container, playMode, x, y, [&](Element& child, Vector local) {
        const auto* rectangular = dynamic_cast<const RectangularElement*>(&child);
        return rectangular != nullptr && rectangular->GetRect().Contains(local)
            && child.OnMouseWheel(window, playMode, local.x, local.y, wheelDelta);
    });
}

// Unlike pointer input, keys are not passed on to children by this class.
bool Element::OnKeyDown(IPlayWindow*, int32_t, int32_t) { return false; }

bool Element::OnKeyUp(IPlayWindow*, int32_t, int32_t) { return false; }

bool Element::OnChar(IPlayWindow*, int32_t) { return false; }

void Element::OnGesture(IPlayWindow* window, bool playMode, uint32_t gestureFlags, float x, float y,
                        Element*& capturingElementOut)
{
    IContainer* container = AsContainer();
    if (container == nullptr)
        return;
    // The same rule as in OnMouseDown: the capture doubles as the signal that ends the walk, so it
    // must start out null.
    DRAWING_ASSERT(capturingElementOut == nullptr);
    VisitChildrenAt(*container, playMode, x, y, [&](Element& child, Vector local) {
        child.OnGesture(window, playMode, gestureFlags, local.x, local.y, capturingElementOut);
        return capturingElementOut != nullptr;
    });
}

// The upward walks take the first element with a non-null answer as the top of the tree.
RootElement* Element::AsRootElement() { return nullptr; }

// Null makes the element a leaf for every downward walk here. A class with children must override
// this, or its children get none of these calls.
IContainer* Element::AsContainer() { return nullptr; }

// By default the element's own coordinates are those of its container's child space.
Matrix Element::GetTransform() const { return Matrix::Identity(); }

void Element::OnTimeBaseChanged() {}

// Sends each translatable value through its text form and back, so that it is built again after
// the language change. Only this element's own properties are handled; children are not visited.
void Element::OnLanguageChanged()
{
    StringBuffer text;
    // Collections such as Bindings have no data type name: ask each kind its own.
    for (PropertyDescriptor* pd : GetPropertyDescriptors()) {
        if (ValuePropertyDescriptor* value = pd->AsValuePropertyDescriptor()) {
            const char16_t* type = value->GetDataTypeName();
            // The null test must come first, as a descriptor may have no type name to compare.
            if (type == nullptr || StringBuffer(type).NotEqualsCString(u"TranslatableString"))
                continue;
            value->GetValueAsText(this, text);
            // The range points into the text buffer, which must stay unchanged until the value has
            // been set from it.
            const auto [begin, end] = text.GetRange();
            value->SetValueFromText(this, begin, end);
        } else if (ValueCollectionPropertyDescriptor* collection = pd->AsValueCollectionPropertyDescriptor()) {
            const char16_t* itemType = collection->GetItemDataTypeName();
            // Items are replaced by removing and inserting them, so collections that cannot be
            // edited are left out.
            if (itemType == nullptr || StringBuffer(itemType).NotEqualsCString(u"TranslatableString")
                || !collection->IsEditable())
                continue;
            // The count can be read once because each round takes out one item and puts one back
            // at the same index, which also keeps the order.
            const uint32_t count = collection->GetCount(this);
            for (uint32_t i = 0; i < count; ++i) {
                // The text has to be read before the item is removed.
                collection->GetItemAsText(this, i, text);
                collection->Remove(this, i);
                const auto [begin, end] = text.GetRange();
                collection->InsertFromText(this, i, begin, end);
            }
        }
    }
}

void Element::OnFlashTick(int32_t argument)
{
    // Only phase 1 changes its look from tick to tick. Phase 2 keeps the flash colour and phase 0
    // does not use it, so neither needs a redraw.
    if (GetFlashPhase() == 1)
        Invalidate();
    // Passed on whatever this element's own phase is, since children flash by their own settings.
    if (IContainer* container = AsContainer()) {
        for (const ObjectRef<Element>& child : CopyChildren(container))
            child->OnFlashTick(argument);
    }
}

void Element::StartPlaying()
{
    // Set before the children start and cleared in StopPlaying after they have stopped, so a child
    // sees its container playing throughout its own start and stop.
    _playing = true;
    if (IContainer* container = AsContainer()) {
        for (const ObjectRef<Element>& child : CopyChildren(container))
            child->StartPlaying();
    }
}

void Element::StopPlaying()
{
    if (IContainer* container = AsContainer()) {
        for (const ObjectRef<Element>& child : CopyChildren(container))
            child->StopPlaying();
    }
    // Cleared last; the destructor asserts that this has happened.
    _playing = false;
    _passwordTimer.reset();
}

void Element::OnInsertedIntoContainer(IContainer* container, uint32_t index, int32_t reserved)
{
    RaiseEvent<InsertedIntoContainerEvent>(this, this, container, index, reserved);
}

void Element::OnRemovingFromContainer(IContainer* container, uint32_t index, int32_t reserved)
{
    RaiseEvent<RemovingFromContainerEvent>(this, this, container, index, reserved);
}

void Element::SetUserActionsLocked(bool locked)
{
    SetNotified(_userActionsLocked, locked, &UserActionsLockedPD, InvalidationMode::Element);
}

bool Element::IsShown() const { return true; }

void Element::OnShownChanged()
{
    // Children can be hidden by this element's state without any change of their own, so each is
    // told in turn.
    if (IContainer* container = AsContainer()) {
        for (const ObjectRef<Element>& child : CopyChildren(container))
            child->OnShownChanged();
    }
    Invalidate();
}

// Null from this group means that the class has no property in that role, so callers must test
// before use. A class that has one overrides the getter and returns its descriptor.
ValuePropertyDescriptor* Element::GetLineColorPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetFillColorPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetTextColorPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetFillPatternColorPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetLinePositionPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetLineWidthPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetP0CapStylePD() { return nullptr; }
ValuePropertyDescriptor* Element::GetP1CapStylePD() { return nullptr; }
ValuePropertyDescriptor* Element::GetP0CapSizePD() { return nullptr; }
ValuePropertyDescriptor* Element::GetP1CapSizePD() { return nullptr; }
ValuePropertyDescriptor* Element::GetCornerRoundRadiusPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetLineStylePD() { return nullptr; }
ValuePropertyDescriptor* Element::GetFillPatternPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetLightingStylePD() { return nullptr; }
ValuePropertyDescriptor* Element::GetHorzAlignmentPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetVertAlignmentPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetMultilinePD() { return nullptr; }
ValuePropertyDescriptor* Element::GetKeepHorizontalPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetFontPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetTextPD() { return nullptr; }
ValuePropertyDescriptor* Element::GetObfuscateTextsPD() { return nullptr; }

// Leaves the rectangle as the caller filled it, so the caller's starting value is also the answer
// for elements without text.
Rect& Element::GetTextBounds(Rect& bounds) { return bounds; }

bool Element::GetDrawTestRect(Rect&) { return false; }

IProjectOrFrame* Element::TryGetProjectOrFrame() const
{
    const Element* element = this;
    for (;;) {
        // The root is tested before the container, so the walk ends there. The root's own answer
        // may still be null when it is not attached to a project or frame.
        if (const RootElement* root = element->AsRootElement())
            return root->GetProjectOrFrame();
        if (element->_container == nullptr)
            return nullptr;
        element = element->_container->GetElement();
    }
}

void Element::RemoveFromContainer()
{
    if (_container != nullptr)
        _container->RemoveChild(this);
}

bool Element::AreUserActionsLocked() const
{
    const Element* element = this;
    for (;;) {
        // Tested before the root check so that the root's own flag counts as well. One locked
        // ancestor is enough: a button with its flag off inside a locked group is locked.
        if (element->_userActionsLocked)
            return true;
        if (const RootElement* root = element->AsRootElement()) {
            IProjectOrFrame* projectOrFrame = root->GetProjectOrFrame();
            // With no locked element on the way up, the project or frame decides. A root without
            // one counts as unlocked.
            return projectOrFrame != nullptr && projectOrFrame->AreUserActionsLocked();
        }
        if (element->_container == nullptr)
            return false;
        element = element->_container->GetElement();
    }
}

bool Element::IsEffectivelyVisible() const
{
    const Element* e = this;
    for (;;) {
        if (!e->IsShown())
            return false;
        if (const RootElement* root = e->AsRootElement()) {
            IProjectOrFrame* projectOrFrame = root->GetProjectOrFrame();
            // A root not yet attached stands on its own like a free element.
            if (projectOrFrame == nullptr || projectOrFrame->AsProject() != nullptr)
                return true;
            // A frame is itself an element on an outer page, so the walk goes on from the frame
            // and tests its IsShown and that of its ancestors. It ends at a project, or at the top
            // of a tree without a root.
            e = projectOrFrame->AsFrame() != nullptr ? dynamic_cast<const Element*>(projectOrFrame) : nullptr;
            DRAWING_CHECK_OR_RETURN(e != nullptr, true);
            continue;
        }
        if (e->_container == nullptr)
            return true;
        e = e->_container->GetElement();
    }
}

// Uses Subtree because hiding or showing a container changes what its children draw too, and
// because the redraw is needed on both sides of the change.
void Element::SetVisible(bool visible) { SetNotified(_visible, visible, &VisiblePD, InvalidationMode::Subtree); }

void Element::SetFlash(bool flash) { SetNotified(_flash, flash, &FlashPD, InvalidationMode::Element); }

void Element::SetFlashSteadyOn(bool steadyOn)
{
    SetNotified(_flashSteadyOn, steadyOn, &FlashSteadyOnPD, InvalidationMode::Element);
}

void Element::SetFlashFast(bool fast) { SetNotified(_flashFast, fast, &FlashFastPD, InvalidationMode::Element); }

void Element::SetFlashArea(FlashArea area) { SetNotified(_flashArea, area, &FlashAreaPD, InvalidationMode::Element); }

void Element::SetFlashColor(Color color) { SetNotified(_flashColor, color, &FlashColorPD, InvalidationMode::Element); }

void Element::SetLockOverlayVisible(bool visible)
{
    SetNotified(_lockOverlayVisible, visible, &LockOverlayVisiblePD, InvalidationMode::Element);
}

void Element::SetLockOverlayColor(Color color)
{
    SetNotified(_lockOverlayColor, color, &LockOverlayColorPD, InvalidationMode::Element);
}

// GetFlashState casts this number straight to FlashState, so the two must keep the same numbering.
// Steady on without flash still gives 0.
int32_t Element::GetFlashPhase() const noexcept
{
    if (!_flash)
        return 0;
    return _flashSteadyOn ? 2 : 1;
}

// The reverse of GetFlashPhase. Each case sets both flags, so the result does not depend on the
// state before.
void Element::SetFlashState(FlashState state)
{
    switch (state) {
    case FlashState::Off:
        SetFlash(false);
        // Cleared too, so that a later SetFlash(true) starts flashing and not steady colour.
        SetFlashSteadyOn(false);
        break;
    case FlashState::Flashing:
        SetFlash(true);
        SetFlashSteadyOn(false);
        break;
    case FlashState::SteadyOn:
        SetFlash(true);
        SetFlashSteadyOn(true);
        break;
    // An unknown value leaves both flags as they were.
    default:
        break;
    }
}

uint32_t Element::LookUpArgb(const DrawContext& context, Color color, bool dimmed)
{
    // The 0 counts as transparent, so the callers treat the colour as one that is not drawn.
    if (context.colorTable == nullptr)
        return 0;
    const int32_t theme = Application != nullptr ? Application->GetSelectedTheme() : 0;
    return context.colorTable->GetArgbDimmed(color, dimmed, theme);
}

// Answers two questions in turn: does the element's flash area cover the asked part, and is the
// flash colour showing at this moment. With area FillAndOutLine, flash on, fast off and
// flashPhaseOn true, outline and fill answer true and text answers false.
bool Element::IsFlashColorInUse(const DrawContext& context, FlashArea colorArea) const
{
    bool selected = false;
    switch (colorArea) {
    case FlashArea::OutlineOnly:
        selected = _flashArea == FlashArea::OutlineOnly || _flashArea == FlashArea::FillAndOutLine;
        break;
    case FlashArea::FillOnly:
        selected = _flashArea == FlashArea::FillOnly || _flashArea == FlashArea::FillAndOutLine;
        break;
    case FlashArea::TextOnly:
        selected = _flashArea == FlashArea::TextOnly;
        break;
    // Callers ask for one part at a time; a combined area selects nothing.
    default:
        break;
    }
    if (!selected)
        return false;
    const int32_t phase = GetFlashPhase();
    if (phase == 2)
        return true;
    // FlashFast only chooses which of the context's two phases is followed. The element keeps no
    // phase of its own, so elements drawn with the same context blink together.
    return phase == 1 && (_flashFast ? context.fastFlashPhaseOn : context.flashPhaseOn);
}

bool Element::GetEffectiveLineColor(const DrawContext& context, Color color, LineStyle style, float width,
                                    uint32_t& argbOut, LineStyle& styleOut, float& widthOut) const
{
    // Swapped before the lookup, so the flash colour goes through the same theme and dimming as
    // the normal one.
    if (IsFlashColorInUse(context, FlashArea::OutlineOnly))
        color = _flashColor;
    const uint32_t argb = LookUpArgb(context, color, context.dimmed);
    // An opaque colour with width 0 is no line either. In design view it then falls through to the
    // grid-coloured line of width 1.
    if (width > 0 && !IsTransparent(argb)) {
        argbOut = argb;
        styleOut = style;
        widthOut = width;
        return true;
    }
    if (!context.designView)
        return false;
    // Keeps invisible outlines visible while the page is edited.
    argbOut = LookUpArgb(context, Color::Grid, context.dimmed);
    styleOut = LineStyle::Flat;
    widthOut = 1.0f;
    return true;
}

bool Element::GetEffectiveFillColor(const DrawContext& context, Color fill, bool patternUsed, Color pattern,
                                    uint32_t& fillArgbOut, uint32_t& patternArgbOut) const
{
    // Comes before the flash test, so a flashing element gets no fill either in such a context.
    if (context.noFill)
        return false;
    if (IsFlashColorInUse(context, FlashArea::FillOnly))
        fill = _flashColor;
    const uint32_t fillArgb = LookUpArgb(context, fill, context.dimmed);
    const uint32_t patternArgb = LookUpArgb(context, pattern, context.dimmed);
    // One visible part is enough. A transparent fill with an opaque pattern in use is drawn, and
    // fillArgbOut then has alpha 0; without the pattern nothing is drawn. The flash colour
    // replaces the fill only, not the pattern.
    if (IsTransparent(fillArgb) && (!patternUsed || IsTransparent(patternArgb)))
        return false;
    fillArgbOut = fillArgb;
    patternArgbOut = patternArgb;
    return true;
}

bool Element::GetEffectiveTextColor(const DrawContext& context, Color color, uint32_t& argbOut) const
{
    if (IsFlashColorInUse(context, FlashArea::TextOnly))
        color = _flashColor;
    const uint32_t argb = LookUpArgb(context, color, context.dimmed);
    if (!IsTransparent(argb)) {
        argbOut = argb;
        return true;
    }
    // In design view, text that would be invisible gets a grey so that it can still be seen while
    // editing.
    if (!context.designView)
        return false;
    argbOut = LookUpArgb(context, Color::Gray, context.dimmed);
    return true;
}

void Element::InvalidatePolygon(float margin, const Vector* points, uint32_t count)
{
    // Outside any tree (as while its page is read) nothing shows the element.
    if (!_visible || (_container == nullptr && AsRootElement() == nullptr))
        return;
    // A private copy, since clipping and the final mapping overwrite the points. An empty polygon
    // stands for the whole window from here on.
    std::vector<Vector> polygon;
    if (points != nullptr)
        polygon.assign(points, points + count);
    // Geometry read as "nan" or out of range cannot name an area, nor be
    // clipped to one: redraw everything.
    if (!std::isfinite(margin) || !std::all_of(polygon.begin(), polygon.end(), [](const Vector& v) {
            return std::isfinite(v.x) && std::isfinite(v.y);
        })) {
        polygon.clear();
        margin = 0.0f;
    }
    // Maps the polygon's coordinates to the level reached so far. It grows on the right with each
    // step up, so the innermost transform is applied first.
    Matrix m;
    Element* e = this;
    for (bool firstPass = true;; firstPass = false) {
        if (!e->IsShown())
            return;
        // The element's own clipping is skipped on the first pass, as it concerns its children and
        // not itself. A whole-window request has no box to clip.
        if (!firstPass && !polygon.empty()) {
            IContainer* clipping = e->AsContainer();
            if (clipping != nullptr && clipping->GetClipToBounds()) {
                // The margin is in the polygon's units, so the box is grown before m maps it into
                // this container's child space.
                const Rect box
                    = Rect::FromPoints(polygon.data(), static_cast<uint32_t>(polygon.size())).Inflated(margin);
                const Rect bounds = m.TransformBounds(box);
                Rect visible;
                // Nothing of the area shows through this container, so there is nothing to redraw.
                if (!Rect::Intersect(bounds, clipping->GetClipRect(), visible))
                    return;
                // Partly clipped: the visible rectangle becomes the new polygon in the current
                // space, so m starts over and the margin, already in the box, drops to 0. With m
                // identity, a polygon from (0,0) to (10,10), margin 2 and clip (0,0) to (8,20),
                // the box (-2,-2) to (12,12) is cut to (0,0) to (8,12). An area wholly inside
                // keeps its exact polygon.
                if (!(visible == bounds)) {
                    const auto corners = visible.GetCorners();
                    polygon.assign(corners.begin(), corners.end());
                    m = Matrix::Identity();
                    margin = 0.0f;
                }
            }
        }
        // Added before the root test, so that the root's own transform is included.
        m = m * e->GetTransform();
        if (e->AsRootElement() != nullptr)
            break;
        if (e->_container == nullptr)
            return;
        m = m * e->_container->GetChildTransform();
        e = e->_container->GetElement();
        // The starting element was tested at the top; this does the same for each ancestor,
        // because a hidden container hides its contents.
        if (!e->_visible)
            return;
    }
    IProjectOrFrame* projectOrFrame = e->AsRootElement()->GetProjectOrFrame();
    if (projectOrFrame == nullptr)
        return;
    if (!m.IsIdentity()) {
        m.TransformPoints(polygon.data(), static_cast<uint32_t>(polygon.size()));
        // The margin is a length, so it is mapped as a vector and measured again: at scale 2 a
        // margin of 3 becomes (6,0), hence 6, and a quarter turn gives a vector of length 3, hence
        // still 3.
        const Vector scaled = m.TransformVector({margin, 0.0f});
        margin = std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y);
    }
    // A transform out of range likewise.
    const bool finite = std::isfinite(margin) && std::all_of(polygon.begin(), polygon.end(), [](const Vector& v) {
                            return std::isfinite(v.x) && std::isfinite(v.y);
                        });
    if (!finite) {
        polygon.clear();
        margin = 0.0f;
    }
    // A null pointer with count 0 asks for the whole window.
    projectOrFrame->InvalidatePolygon(polygon.empty() ? nullptr : polygon.data(), static_cast<uint32_t>(polygon.size()),
                                      margin, nullptr);
}

Element* Element::MapPointsToTop(Vector* points, uint32_t count)
{
    Element* e = this;
    // Overwrites the caller's points. The order matches InvalidatePolygon: own transform, then the
    // container's child transform, then the container's own, and so on up.
    e->GetTransform().TransformPoints(points, count);
    while (e->AsRootElement() == nullptr) {
        if (e->_container == nullptr) {
            // A tree without a root is expected only under a floating frame. Its top element is
            // then the answer, and the points are in the space that element is placed in.
            if (!IsFloatingFrame(e))
                DRAWING_ASSERT_TEXT("dynamic_cast<const FloatingFrame*>(this) != nullptr");
            return e;
        }
        e->_container->GetChildTransform().TransformPoints(points, count);
        e = e->_container->GetElement();
        e->GetTransform().TransformPoints(points, count);
    }
    return e;
}

bool Element::TakesAttributeList() const { return false; }

void Element::OnPropertyChanging(PropertyDescriptor* pd, InvalidationMode mode)
{
    // The first of two redraw requests. InvalidatePolygon does nothing for an element whose
    // Visible is off, so hiding must mark the area while the flag is still true, and showing must
    // mark it afterwards in OnPropertyChanged.
    if (mode == InvalidationMode::Subtree) {
        Invalidate();
        if (IContainer* container = AsContainer())
            container->InvalidateChildren();
    }
    BindableObject::OnPropertyChanging(pd, mode);
}

void Element::OnPropertyChanged(PropertyDescriptor* pd, InvalidationMode mode)
{
    BindableObject::OnPropertyChanged(pd, mode);
    // Such a change does not alter the drawing. The base class has already been told by then, so
    // its part of the notification still happens.
    if (mode == InvalidationMode::None)
        return;
    Invalidate();
    if (mode == InvalidationMode::Subtree) {
        if (IContainer* container = AsContainer())
            container->InvalidateChildren();
    }
}

void Element::RaisePropertyChangingEvent(const PropertyChange& change)
{
    // Noted here and again in RaisePropertyChangedEvent, so bounds measured between the two events
    // do not outlast the change.
    NoteDrawBoundsChanged();
    BindableObject::RaisePropertyChangingEvent(change);
}

void Element::RaisePropertyChangedEvent(const PropertyChange& change)
{
    NoteDrawBoundsChanged();
    BindableObject::RaisePropertyChangedEvent(change);
}

// Needs a container: the call goes through _container without a test, which NoteDrawBoundsChanged
// makes first.
void Element::NoteDrawBoundsChangedInContainer() { _container->GetContainerElement().OnChildDrawBoundsChanged(this); }

void Element::StartPasswordCountdown(int32_t seconds)
{
    // A timeout of 0 (or below) grants nothing: no count to run down.
    _passwordSecondsLeft = seconds > 0 ? seconds : 0;
    // A new password entry starts the count afresh. The old timer goes first, or two timers would
    // count the same number down.
    _passwordTimer.reset();
    if (_passwordSecondsLeft == 0)
        return;
    IScheduler* scheduler = Application != nullptr ? Application->GetScheduler() : nullptr;
    DRAWING_CHECK_OR_RETURN(scheduler != nullptr);
    // The callback is static, so the element travels as the context pointer and is cast back in
    // OnPasswordTimer.
    _passwordTimer = scheduler->CreateTimer(&Element::OnPasswordTimer, this, kPasswordTimerPeriodMs, false);
}

void Element::OnPasswordTimer(void* context, bool final)
{
    auto* self = static_cast<Element*>(context);
    // The count stops at 0: a grant lives only while it is above.
    if (self->_passwordSecondsLeft > 0)
        --self->_passwordSecondsLeft;
    // From 3 the ticks give 2, 1 and 0, and the third drops the timer. A final call drops it
    // whatever the count.
    if (self->_passwordSecondsLeft == 0 || final)
        self->_passwordTimer.reset();
}

} // namespace Drawing
