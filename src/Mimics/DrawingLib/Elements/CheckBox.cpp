/*
 * Draws a check box and handles its clicks, and publishes its properties to the type system. The
 * static descriptors reach an element through its getters and setters, and a setter hands its
 * field, the new value and the matching descriptor to SetNotified, which ties each stored value to
 * its redraw. OnMouseDown only claims the mouse; OnMouseUp asks for permission, flips the state,
 * redraws and then runs the click actions. Draw paints border, background and mark in that order,
 * the mark being a polygon computed from the element's size and border width.
 */
#include "Mimics/DrawingLib/Elements/CheckBox.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Graphics/Brush.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Drawing {

using ElementHelpers::EqualsName;
using ElementHelpers::kPermissionRefused;

namespace {

// Together with the ink scale, this makes the drawn tick 1.3 * 0.7 = 0.91 of the side left inside
// the border.
constexpr float kCheckMarkGrowth = 1.3f;
// Keeps the size positive when the border uses up the whole side: 5 wide with a border of 3 leaves
// 5 - 6 = -1, and the mark size becomes 3.
constexpr float kMinimumCheckMarkSize = 3.0f;
// The part of the mark's size its ink covers, as the symbol glyph did.
constexpr float kCheckMarkInkScale = 0.7f;

// The tick's outline in a unit square, y downwards: short arm from the left,
// long arm up to the right, each about a sixth of the side thick.
constexpr Vector kCheckMarkOutline[] = {
    {0.00f, 0.55f}, {0.15f, 0.40f}, {0.38f, 0.62f}, {0.85f, 0.12f}, {1.00f, 0.27f}, {0.38f, 0.92f},
};

// False for a null action too, as dynamic_cast of null gives null. The same test serves the list
// of insertable types and the action list itself, so what is offered and what the list is built to
// accept agree.
bool IsCheckBoxAction(UserAction* action) { return dynamic_cast<ICheckBoxUserAction*>(action) != nullptr; }

using CheckBoxClickActions = UserActionListAccessors<CheckBox, &CheckBox::GetClickActions>;
// The object is ignored: the types on offer depend on the filter alone, not on the element or on
// what its list already holds.
std::vector<const TypeDescriptor*> CheckBoxClickActionTypes(Object*)
{
    return UserActionList::GetInsertableTypes(&IsCheckBoxAction);
}

const UserActionList::Checks kCheckBoxClickChecks{u"index <= checkBox->_clickActions.size()",
                                                  u"index < checkBox->_clickActions.size()", u"asUserAction != nullptr",
                                                  u"dynamic_cast<ICheckBoxUserAction*>(ca) != nullptr"};

} // namespace

