#pragma once

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FlashArea.h"
#include "Mimics/DrawingLib/Graphics/FlashState.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>
#include <memory>

namespace Drawing {

class IContainer;
class IPlayWindow;
class IProjectOrFrame;
class IRenderer;
class RootElement;

// Base of everything drawn on a page: the common properties, the link to
// the holding container, the play-window and playing life cycle, pointer
// routing down the tree, invalidation, and colour resolution with flashing.
// GUI thread only.
class Element : public BindableObject {
public:
    struct AddedToPlayWindowEvent {
        using Handler = void (*)(void* context, Element* sender, IPlayWindow* window);
    };
    struct RemovingFromPlayWindowEvent {
        using Handler = void (*)(void* context, Element* sender, IPlayWindow* window);
    };
    struct InsertedIntoContainerEvent {
        using Handler
            = void (*)(void* context, Element* sender, IContainer* container, uint32_t index, int32_t reserved);
    };
    struct RemovingFromContainerEvent {
        using Handler
            = void (*)(void* context, Element* sender, IContainer* container, uint32_t index, int32_t reserved);
    };

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> VisiblePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> UserActionsLockedPD;
    static StaticValuePropertyDescriptor<FlashStatePDTraits> FlashStatePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> FlashPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> FlashSteadyOnPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> FlashFastPD;
    static StaticValuePropertyDescriptor<FlashAreaPDTraits> FlashAreaPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FlashColorPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> LockOverlayVisiblePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> LockOverlayColorPD;
    static StaticValuePropertyDescriptor<StringPDTraits> NamePD;

    Element()
        : _container(nullptr)
        , _visible(kVisibleDefault)
        , _userActionsLocked(kUserActionsLockedDefault)
        , _flash(kFlashDefault)
        , _flashSteadyOn(kFlashSteadyOnDefault)
        , _flashFast(kFlashFastDefault)
        , _flashArea(kFlashAreaDefault)
        , _flashColor(kFlashColorDefault)
        , _lockOverlayVisible(kLockOverlayVisibleDefault)
        , _lockOverlayColor(kLockOverlayColorDefault)
        , _playing(false)
        , _passwordSecondsLeft(0)
    {}
    // Copies the properties and bindings; the copy is free and stopped.
    Element(const Element& other);
    // Must be out of any container and stopped.
    ~Element() override;

    const TypeDescriptor* GetType() const override;
    // Elements need no attribute list; a class that does says so.
    bool TakesAttributeList() const override;

    // Containers pass the provider on to their children; a container with
    // BackgroundProcessing uses the application's background provider and
    // stays attached to it when the page detaches.
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    virtual void OnAddedToPlayWindow(IPlayWindow* window);
    virtual void OnRemovingFromPlayWindow(IPlayWindow* window);
    virtual void Draw(IRenderer& renderer, const DrawContext& context) = 0;
    // Drawn after the children while UserActionsLocked is set.
    virtual void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) = 0;
    // Asks for the element's area to be redrawn.
    virtual void Invalidate() = 0;

