#include "Mimics/DrawingLib/Elements/Button.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Events/AppEvent.h"
#include "Mimics/DrawingLib/Events/TypedAppEvent.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/UserActions/IActionUnloadsProject.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/IReleaseUserAction.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "Mimics/DrawingLib/UserActions/UserActionCompletedEvent.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace Drawing {

using ElementHelpers::EqualsName;
using ElementHelpers::kPermissionAfterDialog;
using ElementHelpers::kPermissionRefused;
using ElementHelpers::SelectedTheme;

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// The pressed look: body and pattern 20 % and bevel 50 % towards black.
constexpr uint32_t kPressedFillPercent = 80;
constexpr uint32_t kPressedBevelPercent = 50;
constexpr uint32_t kBevelPercent = 50;
// Darkened by a fifth, a near-black face looks the same held as released: a
// ring inside the bevel, in the text's colour, shows the press in every scheme.
constexpr float kPressedRingWidth = 2.0f;
constexpr float kPressedTextOffset = 3.0f;
constexpr float kPressedChildrenOffset = 1.0f;
constexpr float kTextMarginX = 3.0f;
constexpr float kFrameOutlineWidth = 0.5f;
constexpr float kFrameOutlineGrowth = 0.25f;

constexpr char16_t kDefaultText[] = u"(Button)";

bool IsButtonAction(UserAction* action) { return dynamic_cast<IButtonUserAction*>(action) != nullptr; }

bool IsMouseDownOffer(UserAction* action)
{
    return IsButtonAction(action) && dynamic_cast<IActionUnloadsProject*>(action) == nullptr;
}

Button* AsButton(Object* object) { return static_cast<Button*>(object); }

using ClickActions = UserActionListAccessors<Button, &Button::GetClickActions>;
std::vector<const TypeDescriptor*> ClickActionTypes(Object*)
{
    return UserActionList::GetInsertableTypes(&IsButtonAction);
}

using MouseDownActions = UserActionListAccessors<Button, &Button::GetMouseButtonDownActions>;
std::vector<const TypeDescriptor*> MouseDownActionTypes(Object*)
{
    return UserActionList::GetInsertableTypes(&IsMouseDownOffer);
}

UserAction* GetFirstClickAction(Object* object) { return AsButton(object)->GetClickActions().GetItem(0); }
void AppendClickAction(Object* object, UserAction* action)
{
    if (action != nullptr)
        AsButton(object)->GetClickActions().AppendQuietly(AsButton(object), action);
}

std::vector<const TypeDescriptor*> TriggerTypes(Object*)
{
    return TypeDescriptor::GetCreatableDerivedTypes(&AppEvent::StaticType);
}
TypedAppEvent* GetClickTrigger(Object* object) { return AsButton(object)->GetClickActionsTrigger(); }
void SetClickTrigger(Object* object, TypedAppEvent* trigger) { AsButton(object)->SetClickActionsTrigger(trigger); }
TypedAppEvent* GetMBDownTrigger(Object* object) { return AsButton(object)->GetMBDownActionsTrigger(); }
void SetMBDownTrigger(Object* object, TypedAppEvent* trigger) { AsButton(object)->SetMBDownActionsTrigger(trigger); }

const UserActionList::Checks kClickChecks{u"index <= button->_mouseButtonUpActions.size()",
                                          u"index < button->_mouseButtonUpActions.size()", u"asUserAction != nullptr",
                                          u"dynamic_cast<IButtonUserAction*>(asUserAction) != nullptr"};
const UserActionList::Checks kMouseDownChecks{u"index <= button->_mouseButtonDownActions.size()",
                                              u"index < button->_mouseButtonDownActions.size()",
                                              u"asUserAction != nullptr", nullptr};

} // namespace

StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    Button::TextPD({.name = u"Text", .category = u"COMMON"}, StringBuffer(kDefaultText),
                   MemberAccessors<TranslatableStringPDTraits, &Button::GetText, &Button::SetText>());