// Each descriptor takes its default from the same constant as the constructor, so a new element
// starts out at its descriptors' defaults. Change a default in the header constant, not in one of
// the two places.
StaticValuePropertyDescriptor<CoordPDTraits> CheckBox::BorderWidthPD(
    {.name = u"BorderWidth",
     .description = u"The width of the line, in pixels. This value is scaled by zooming in the application and by the "
                    u"Windows DPI setting.",
     .category = u"COMMON"},
    kBorderWidthDefault, MemberAccessors<CoordPDTraits, &CheckBox::GetBorderWidth, &CheckBox::SetBorderWidth>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    CheckBox::BorderStylePD({.name = u"BorderStyle", .category = u"COMMON"}, kBorderStyleDefault,
                            MemberAccessors<LineStylePDTraits, &CheckBox::GetBorderStyle, &CheckBox::SetBorderStyle>());
StaticValuePropertyDescriptor<ColorPDTraits>
    CheckBox::BorderColorPD({.name = u"BorderColor", .category = u"COMMON"}, kBorderColorDefault,
                            MemberAccessors<ColorPDTraits, &CheckBox::GetBorderColor, &CheckBox::SetBorderColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    CheckBox::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, kFillColorDefault,
                          MemberAccessors<ColorPDTraits, &CheckBox::GetFillColor, &CheckBox::SetFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    CheckBox::TextColorPD({.name = u"TextColor", .category = u"COMMON"}, kTextColorDefault,
                          MemberAccessors<ColorPDTraits, &CheckBox::GetTextColor, &CheckBox::SetTextColor>());
StaticValuePropertyDescriptor<LightingStylePDTraits> CheckBox::LightingStylePD(
    {.name = u"LightingStyle", .category = u"COMMON"}, kLightingStyleDefault,
    MemberAccessors<LightingStylePDTraits, &CheckBox::GetLightingStyle, &CheckBox::SetLightingStyle>());
StaticValuePropertyDescriptor<CoordPDTraits> CheckBox::CornerRoundRadiusPD(
    {.name = u"CornerRoundRadius", .category = u"LAYOUT"}, kCornerRoundRadiusDefault,
    MemberAccessors<CoordPDTraits, &CheckBox::GetCornerRoundRadius, &CheckBox::SetCornerRoundRadius>());
StaticValuePropertyDescriptor<BoolPDTraits>
    CheckBox::CheckedPD({.name = u"Checked", .category = u"COMMON"}, kCheckedDefault,
                        MemberAccessors<BoolPDTraits, &CheckBox::GetChecked, &CheckBox::SetChecked>());
StaticValuePropertyDescriptor<BoolPDTraits> CheckBox::KeepHorizontalPD(
    {.name = u"KeepHorizontal",
     .description = u"When true, the button is kept horizontal even if its container is rotated.",
     .category = u"MISC"},
    kKeepHorizontalDefault,
    MemberAccessors<BoolPDTraits, &CheckBox::GetKeepHorizontal, &CheckBox::SetKeepHorizontal>());
// The collection functions work on the list that GetClickActions returns, so edits through the
// property and through that getter reach the same actions.
ObjectCollectionPropertyDescriptor CheckBox::ClickActionsPD(
    {.name = u"ClickActions",
     .description = u"A list of actions performed when the end user presses the button. When more than one action is "
                    u"specified, they are initiated all at once.",
     .category = u"COMMON"},
    &CheckBoxClickActions::Insert, &CheckBoxClickActions::Remove, &CheckBoxClickActions::Count,
    &CheckBoxClickActions::GetItem, &CheckBoxClickActionTypes);

namespace {
// The properties CheckBox adds to those of its base type. StaticType is built from this table, so
// a new descriptor has to be entered here as well as defined above.
PropertyDescriptor* const kCheckBoxPDs[] = {
    &CheckBox::BorderWidthPD,    &CheckBox::BorderStylePD,   &CheckBox::BorderColorPD,       &CheckBox::FillColorPD,
    &CheckBox::TextColorPD,      &CheckBox::LightingStylePD, &CheckBox::CornerRoundRadiusPD, &CheckBox::CheckedPD,
    &CheckBox::KeepHorizontalPD, &CheckBox::ClickActionsPD,
};
} // namespace

// The link to the base type's descriptor places CheckBox below MovableSizableRectangularElement,
// and Create is the factory for building one from its type.
const TypeDescriptor CheckBox::StaticType(u"CheckBox", u"CheckBox", &MovableSizableRectangularElement::StaticType,
                                          &CheckBox::Create, kCheckBoxPDs);

Object* CheckBox::Create() { return CreateObject<CheckBox>(); }

// Fields are set directly and not through the setters, so building an element raises no change
// notification. The action list gets the address of its descriptor, its check texts and the filter
// for the actions it takes.
CheckBox::CheckBox()
    : _checked(kCheckedDefault)
    , _borderWidth(kBorderWidthDefault)
    , _borderStyle(kBorderStyleDefault)
    , _fillColor(kFillColorDefault)
    , _borderColor(kBorderColorDefault)
    , _textColor(kTextColorDefault)
    , _cornerRoundRadius(kCornerRoundRadiusDefault)
    , _lightingStyle(kLightingStyleDefault)
    , _keepHorizontal(kKeepHorizontalDefault)
    , _clickActions(&ClickActionsPD, kCheckBoxClickChecks, &IsCheckBoxAction)
{}

// Clearing needs the element, so it is done here, while the CheckBox part and its list still
// exist, and not left to the list's own destructor.
CheckBox::~CheckBox() { _clickActions.Clear(this); }

const TypeDescriptor* CheckBox::GetType() const { return &StaticType; }

// Maps the older names to the border descriptors before asking the base class, so an alias wins
// over a base property of the same name. Names not matched here, the current ones included, are
// left to the base lookup.
PropertyDescriptor* CheckBox::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    if (EqualsName(nameBegin, nameEnd, u"OutlineStyle") || EqualsName(nameBegin, nameEnd, u"LineStyle"))
        return &BorderStylePD;
    if (EqualsName(nameBegin, nameEnd, u"OutlineColor") || EqualsName(nameBegin, nameEnd, u"LineColor"))
        return &BorderColorPD;
    if (EqualsName(nameBegin, nameEnd, u"LineWidth"))
        return &BorderWidthPD;
    return MovableSizableRectangularElement::FindPropertyDescriptor(nameBegin, nameEnd);
}

// The click actions get the provider as well as the element, and get it first; DetachDataProvider
// keeps the same order. An override that left out either call would leave that part without the
// provider.
void CheckBox::AttachDataProvider(IDataProvider* provider)
{
    _clickActions.AttachDataProvider(provider);
    MovableSizableRectangularElement::AttachDataProvider(provider);
}

void CheckBox::DetachDataProvider(IDataProvider* provider)
{
    _clickActions.DetachDataProvider(provider);
    MovableSizableRectangularElement::DetachDataProvider(provider);
}

// Works from the shorter side, so the mark fits a box that is not square. An element of 40 by 24
// with a border of 3 gives (24 - 6) * 1.3 = 23.4.
float CheckBox::GetCheckMarkSize() const
{
    // Width and height may be negative, so their absolute values are compared.
    const float side = std::min(std::fabs(GetWidth()), std::fabs(GetHeight()));
    return std::max((side - 2.0f * _borderWidth) * kCheckMarkGrowth, kMinimumCheckMarkSize);
}

// Scales the unit outline to the inked size and centres it. For a mark size of 23.4 the side is
// 16.38; around a centre of (20, 12) the origin is (11.81, 3.81), and the first point (0, 0.55)
// lands at about (11.81, 12.82).
PathGeometry CheckBox::MakeCheckMark() const
{
    const float side = GetCheckMarkSize() * kCheckMarkInkScale;
    const Vector center = GetRect().GetCenter();
    const Vector origin{center.x - side / 2.0f, center.y - side / 2.0f};
    PathGeometry geometry(PathGeometry::FillMode::Winding);
    bool first = true;
    for (const Vector& point : kCheckMarkOutline) {
        const Vector placed{origin.x + point.x * side, origin.y + point.y * side};
        // The first point opens the figure; the later ones are joined to it by straight lines in
        // table order.
        if (first)
            geometry.BeginFigure(placed, true);
        else
            geometry.LineTo(placed);
        first = false;
    }
    geometry.EndFigure(true);
    return geometry;
}

// Nothing is drawn or changed on the renderer when the element's corners lie outside the update
// region. Past that test the order matters: the mark comes last so that the background cannot
// cover it.
void CheckBox::Draw(IRenderer& renderer, const DrawContext& context)
{
    const Rect rect = GetRect();
    const auto corners = rect.GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    Matrix savedTransform;
    // Turns the drawing back by the angle already in the transform, about the element's centre, so
    // the centre stays in place: under a container turned by 30 degrees the box is turned by -30.
    // The saved transform is put back at the end, so no return may be added in between, or
    // whatever is drawn next would inherit the turn.
    if (_keepHorizontal) {
        savedTransform = renderer.GetTransform();
        const Vector center = rect.GetCenter();
        renderer.MultiplyTransform(Matrix::Rotation(-savedTransform.GetRotationAngle(), center.x, center.y));
    }
    DrawBorder(renderer, context, _borderWidth, _borderColor, _borderStyle, _cornerRoundRadius);
    FillBackground(renderer, context, _borderWidth, _fillColor, FillPattern::Solid, Color::Transparent, _lightingStyle,
                   _cornerRoundRadius);
    if (_checked) {
        // Neither flashed nor left out when transparent, as the mark always was.
        const Brush brush = Brush::MakeSolid(LookUpArgb(context, _textColor, context.dimmed));
        renderer.FillGeometry(MakeCheckMark(), brush);
    }
    if (_keepHorizontal)
        renderer.SetTransform(savedTransform);
}

void CheckBox::Invalidate()
{
    const auto corners = GetRect().GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Not for derived types, which may do more.
bool CheckBox::ReadsQuietly() const { return GetType() == &StaticType; }

// Changes no state: it claims the mouse for a press inside the rectangle in play mode while
// actions are not locked. In other cases capturingElementOut keeps the caller's value.
void CheckBox::OnMouseDown(IPlayWindow*, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (GetRect().Contains(x, y) && playMode && !AreUserActionsLocked())
        capturingElementOut = this;
}

// Play mode and the lock are tested again, as either may have changed since the button went down.
void CheckBox::OnMouseUp(IPlayWindow* window, bool playMode, float, float)
{
    if (!playMode || AreUserActionsLocked())
        return;
    // Holds a reference until the method returns, since an action may cause the element to be
    // removed while it is still in use here.
    const ObjectRef<CheckBox> self(this);
    // Without a container the box still toggles, but asks no permission and runs no actions. With
    // a container a window is required, because it is the window that grants the permission.
    IContainer* container = GetContainer();
    // Asked before the toggle: a refused click changes nothing.
    if (container != nullptr
        && (window == nullptr || window->CheckUserActionPermission(container, this) == kPermissionRefused))
        return;
    _checked = !_checked;
    Invalidate();
    if (container != nullptr)
        RunUserActions(_clickActions.Snapshot(), window);
}

// The base class speaks of lines where this element speaks of borders. These overrides hand base
// code the matching descriptors, and the pairs agree with the aliases in FindPropertyDescriptor.
ValuePropertyDescriptor* CheckBox::GetLineColorPD() { return &BorderColorPD; }
ValuePropertyDescriptor* CheckBox::GetFillColorPD() { return &FillColorPD; }
ValuePropertyDescriptor* CheckBox::GetLineWidthPD() { return &BorderWidthPD; }
ValuePropertyDescriptor* CheckBox::GetCornerRoundRadiusPD() { return &CornerRoundRadiusPD; }
ValuePropertyDescriptor* CheckBox::GetLineStylePD() { return &BorderStylePD; }
ValuePropertyDescriptor* CheckBox::GetLightingStylePD() { return &LightingStylePD; }

// In this and the following setters the field and the descriptor must belong together: the
// descriptor names the property that is reported as changed. The invalidation mode says how much
// is redrawn.
void CheckBox::SetChecked(bool checked) { SetNotified(_checked, checked, &CheckedPD, InvalidationMode::Element); }
void CheckBox::SetBorderWidth(float width)
{
    SetNotified(_borderWidth, width, &BorderWidthPD, InvalidationMode::Element);
}
void CheckBox::SetBorderStyle(LineStyle style)
{
    SetNotified(_borderStyle, style, &BorderStylePD, InvalidationMode::Element);
}
void CheckBox::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::Element); }
void CheckBox::SetBorderColor(Color color)
{
    SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::Element);
}
void CheckBox::SetTextColor(Color color) { SetNotified(_textColor, color, &TextColorPD, InvalidationMode::Element); }
void CheckBox::SetCornerRoundRadius(float radius)
{
    SetNotified(_cornerRoundRadius, radius, &CornerRoundRadiusPD, InvalidationMode::Element);
}
void CheckBox::SetLightingStyle(LightingStyle style)
{
    SetNotified(_lightingStyle, style, &LightingStylePD, InvalidationMode::Element);
}
// Asks for the whole subtree, unlike the other setters, as the value alters the transform under
// which Draw paints everything.
void CheckBox::SetKeepHorizontal(bool keepHorizontal)
{
    SetNotified(_keepHorizontal, keepHorizontal, &KeepHorizontalPD, InvalidationMode::Subtree);
}

} // namespace Drawing