    // Points are in the element's own coordinates; playMode is the
    // IsPlaying answer of the shown project or frame.
    virtual void OnMouseMove(IPlayWindow* window, bool playMode, float x, float y);
    virtual void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut);
    virtual void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y);
    // The play window took back the pointer or touch capture of this element
    // and no release will follow (its page or window went, a message box or
    // another window took the pointer, the operator logged out): whatever the
    // press holds for the operator is let go here.
    virtual void OnCaptureLost(IPlayWindow* window);
    virtual bool OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta);
    // Modifier flags: VirtualKeys::kModifierShift, ...Control, ...Alt added.
    virtual bool OnKeyDown(IPlayWindow* window, int32_t virtualKey, int32_t modifiers);
    virtual bool OnKeyUp(IPlayWindow* window, int32_t virtualKey, int32_t modifiers);
    virtual bool OnChar(IPlayWindow* window, int32_t character);
    virtual void OnGesture(IPlayWindow* window, bool playMode, uint32_t gestureFlags, float x, float y,
                           Element*& capturingElementOut);

    virtual RootElement* AsRootElement();
    virtual IContainer* AsContainer();
    const RootElement* AsRootElement() const { return const_cast<Element*>(this)->AsRootElement(); }
    // Maps the element's coordinates into its container's child space.
    virtual Matrix GetTransform() const;
    virtual void OnLanguageChanged();
    // The display zone changed (local time or GMT, the PC's zone or clock):
    // an element that keeps times it showed takes them anew. The play window
    // repaints the page after telling every element.
    virtual void OnTimeBaseChanged();
    virtual void OnFlashTick(int32_t argument);
    virtual void StartPlaying();
    virtual void StopPlaying();
    virtual void OnInsertedIntoContainer(IContainer* container, uint32_t index, int32_t reserved);
    virtual void OnRemovingFromContainer(IContainer* container, uint32_t index, int32_t reserved);
    virtual void SetUserActionsLocked(bool locked);
    // False while the container hides this element (an unselected tab page).
    virtual bool IsShown() const;
    // The container hid or showed this element's subtree.
    virtual void OnShownChanged();

    // The property playing a role, for code that does not know the class.
    virtual ValuePropertyDescriptor* GetLineColorPD();
    virtual ValuePropertyDescriptor* GetFillColorPD();
    virtual ValuePropertyDescriptor* GetTextColorPD();
    virtual ValuePropertyDescriptor* GetFillPatternColorPD();
    virtual ValuePropertyDescriptor* GetLinePositionPD();
    virtual ValuePropertyDescriptor* GetLineWidthPD();
    virtual ValuePropertyDescriptor* GetP0CapStylePD();
    virtual ValuePropertyDescriptor* GetP1CapStylePD();
    virtual ValuePropertyDescriptor* GetP0CapSizePD();
    virtual ValuePropertyDescriptor* GetP1CapSizePD();
    virtual ValuePropertyDescriptor* GetCornerRoundRadiusPD();
    virtual ValuePropertyDescriptor* GetLineStylePD();
    virtual ValuePropertyDescriptor* GetFillPatternPD();
    virtual ValuePropertyDescriptor* GetLightingStylePD();
    virtual ValuePropertyDescriptor* GetHorzAlignmentPD();
    virtual ValuePropertyDescriptor* GetVertAlignmentPD();
    virtual ValuePropertyDescriptor* GetMultilinePD();
    virtual ValuePropertyDescriptor* GetKeepHorizontalPD();
    virtual ValuePropertyDescriptor* GetFontPD();
    virtual ValuePropertyDescriptor* GetTextPD();
    virtual ValuePropertyDescriptor* GetObfuscateTextsPD();
    // Text elements give the rectangle their text occupies.
    virtual Rect& GetTextBounds(Rect& bounds);
    // The rectangle (own coordinates) that Draw first tests against the
    // update region, drawing nothing at all when it is outside, so that the
    // tree painter may test it before building a context. False: Draw
    // decides for itself. A class answers for its own type only, never for
    // a derived one that draws differently.
    virtual bool GetDrawTestRect(Rect& rect);
    // Any change of a property may move what the element draws: its
    // container measures it again before the next partial repaint.
    void RaisePropertyChangingEvent(const PropertyChange& change) override;
    void RaisePropertyChangedEvent(const PropertyChange& change) override;

    IContainer* GetContainer() const noexcept { return _container; }
    bool IsPlaying() const noexcept { return _playing; }
    // Walks up to the root; null outside an attached tree.
    IProjectOrFrame* TryGetProjectOrFrame() const;
    void RemoveFromContainer();
    bool AreUserActionsLocked() const;
    // Looks at IsShown of the element and its ancestors, not at Visible.
    bool IsEffectivelyVisible() const;

    bool GetVisible() const noexcept { return _visible; }
    void SetVisible(bool visible);
    bool GetUserActionsLocked() const noexcept { return _userActionsLocked; }
    bool GetFlash() const noexcept { return _flash; }
    void SetFlash(bool flash);
    bool GetFlashSteadyOn() const noexcept { return _flashSteadyOn; }
    void SetFlashSteadyOn(bool steadyOn);
    bool GetFlashFast() const noexcept { return _flashFast; }
    void SetFlashFast(bool fast);
    FlashArea GetFlashArea() const noexcept { return _flashArea; }
    void SetFlashArea(FlashArea area);
    Color GetFlashColor() const noexcept { return _flashColor; }
    void SetFlashColor(Color color);
    bool GetLockOverlayVisible() const noexcept { return _lockOverlayVisible; }
    void SetLockOverlayVisible(bool visible);
    Color GetLockOverlayColor() const noexcept { return _lockOverlayColor; }
    void SetLockOverlayColor(Color color);

    // 0 off, 1 flashing, 2 steady on.
    int32_t GetFlashPhase() const noexcept;
    FlashState GetFlashState() const noexcept { return static_cast<FlashState>(GetFlashPhase()); }
    void SetFlashState(FlashState state);

    // Colours resolved through the context's table, with the flash colour
    // in place while it is in use. False: nothing is to be drawn.
    bool GetEffectiveLineColor(const DrawContext& context, Color color, LineStyle style, float width, uint32_t& argbOut,
                               LineStyle& styleOut, float& widthOut) const;
    bool GetEffectiveFillColor(const DrawContext& context, Color fill, bool patternUsed, Color pattern,
                               uint32_t& fillArgbOut, uint32_t& patternArgbOut) const;
    bool GetEffectiveTextColor(const DrawContext& context, Color color, uint32_t& argbOut) const;

    // Redraw of the polygon (own coordinates) grown by margin, clipped by
    // clipping ancestors; nothing while hidden or outside an attached tree.
    // No points: the whole window.
    void InvalidatePolygon(float margin, const Vector* points, uint32_t count);
    // Maps the points into the top element's coordinates and answers it.
    Element* MapPointsToTop(Vector* points, uint32_t count);

    // The play window starts it after a password was entered; while seconds
    // are left a protected action needs no new password.
    void StartPasswordCountdown(int32_t seconds);
    int32_t GetPasswordSecondsLeft() const noexcept { return _passwordSecondsLeft; }