StaticValuePropertyDescriptor<CoordPDTraits> Button::BorderWidthPD(
    {.name = u"BorderWidth",
     .description = u"The width of the border, in pixels. This value is scaled by zooming in the application and by "
                    u"the Windows DPI setting.",
     .category = u"COMMON"},
    kBorderWidthDefault, MemberAccessors<CoordPDTraits, &Button::GetBorderWidth, &Button::SetBorderWidth>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    Button::BorderStylePD({.name = u"BorderStyle", .category = u"COMMON"}, kBorderStyleDefault,
                          MemberAccessors<LineStylePDTraits, &Button::GetBorderStyle, &Button::SetBorderStyle>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Button::BorderColorPD({.name = u"BorderColor", .category = u"COMMON"}, kBorderColorDefault,
                          MemberAccessors<ColorPDTraits, &Button::GetBorderColor, &Button::SetBorderColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Button::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, kFillColorDefault,
                        MemberAccessors<ColorPDTraits, &Button::GetFillColor, &Button::SetFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> Button::FillColorActionRunningPD(
    {.name = u"FillColorActionRunning", .category = u"COMMON"}, kFillColorActionRunningDefault,
    MemberAccessors<ColorPDTraits, &Button::GetFillColorActionRunning, &Button::SetFillColorActionRunning>());
StaticValuePropertyDescriptor<FillPatternPDTraits>
    Button::FillPatternPD({.name = u"FillPattern", .category = u"COMMON"}, kFillPatternDefault,
                          MemberAccessors<FillPatternPDTraits, &Button::GetFillPattern, &Button::SetFillPattern>());
StaticValuePropertyDescriptor<ColorPDTraits> Button::FillPatternColorPD(
    {.name = u"FillPatternColor", .category = u"COMMON"}, kFillPatternColorDefault,
    MemberAccessors<ColorPDTraits, &Button::GetFillPatternColor, &Button::SetFillPatternColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Button::TextColorPD({.name = u"TextColor", .category = u"COMMON"}, kTextColorDefault,
                        MemberAccessors<ColorPDTraits, &Button::GetTextColor, &Button::SetTextColor>());
StaticValuePropertyDescriptor<LightingStylePDTraits> Button::LightingStylePD(
    {.name = u"LightingStyle", .category = u"COMMON"}, kLightingStyleDefault,
    MemberAccessors<LightingStylePDTraits, &Button::GetLightingStyle, &Button::SetLightingStyle>());
StaticValuePropertyDescriptor<CoordPDTraits> Button::CornerRoundRadiusPD(
    {.name = u"CornerRoundRadius", .category = u"LAYOUT"}, kCornerRoundRadiusDefault,
    MemberAccessors<CoordPDTraits, &Button::GetCornerRoundRadius, &Button::SetCornerRoundRadius>());
// Always written: no default.
StaticValuePropertyDescriptor<FontPDTraits>
    Button::FontPD({.name = u"Font", .category = u"MISC", .browsable = false},
                   MemberAccessors<FontPDTraits, &Button::GetFont, &Button::SetFont>());
StaticValuePropertyDescriptor<HorzAlignmentPDTraits> Button::HorzAlignmentPD(
    {.name = u"HorzAlignment",
     .description = u"The horizontal alignment of the text within the button.",
     .category = u"LAYOUT"},
    kHorzAlignmentDefault,
    MemberAccessors<HorzAlignmentPDTraits, &Button::GetHorzAlignment, &Button::SetHorzAlignment>());
StaticValuePropertyDescriptor<VertAlignmentPDTraits> Button::VertAlignmentPD(
    {.name = u"VertAlignment",
     .description = u"The vertical alignment of the text within the button.",
     .category = u"LAYOUT"},
    kVertAlignmentDefault,
    MemberAccessors<VertAlignmentPDTraits, &Button::GetVertAlignment, &Button::SetVertAlignment>());
StaticValuePropertyDescriptor<BoolPDTraits> Button::KeepHorizontalPD(
    {.name = u"KeepHorizontal",
     .description = u"When true, the button is kept horizontal even if its container is rotated.",
     .category = u"MISC"},
    kKeepHorizontalDefault, MemberAccessors<BoolPDTraits, &Button::GetKeepHorizontal, &Button::SetKeepHorizontal>());
TypedObjectPropertyDescriptor<UserAction>
    Button::ClickActionPD({.name = u"ClickAction", .browsable = false, .serializable = false}, &ClickActionTypes,
                          &GetFirstClickAction, &AppendClickAction);
ObjectCollectionPropertyDescriptor Button::ClickActionsPD(
    {.name = u"ClickActions",
     .description = u"A list of actions performed when the end user clickactions. When more than one action is "
                    u"specified, they are initiated all at once.",
     .category = u"COMMON"},
    &ClickActions::Insert, &ClickActions::Remove, &ClickActions::Count, &ClickActions::GetItem, &ClickActionTypes);
ObjectCollectionPropertyDescriptor Button::MouseButtonDownActionsPD(
    {.name = u"MouseButtonDownActions",
     .description = u"A list of actions performed when the end user presses down on the button. When more than one "
                    u"action is specified, they are initiated all at once.",
     .category = u"COMMON"},
    &MouseDownActions::Insert, &MouseDownActions::Remove, &MouseDownActions::Count, &MouseDownActions::GetItem,
    &MouseDownActionTypes);
StaticValuePropertyDescriptor<VirtualKeyPDTraits> Button::LinkedKeyPD(
    {.name = u"LinkedKey",
     .description = u"When a LinkedKey is set, clicking this button will simulate pressing that key on the keyboard, "
                    u"and pressing the key on the keyboard will simulate clicking this button.",
     .category = u"COMMON"},
    kLinkedKeyDefault, MemberAccessors<VirtualKeyPDTraits, &Button::GetLinkedKey, &Button::SetLinkedKey>());
StaticValuePropertyDescriptor<VirtualKeyPDTraits> Button::AlternateLinkedKeyPD(
    {.name = u"AlternateLinkedKey",
     .description = u"When an AlternateLinkedKey is set, pressing the key on the keyboard will simulate clicking this "
                    u"button.",
     .category = u"COMMON"},
    kAlternateLinkedKeyDefault,
    MemberAccessors<VirtualKeyPDTraits, &Button::GetAlternateLinkedKey, &Button::SetAlternateLinkedKey>());
TypedObjectPropertyDescriptor<TypedAppEvent>
    Button::ClickActionsTriggerPD({.name = u"ClickActionsTrigger", .category = u"COMMON"}, &TriggerTypes,
                                  &GetClickTrigger, &SetClickTrigger);
TypedObjectPropertyDescriptor<TypedAppEvent>
    Button::MBDownActionsTriggerPD({.name = u"MBDownActionsTrigger", .category = u"COMMON"}, &TriggerTypes,
                                   &GetMBDownTrigger, &SetMBDownTrigger);
StaticValuePropertyDescriptor<BoolPDTraits> Button::RepeatMouseDownActionPD(
    {.name = u"RepeatMouseDownAction", .category = u"MISC"}, kRepeatMouseDownActionDefault,
    MemberAccessors<BoolPDTraits, &Button::GetRepeatMouseDownAction, &Button::SetRepeatMouseDownAction>());

namespace {
PropertyDescriptor* const kButtonPDs[] = {
    &ContainerElement::ChildrenPD,
    &ContainerElement::GridSpacingPD,
    &ContainerElement::ClipToBoundsPD,
    &Button::TextPD,
    &Button::BorderWidthPD,
    &Button::BorderStylePD,
    &Button::BorderColorPD,
    &Button::FillColorPD,
    &Button::FillColorActionRunningPD,
    &Button::FillPatternPD,
    &Button::FillPatternColorPD,
    &Button::TextColorPD,
    &Button::LightingStylePD,
    &Button::CornerRoundRadiusPD,
    &Button::FontPD,
    &Button::HorzAlignmentPD,
    &Button::VertAlignmentPD,
    &Button::KeepHorizontalPD,
    &Button::ClickActionPD,
    &Button::ClickActionsPD,
    &Button::MouseButtonDownActionsPD,
    &Button::LinkedKeyPD,
    &Button::AlternateLinkedKeyPD,
    &Button::ClickActionsTriggerPD,
    &Button::MBDownActionsTriggerPD,
    &Button::RepeatMouseDownActionPD,
    &ContainerElement::PermissionLevelRequestedPD,
    &ContainerElement::UserActionPasswordTimeoutPD,
};
} // namespace

const TypeDescriptor Button::StaticType(u"Button", nullptr, &MovableSizableRectangularElement::StaticType,
                                        &Button::Create, kButtonPDs);

Object* Button::Create() { return CreateObject<Button>(); }

Button::Button()
    : _containerElement(this)
    , _borderWidth(kBorderWidthDefault)
    , _borderStyle(kBorderStyleDefault)
    , _fillColor(kFillColorDefault)
    , _fillColorActionRunning(kFillColorActionRunningDefault)
    , _borderColor(kBorderColorDefault)
    , _textColor(kTextColorDefault)
    , _fillPatternColor(kFillPatternColorDefault)
    , _horzAlignment(kHorzAlignmentDefault)
    , _vertAlignment(kVertAlignmentDefault)
    , _fillPattern(kFillPatternDefault)
    , _lightingStyle(kLightingStyleDefault)
    , _pressed(false)
    , _cornerRoundRadius(kCornerRoundRadiusDefault)
    , _text(TextPD.GetDefaultValue())
    // The default text's key, worked out once.
    , _textKey([] {
        static const uint32_t key = HashTranslatablePhrase(TextPD.GetDefaultValue().View()).hash;
        return key;
    }())
    , _font(Font::GetDefaultControlFont())
    , _textLayoutPending(false)
    , _linkedKey(kLinkedKeyDefault)
    , _alternateLinkedKey(kAlternateLinkedKeyDefault)
    , _repeatMouseDownAction(kRepeatMouseDownActionDefault)
    , _keepHorizontal(kKeepHorizontalDefault)
    , _repeatWindow(nullptr)
    , _pressStarted(false)
    , _mouseButtonDownActions(&MouseButtonDownActionsPD, kMouseDownChecks, nullptr)
    , _clickActions(&ClickActionsPD, kClickChecks, &IsButtonAction)
{
    // Outside play the default text becomes a phrase of the dictionary.
    RebuildTextLayout(Dictionary::Instance().Translate(_text, _textKey, false));
}

Button::~Button()
{
    _repeatTick.Reset();
    _completionConnections.clear();
    _clickActions.Clear(this);
    _mouseButtonDownActions.Clear(this);
    SetTrigger(_clickActionsTrigger, _clickActionsTriggerConnection, nullptr, nullptr, nullptr);
    SetTrigger(_mbDownActionsTrigger, _mbDownActionsTriggerConnection, nullptr, nullptr, nullptr);
    _textLayout = nullptr;
    _containerElement.RemoveAllChildren();
}

const TypeDescriptor* Button::GetType() const { return &StaticType; }

PropertyDescriptor* Button::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    if (EqualsName(nameBegin, nameEnd, u"MouseButtonUpActions"))
        return &ClickActionsPD;
    if (EqualsName(nameBegin, nameEnd, u"OutlineColor"))
        return &BorderColorPD;
    if (EqualsName(nameBegin, nameEnd, u"RoundRadius"))
        return &CornerRoundRadiusPD;
    return MovableSizableRectangularElement::FindPropertyDescriptor(nameBegin, nameEnd);
}

void Button::AttachDataProvider(IDataProvider* provider)
{
    MovableSizableRectangularElement::AttachDataProvider(provider);
    _clickActions.AttachDataProvider(provider);
    _mouseButtonDownActions.AttachDataProvider(provider);
    if (_clickActionsTrigger)
        _clickActionsTrigger->AttachDataProvider(provider);
    if (_mbDownActionsTrigger)
        _mbDownActionsTrigger->AttachDataProvider(provider);
}

void Button::DetachDataProvider(IDataProvider* provider)
{
    if (_clickActionsTrigger)
        _clickActionsTrigger->DetachDataProvider(provider);
    if (_mbDownActionsTrigger)
        _mbDownActionsTrigger->DetachDataProvider(provider);
    _clickActions.DetachDataProvider(provider);
    _mouseButtonDownActions.DetachDataProvider(provider);
    MovableSizableRectangularElement::DetachDataProvider(provider);
}

void Button::Draw(IRenderer& renderer, const DrawContext& context)
{
    const Rect rect = GetRect();
    const auto corners = rect.GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;

    const bool running = _clickActions.IsAnyRunning(context.window, context.projectOrFrame)
        || _mouseButtonDownActions.IsAnyRunning(context.window, context.projectOrFrame);
    const Color bodyColor = running ? _fillColorActionRunning : _fillColor;
    uint32_t fillArgb = 0;
    uint32_t patternArgb = 0;
    const bool hasFill = GetEffectiveFillColor(context, bodyColor, _fillPattern != FillPattern::Solid,
                                               _fillPatternColor, fillArgb, patternArgb);
    uint32_t textArgb = 0;
    const bool hasText = GetEffectiveTextColor(context, _textColor, textArgb);
    uint32_t borderArgb = LookUpArgb(context, _borderColor, context.dimmed);
    LineStyle borderStyle = _borderStyle;
    float borderWidth = _borderWidth;
    const bool hasBorder = GetEffectiveLineColor(context, _borderColor, _borderStyle, _borderWidth, borderArgb,
                                                 borderStyle, borderWidth);
    if (!hasBorder)
        borderWidth = 0.0f;

    uint32_t bevelArgb = BlendArgb(fillArgb, borderArgb, kBevelPercent);
    const uint32_t releasedFillArgb = fillArgb;
    if (_pressed) {
        fillArgb = BlendArgb(fillArgb, kOpaqueBlack, kPressedFillPercent);
        patternArgb = BlendArgb(patternArgb, kOpaqueBlack, kPressedFillPercent);
        bevelArgb = BlendArgb(bevelArgb, kOpaqueBlack, kPressedBevelPercent);
    }

    Matrix savedTransform;
    if (_keepHorizontal) {
        savedTransform = renderer.GetTransform();
        const Vector center = rect.GetCenter();
        renderer.MultiplyTransform(Matrix::Rotation(-savedTransform.GetRotationAngle(), center.x, center.y));
    }

    if (hasFill) {
        uint8_t intensity = 0;
        if (context.colorTable != nullptr)
            intensity
                = static_cast<uint8_t>(context.colorTable->GetLuminance(Color::Intensity3DEffect, SelectedTheme()));
        Rect body = rect.Inflated(-borderWidth);
        renderer.DrawRectangle(bevelArgb, LineStyle::Flat, 1.0f, body,
                               std::max(_cornerRoundRadius - borderWidth, 0.0f));
        body = body.Inflated(-1.0f);
        renderer.FillRectangle(fillArgb, _lightingStyle, intensity, _fillPattern, patternArgb, body,
                               std::max(_cornerRoundRadius - borderWidth - 1.0f, 0.0f));
    }
    if (hasBorder)
        renderer.DrawRectangle(borderArgb, borderStyle, borderWidth, rect, _cornerRoundRadius);

    if (hasText && EnsureTextLayout() != nullptr) {
        Rect text;
        GetTextBounds(text);
        if (_pressed)
            text.y += kPressedTextOffset;
        renderer.DrawTextLayout(_textLayout.Get(), text.x, text.y, textArgb, Matrix::Identity(), nullptr,
                                _horzAlignment);
        if (context.showFrameOutlines) {
            const uint32_t gridArgb = LookUpArgb(context, Color::Grid, context.dimmed);
            const Rect outline = text.Inflated(kFrameOutlineGrowth);
            renderer.DrawRectangle(gridArgb, LineStyle::Flat, kFrameOutlineWidth, outline, _cornerRoundRadius);
            if (_keepHorizontal) {
                const float midX = outline.x + outline.width / 2.0f;
                const float midY = outline.y + outline.height / 2.0f;
                renderer.DrawPlainLine(gridArgb, midX, outline.y, midX, outline.y + outline.height, kFrameOutlineWidth);
                renderer.DrawPlainLine(gridArgb, outline.x, midY, outline.x + outline.width, midY, kFrameOutlineWidth);
            }
        }
    }

    if (_pressed) {
        const uint32_t ringBase = hasText ? textArgb : LookUpArgb(context, Color::Foreground, context.dimmed);
        const uint32_t ringArgb = hasFill
            ? TextContrast::ReadableArgb(ringBase, releasedFillArgb, TextContrast::kMinGraphicRatio)
            : ringBase;
        const float inset = borderWidth + 1.0f + kPressedRingWidth / 2.0f;
        renderer.DrawRectangle(ringArgb, LineStyle::Flat, kPressedRingWidth, rect.Inflated(-inset),
                               std::max(_cornerRoundRadius - inset, 0.0f));
    }

    if (_keepHorizontal)
        renderer.SetTransform(savedTransform);
}

void Button::Invalidate()
{
    // Outside any tree (as while its page is read) neither the button nor
    // its children show.
    if (GetContainer() == nullptr && AsRootElement() == nullptr)
        return;
    const auto corners = GetRect().GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
    if (!_containerElement.GetClipToBounds())
        InvalidateChildren();
}

// Not for derived types, which may do more.
bool Button::ReadsQuietly() const { return GetType() == &StaticType; }

int32_t Button::CheckPermission(IPlayWindow* window)
{
    IContainer* container = GetContainer();
    if (container == nullptr || window == nullptr)
        return kPermissionRefused;
    return window->CheckUserActionPermission(container, this);
}

void Button::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (!GetRect().Contains(x, y) || !playMode || AreUserActionsLocked())
        return;
    const ObjectRef<Button> self(this);
    SetPressed(true);
    _pressStarted = false;
    capturingElementOut = this;

    if (_repeatMouseDownAction) {
        StopRepeat();
        _repeatLogged.clear();
        // The press is asked for once; the repeat then runs until the release.
        const int32_t permission = _mouseButtonDownActions.IsEmpty() ? kPermissionRefused : CheckPermission(window);
        if (permission == kPermissionAfterDialog) {
            // The dialog swallowed the real release: one run, then the release.
            RunActions(window, true);
            OnMouseUp(window, playMode, x, y);
        } else if (permission != kPermissionRefused) {
            DRAWING_CHECK_OR_RETURN(Application != nullptr);
            _repeatWindow = window;
            StartPress();
            _repeatTick = ConnectEventHandler<AnimationTickEvent>(Application->GetAnimationTickEventSource(),
                                                                  &Button::OnRepeatTick, this);
        }
    } else if (GetContainer() != nullptr && !_mouseButtonDownActions.IsEmpty()) {
        const int32_t permission = CheckPermission(window);
        if (permission != kPermissionRefused) {
            StartPress();
            RunActions(window, true);
        }
        if (permission == kPermissionAfterDialog)
            OnMouseUp(window, playMode, x, y);
    }

    if (_linkedKey != 0 && window != nullptr)
        window->OnLinkedKeyDown(_linkedKey);
}

void Button::OnMouseUp(IPlayWindow* window, bool playMode, float, float)
{
    // A repeat never outlives the press, even when the release is refused.
    StopRepeat();
    if (!playMode)
        return;
    // A release refused (user actions locked during the hold, the password
    // asked again and not given) still ends what its press started: the
    // output goes back as if the release had been lost.
    if (AreUserActionsLocked()) {
        OnCaptureLost(window);
        return;
    }
    const ObjectRef<Button> self(this);
    if (GetContainer() != nullptr && !_clickActions.IsEmpty()) {
        if (CheckPermission(window) != kPermissionRefused) {
            SetPressed(false);
            if (std::exchange(_pressStarted, false) && TryGetProjectOrFrame() != nullptr)
                RunReleaseActions(_clickActions.Snapshot(), window, _pressServer);
            else
                RunActions(window, false);
        } else {
            OnCaptureLost(window);
        }
    } else {
        SetPressed(false);
        _pressStarted = false;
    }
    if (_linkedKey != 0 && window != nullptr)
        window->SendLinkedKey(_linkedKey);
}

void Button::OnCaptureLost(IPlayWindow* window)
{
    StopRepeat();
    if (!_pressed)
        return;
    const ObjectRef<Button> self(this);
    SetPressed(false);
    if (!std::exchange(_pressStarted, false))
        return;
    EndStartedPress(window);
}

void Button::StartPress()
{
    _pressStarted = true;
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    _pressServer = host != nullptr ? host->PressServer() : 0;
    for (const ObjectRef<UserAction>& action : _clickActions.Snapshot()) {
        if (auto* release = dynamic_cast<IReleaseUserAction*>(action.Get()))
            release->DropHeldRelease();
    }
}

void Button::EndStartedPress(IPlayWindow* window)
{
    if (GetContainer() == nullptr || window == nullptr || TryGetProjectOrFrame() == nullptr)
        return;
    std::vector<ObjectRef<UserAction>> release = _clickActions.Snapshot();
    std::erase_if(release, [](const ObjectRef<UserAction>& action) {
        return dynamic_cast<IActionUnloadsProject*>(action.Get()) != nullptr;
    });
    RunReleaseActions(release, window, _pressServer);
}

void Button::SetPressed(bool pressed)
{
    _pressed = pressed;
    InvalidateChildren();
    Invalidate();
}

void Button::StopRepeat()
{
    _repeatTick.Reset();
    _repeatWindow = nullptr;
}

void Button::OnRepeatTick(void* context, uint64_t)
{
    auto* button = static_cast<Button*>(context);
    const ObjectRef<Button> self(button);
    // A lock set while the button is held holds the repeat back too.
    if (button->_repeatWindow == nullptr || button->TryGetProjectOrFrame() == nullptr || button->AreUserActionsLocked())
        return;
    RunUserActions(button->_mouseButtonDownActions.Snapshot(), button->_repeatWindow, &button->_repeatLogged);
}

void Button::RunActions(IPlayWindow* window, bool mouseDownList)
{
    if (TryGetProjectOrFrame() == nullptr)
        return;
    const ObjectRef<Button> self(this);
    RunUserActions(mouseDownList ? _mouseButtonDownActions.Snapshot() : _clickActions.Snapshot(), window);
}

bool Button::PressByKey()
{
    if (AreUserActionsLocked())
        return false;
    SetPressed(true);
    return true;
}

bool Button::ReleaseByKey(IPlayWindow* window)
{
    if (AreUserActionsLocked())
        return false;
    const ObjectRef<Button> self(this);
    SetPressed(false);
    // A key press is an operator action like a click: it is asked for too.
    if (!_clickActions.IsEmpty() && CheckPermission(window) != kPermissionRefused)
        RunActions(window, false);
    return true;
}

void Button::StartPlaying()
{
    MovableSizableRectangularElement::StartPlaying();
    _completionConnections.clear();
    for (const UserActionList* list : {&_clickActions, &_mouseButtonDownActions}) {
        for (const ObjectRef<UserAction>& action : list->Snapshot()) {
            _completionConnections.push_back(
                ConnectEventHandler<UserActionCompletedEvent>(action.Get(), &Button::OnActionCompleted, this));
        }
    }
}

void Button::StopPlaying()
{
    _completionConnections.clear();
    StopRepeat();
    MovableSizableRectangularElement::StopPlaying();
}

void Button::OnActionCompleted(void* context, UserAction*) { static_cast<Button*>(context)->Invalidate(); }

void Button::OnShownChanged()
{
    if (IsPlaying()) {
        _clickActions.AbortAll();
        _mouseButtonDownActions.AbortAll();
    }
    MovableSizableRectangularElement::OnShownChanged();
}

Rect& Button::GetTextBounds(Rect& bounds)
{
    if (EnsureTextLayout() == nullptr) {
        const Rect rect = GetRect();
        bounds = {rect.x, rect.y, 0.0f, 0.0f};
        return bounds;
    }
    bounds = AlignTextInRect(GetRect(), static_cast<int32_t>(_horzAlignment), static_cast<int32_t>(_vertAlignment),
                             kTextMarginX, 0.0f, *_textLayout);
    return bounds;
}

void Button::OnGeometryChanging()
{
    MovableSizableRectangularElement::OnGeometryChanging();
    InvalidateChildren();
}

void Button::OnGeometryChanged()
{
    MovableSizableRectangularElement::OnGeometryChanged();
    InvalidateChildren();
}

Matrix Button::GetChildTransform() const
{
    return Matrix::Translation(GetX(), GetY() + (_pressed ? kPressedChildrenOffset : 0.0f));
}

Rect Button::GetClipRect() const { return GetRect(); }

void Button::SetTrigger(ObjectRef<TypedAppEvent>& member, EventConnection& connection, TypedAppEvent* trigger,
                        PropertyDescriptor* pd, void (*handler)(void*, TypedAppEvent*))
{
    if (member.Get() == trigger)
        return;
    if (pd != nullptr)
        OnPropertyChanging(pd, InvalidationMode::None);
    if (member) {
        connection.Reset();
        member->DetachFromOwner(this);
    }
    member.Reset(trigger);
    if (member) {
        member->AttachToOwner(this);
        connection = ConnectEventHandler<TypedAppEvent::TriggeredEvent>(member.Get(), handler, this);
    }
    if (pd != nullptr)
        OnPropertyChanged(pd, InvalidationMode::None);
}

void Button::SetClickActionsTrigger(TypedAppEvent* trigger)
{
    SetTrigger(_clickActionsTrigger, _clickActionsTriggerConnection, trigger, &ClickActionsTriggerPD,
               &Button::OnClickActionsTriggered);
}

void Button::SetMBDownActionsTrigger(TypedAppEvent* trigger)
{
    SetTrigger(_mbDownActionsTrigger, _mbDownActionsTriggerConnection, trigger, &MBDownActionsTriggerPD,
               &Button::OnMBDownActionsTriggered);
}

void Button::OnClickActionsTriggered(void* context, TypedAppEvent*)
{
    static_cast<Button*>(context)->RunForEveryPlayWindow(false);
}

void Button::OnMBDownActionsTriggered(void* context, TypedAppEvent*)
{
    static_cast<Button*>(context)->RunForEveryPlayWindow(true);
}

void Button::RunForEveryPlayWindow(bool mouseDownList)
{
    const ObjectRef<Button> self(this);
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame == nullptr)
        return;
    for (IPlayWindow* window : projectOrFrame->GetPlayWindows())
        RunActions(window, mouseDownList);
}

StringBuffer Button::GetText() const { return _text; }

void Button::SetText(const StringBuffer& text)
{
    const PhraseHash key = HashTranslatablePhrase(text.View());
    const bool changed = key.hash != _textKey;
    // The same text again is translated again: that is how a language change reaches it.
    if (!changed && !key.translatable)
        return;
    StringBuffer displayed = key.translatable ? Dictionary::Instance().Translate(text, key.hash, IsPlaying()) : text;
    const PropertyChange change = PropertyChange::ValueChange(&TextPD);
    if (changed) {
        RaisePropertyChangingEvent(change);
        _text = text;
        _textKey = key.hash;
    }
    if (!key.translatable || !(displayed == GetDisplayedText())) {
        Invalidate();
        RebuildTextLayout(std::move(displayed));
        Invalidate();
    }
    if (changed)
        RaisePropertyChangedEvent(change);
}

void Button::SetFont(const Font& font)
{
    if (_font == font)
        return;
    Invalidate();
    const PropertyChange change = PropertyChange::ValueChange(&FontPD);
    RaisePropertyChangingEvent(change);
    _font = font;
    RebuildTextLayout(GetDisplayedText());
    RaisePropertyChangedEvent(change);
    Invalidate();
}

const StringBuffer& Button::GetDisplayedText() const
{
    // Without a host no layout will show the text.
    if (_textLayoutPending)
        return Application != nullptr ? _pendingLayoutText : _text;
    return _textLayout ? _textLayout->GetText() : _text;
}

void Button::RebuildTextLayout(StringBuffer text)
{
    _textLayout = nullptr;
    _pendingLayoutText = std::move(text);
    _textLayoutPending = true;
    // One on a page is laid out at once, as its change is drawn; one being
    // read or made waits until it is first drawn or measured.
    if (GetContainer() != nullptr)
        EnsureTextLayout();
}

ITextLayout* Button::EnsureTextLayout() const
{
    if (!_textLayoutPending)
        return _textLayout.Get();
    ObjectRef<ITextLayout> layout;
    if (Application != nullptr) {
        const auto view = _pendingLayoutText.View();
        const HRESULT hr
            = Application->CreateTextFormat(layout, view.data(), static_cast<int32_t>(view.size()), _font, 0.0f, true);
        if (FAILED(hr))
            layout = nullptr;
    }
    _textLayout = std::move(layout);
    _textLayoutPending = false;
    _pendingLayoutText.Clear();
    return _textLayout.Get();
}

ValuePropertyDescriptor* Button::GetLineColorPD() { return &BorderColorPD; }
ValuePropertyDescriptor* Button::GetFillColorPD() { return &FillColorPD; }
ValuePropertyDescriptor* Button::GetTextColorPD() { return &TextColorPD; }
ValuePropertyDescriptor* Button::GetFillPatternColorPD() { return &FillPatternColorPD; }
ValuePropertyDescriptor* Button::GetLineWidthPD() { return &BorderWidthPD; }
ValuePropertyDescriptor* Button::GetCornerRoundRadiusPD() { return &CornerRoundRadiusPD; }
ValuePropertyDescriptor* Button::GetLineStylePD() { return &BorderStylePD; }
ValuePropertyDescriptor* Button::GetFillPatternPD() { return &FillPatternPD; }
ValuePropertyDescriptor* Button::GetLightingStylePD() { return &LightingStylePD; }
ValuePropertyDescriptor* Button::GetHorzAlignmentPD() { return &HorzAlignmentPD; }
ValuePropertyDescriptor* Button::GetVertAlignmentPD() { return &VertAlignmentPD; }
ValuePropertyDescriptor* Button::GetKeepHorizontalPD() { return &KeepHorizontalPD; }
ValuePropertyDescriptor* Button::GetFontPD() { return &FontPD; }
ValuePropertyDescriptor* Button::GetTextPD() { return &TextPD; }

void Button::SetBorderWidth(float width)
{
    SetNotified(_borderWidth, width, &BorderWidthPD, InvalidationMode::Subtree);
}
void Button::SetBorderStyle(LineStyle style)
{
    SetNotified(_borderStyle, style, &BorderStylePD, InvalidationMode::Element);
}
void Button::SetBorderColor(Color color)
{
    SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::Element);
}
void Button::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::Subtree); }
void Button::SetFillColorActionRunning(Color color)
{
    SetNotified(_fillColorActionRunning, color, &FillColorActionRunningPD, InvalidationMode::None);
}
void Button::SetFillPattern(FillPattern pattern)
{
    SetNotified(_fillPattern, pattern, &FillPatternPD, InvalidationMode::Subtree);
}
void Button::SetFillPatternColor(Color color)
{
    SetNotified(_fillPatternColor, color, &FillPatternColorPD, InvalidationMode::Subtree);
}
void Button::SetTextColor(Color color) { SetNotified(_textColor, color, &TextColorPD, InvalidationMode::Subtree); }
void Button::SetLightingStyle(LightingStyle style)
{
    SetNotified(_lightingStyle, style, &LightingStylePD, InvalidationMode::Element);
}
void Button::SetCornerRoundRadius(float radius)
{
    SetNotified(_cornerRoundRadius, radius, &CornerRoundRadiusPD, InvalidationMode::Element);
}
void Button::SetHorzAlignment(HorzAlignment alignment)
{
    SetNotified(_horzAlignment, alignment, &HorzAlignmentPD, InvalidationMode::Element);
}
void Button::SetVertAlignment(VertAlignment alignment)
{
    SetNotified(_vertAlignment, alignment, &VertAlignmentPD, InvalidationMode::Element);
}
void Button::SetKeepHorizontal(bool keepHorizontal)
{
    SetNotified(_keepHorizontal, keepHorizontal, &KeepHorizontalPD, InvalidationMode::Subtree);
}
void Button::SetLinkedKey(uint32_t key) { SetNotified(_linkedKey, key, &LinkedKeyPD, InvalidationMode::None); }
void Button::SetAlternateLinkedKey(uint32_t key)
{
    SetNotified(_alternateLinkedKey, key, &AlternateLinkedKeyPD, InvalidationMode::None);
}
void Button::SetRepeatMouseDownAction(bool repeat)
{
    SetNotified(_repeatMouseDownAction, repeat, &RepeatMouseDownActionPD, InvalidationMode::Element);
}

} // namespace Drawing
