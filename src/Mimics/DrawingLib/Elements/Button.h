#pragma once

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Elements/VirtualKeyPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignmentPDTraits.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/Graphics/VertAlignment.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserActionList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {

class TypedAppEvent;
class UserAction;

// The page's push button: pressing and releasing it runs its user actions
// one after the other and records each completed one in the operator log.
// It looks pressed while held, can repeat its press actions while held, can
// be linked to keyboard keys and triggered by application events, and holds
// child elements that sink with it. GUI thread only.
class Button : public MovableSizableRectangularElement, public IContainer {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> TextPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> BorderWidthPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> BorderStylePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorActionRunningPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillPatternColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> TextColorPD;
    static StaticValuePropertyDescriptor<LightingStylePDTraits> LightingStylePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CornerRoundRadiusPD;
    static StaticValuePropertyDescriptor<FontPDTraits> FontPD;
    static StaticValuePropertyDescriptor<HorzAlignmentPDTraits> HorzAlignmentPD;
    static StaticValuePropertyDescriptor<VertAlignmentPDTraits> VertAlignmentPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> KeepHorizontalPD;
    static TypedObjectPropertyDescriptor<UserAction> ClickActionPD;
    static ObjectCollectionPropertyDescriptor ClickActionsPD;
    static ObjectCollectionPropertyDescriptor MouseButtonDownActionsPD;
    static StaticValuePropertyDescriptor<VirtualKeyPDTraits> LinkedKeyPD;
    static StaticValuePropertyDescriptor<VirtualKeyPDTraits> AlternateLinkedKeyPD;
    static TypedObjectPropertyDescriptor<TypedAppEvent> ClickActionsTriggerPD;
    static TypedObjectPropertyDescriptor<TypedAppEvent> MBDownActionsTriggerPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> RepeatMouseDownActionPD;

    static Object* Create();

    Button();
    Button(const Button&) = delete;
    ~Button() override;

    const TypeDescriptor* GetType() const override;
    // "MouseButtonUpActions", "OutlineColor" and "RoundRadius" are older names.
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    // A held press that started its mouse-down actions ends with its click
    // actions, without asking again (the press was allowed) and without those
    // that leave the page.
    void OnCaptureLost(IPlayWindow* window) override;
    IContainer* AsContainer() override { return this; }
    void StartPlaying() override;
    void StopPlaying() override;
    void OnShownChanged() override;
    Rect& GetTextBounds(Rect& bounds) override;
    void OnGeometryChanging() override;
    void OnGeometryChanged() override;

    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    ValuePropertyDescriptor* GetTextColorPD() override;
    ValuePropertyDescriptor* GetFillPatternColorPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetCornerRoundRadiusPD() override;
    ValuePropertyDescriptor* GetLineStylePD() override;
    ValuePropertyDescriptor* GetFillPatternPD() override;
    ValuePropertyDescriptor* GetLightingStylePD() override;
    ValuePropertyDescriptor* GetHorzAlignmentPD() override;
    ValuePropertyDescriptor* GetVertAlignmentPD() override;
    ValuePropertyDescriptor* GetKeepHorizontalPD() override;
    ValuePropertyDescriptor* GetFontPD() override;
    ValuePropertyDescriptor* GetTextPD() override;

    ContainerElement& GetContainerElement() override { return _containerElement; }
    Element* GetElement() override { return this; }
    // The children sink by one unit while the button is held.
    Matrix GetChildTransform() const override;
    Rect GetClipRect() const override;

    // Runs the click list, or the mouse-down list, once; nothing outside a page.
    void RunActions(IPlayWindow* window, bool mouseDownList);
    // The play window's keyboard input for the button carrying a key;
    // answer whether the key was handled.
    bool PressByKey();
    bool ReleaseByKey(IPlayWindow* window);

    bool IsPressed() const noexcept { return _pressed; }
    bool IsRepeating() const noexcept { return _repeatTick.IsConnected(); }
    UserActionList& GetClickActions() noexcept { return _clickActions; }
    UserActionList& GetMouseButtonDownActions() noexcept { return _mouseButtonDownActions; }

    StringBuffer GetText() const;
    void SetText(const StringBuffer& text);
    Font GetFont() const { return _font; }
    void SetFont(const Font& font);
    // Made on first use: a button being read or made lays its text out once,
    // when it is first drawn or measured.
    ITextLayout* GetTextLayout() const { return EnsureTextLayout(); }
    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float width);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle style);
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    Color GetFillColorActionRunning() const noexcept { return _fillColorActionRunning; }
    void SetFillColorActionRunning(Color color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern pattern);
    Color GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(Color color);
    Color GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(Color color);
    LightingStyle GetLightingStyle() const noexcept { return _lightingStyle; }
    void SetLightingStyle(LightingStyle style);
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float radius);
    HorzAlignment GetHorzAlignment() const noexcept { return _horzAlignment; }
    void SetHorzAlignment(HorzAlignment alignment);
    VertAlignment GetVertAlignment() const noexcept { return _vertAlignment; }
    void SetVertAlignment(VertAlignment alignment);
    bool GetKeepHorizontal() const noexcept { return _keepHorizontal; }
    void SetKeepHorizontal(bool keepHorizontal);
    uint32_t GetLinkedKey() const noexcept { return _linkedKey; }
    void SetLinkedKey(uint32_t key);
    uint32_t GetAlternateLinkedKey() const noexcept { return _alternateLinkedKey; }
    void SetAlternateLinkedKey(uint32_t key);
    bool GetRepeatMouseDownAction() const noexcept { return _repeatMouseDownAction; }
    void SetRepeatMouseDownAction(bool repeat);
    TypedAppEvent* GetClickActionsTrigger() const noexcept { return _clickActionsTrigger.Get(); }
    void SetClickActionsTrigger(TypedAppEvent* trigger);
    TypedAppEvent* GetMBDownActionsTrigger() const noexcept { return _mbDownActionsTrigger.Get(); }
    void SetMBDownActionsTrigger(TypedAppEvent* trigger);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr uint32_t kAlternateLinkedKeyDefault = 0u;
    static constexpr Color kBorderColorDefault = Color::ButtonOutline;
    static constexpr LineStyle kBorderStyleDefault = LineStyle::Flat;
    static constexpr float kBorderWidthDefault = 0.0f;
    static constexpr float kCornerRoundRadiusDefault = 5.0f;
    static constexpr Color kFillColorDefault = Color::ButtonFill;
    static constexpr Color kFillColorActionRunningDefault = Color::ButtonFillActionRunning;
    static constexpr FillPattern kFillPatternDefault = FillPattern::Solid;
    static constexpr Color kFillPatternColorDefault = Color::Foreground;
    static constexpr HorzAlignment kHorzAlignmentDefault = HorzAlignment::Center;
    static constexpr bool kKeepHorizontalDefault = false;
    static constexpr LightingStyle kLightingStyleDefault = LightingStyle::Horizontal;
    static constexpr uint32_t kLinkedKeyDefault = 0u;
    static constexpr bool kRepeatMouseDownActionDefault = false;
    static constexpr Color kTextColorDefault = Color::Foreground;
    static constexpr VertAlignment kVertAlignmentDefault = VertAlignment::Center;

    static void OnRepeatTick(void* context, uint64_t nowMs);
    static void OnClickActionsTriggered(void* context, TypedAppEvent* sender);
    static void OnMBDownActionsTriggered(void* context, TypedAppEvent* sender);
    static void OnActionCompleted(void* context, UserAction* sender);

    void SetTrigger(ObjectRef<TypedAppEvent>& member, EventConnection& connection, TypedAppEvent* trigger,
                    PropertyDescriptor* pd, void (*handler)(void*, TypedAppEvent*));
    void RunForEveryPlayWindow(bool mouseDownList);
    void RebuildTextLayout(StringBuffer text);
    ITextLayout* EnsureTextLayout() const;
    const StringBuffer& GetDisplayedText() const;
    void SetPressed(bool pressed);
    void StopRepeat();
    // The press starts its mouse-down actions: the server they write to is
    // kept for the release, and a release still held from the last press is
    // let go, the press writing anew.
    void StartPress();
    // The release of a press that started its mouse-down actions: the click
    // actions that do not leave the page.
    void EndStartedPress(IPlayWindow* window);
    // Answers the play window's permission for an action of this button;
    // without a container nothing can grant it.
    int32_t CheckPermission(IPlayWindow* window);

    ContainerElement _containerElement;
    float _borderWidth;
    LineStyle _borderStyle;
    Color _fillColor;
    Color _fillColorActionRunning;
    Color _borderColor;
    Color _textColor;
    Color _fillPatternColor;
    HorzAlignment _horzAlignment;
    VertAlignment _vertAlignment;
    FillPattern _fillPattern;
    LightingStyle _lightingStyle;
    bool _pressed;
    float _cornerRoundRadius;
    // The page's own text; the layout shows its translation.
    StringBuffer _text;
    uint32_t _textKey;
    Font _font;
    mutable ObjectRef<ITextLayout> _textLayout;
    // The text of a layout still to be made in _font.
    mutable StringBuffer _pendingLayoutText;
    mutable bool _textLayoutPending;
    uint32_t _linkedKey;
    uint32_t _alternateLinkedKey;
    bool _repeatMouseDownAction;
    bool _keepHorizontal;
    IPlayWindow* _repeatWindow;
    EventConnection _repeatTick;
    // The current press ran its mouse-down actions or started their repeat.
    bool _pressStarted;
    // The host's PressServer when the current press started.
    int32_t _pressServer = 0;
    // Actions logged during the current press while it repeats.
    std::vector<const UserAction*> _repeatLogged;
    UserActionList _mouseButtonDownActions;
    UserActionList _clickActions;
    ObjectRef<TypedAppEvent> _clickActionsTrigger;
    ObjectRef<TypedAppEvent> _mbDownActionsTrigger;
    EventConnection _clickActionsTriggerConnection;
    EventConnection _mbDownActionsTriggerConnection;
    std::vector<EventConnection> _completionConnections;
};

} // namespace Drawing