protected:
    // Subtree redraws the element and a container's children before and
    // after the change, Element the element after it.
    void OnPropertyChanging(PropertyDescriptor* pd, InvalidationMode mode) override;
    void OnPropertyChanged(PropertyDescriptor* pd, InvalidationMode mode) override;
    // What the element draws may have moved with no property event. Inline:
    // an element outside any container, as while it is read, needs no call.
    void NoteDrawBoundsChanged()
    {
        if (_container != nullptr)
            NoteDrawBoundsChangedInContainer();
    }
    // The ARGB of a colour in the context's table and the selected theme.
    static uint32_t LookUpArgb(const DrawContext& context, Color color, bool dimmed);
    // The flash colour replaces a colour of this area while in use.
    bool IsFlashColorInUse(const DrawContext& context, FlashArea colorArea) const;

private:
    friend class ChildBoundsIndex;
    friend class ContainerElement;

    void NoteDrawBoundsChangedInContainer();

    // The descriptors' defaults, known where an element is built, so that
    // building one stores constants instead of reading the descriptors.
    static constexpr bool kVisibleDefault = true;
    static constexpr bool kUserActionsLockedDefault = false;
    static constexpr bool kFlashDefault = false;
    static constexpr bool kFlashSteadyOnDefault = false;
    static constexpr bool kFlashFastDefault = false;
    static constexpr FlashArea kFlashAreaDefault = FlashArea::FillOnly;
    static constexpr Color kFlashColorDefault = Color::AlarmRed;
    static constexpr bool kLockOverlayVisibleDefault = true;
    static constexpr Color kLockOverlayColorDefault = Color::LockOverlay;

    static void OnPasswordTimer(void* context, bool final);

    IContainer* _container;
    bool _visible;
    bool _userActionsLocked;
    bool _flash;
    bool _flashSteadyOn;
    bool _flashFast;
    FlashArea _flashArea;
    Color _flashColor;
    bool _lockOverlayVisible;
    Color _lockOverlayColor;
    bool _playing;
    std::unique_ptr<ITimerHandle> _passwordTimer;
    int32_t _passwordSecondsLeft;
    // The element's position in its container when the container's bounds
    // index was built (ChildBoundsIndex).
    uint32_t _boundsSlot = 0;
};

} // namespace Drawing
