/*
 * Declares a clickable on/off element whose look and state are exposed as properties. The static
 * descriptors are shared by all check boxes and hold no element's values; those live in the
 * private fields and are reached through the getter and setter pairs. Mouse input comes as a pair
 * of calls, the press claiming the mouse and the release doing the work. The click actions belong
 * to the element and follow its data provider.
 */
#pragma once

#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Geometry/PathGeometry.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserActionList.h"

namespace Drawing {

// A two-state control: a bordered, filled square showing a check mark while
// Checked. A click toggles the state and then runs the click actions, which
// read the new state. GUI thread only.
class CheckBox : public MovableSizableRectangularElement {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> BorderWidthPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> BorderStylePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> TextColorPD;
    static StaticValuePropertyDescriptor<LightingStylePDTraits> LightingStylePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CornerRoundRadiusPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> CheckedPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> KeepHorizontalPD;
    static ObjectCollectionPropertyDescriptor ClickActionsPD;

    static Object* Create();

    CheckBox();
    // An element is not copied: its action list is bound to it and is cleared against it in the
    // destructor.
    CheckBox(const CheckBox&) = delete;
    ~CheckBox() override;

    const TypeDescriptor* GetType() const override;
    // "OutlineStyle", "LineStyle", "OutlineColor", "LineColor" and
    // "LineWidth" are older names.
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;
    // Only claims the mouse; the toggle waits for OnMouseUp.
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    // Does not look at the position. The reference it holds on the element lets an action remove
    // the check box while the actions run.
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;

    // Border properties under the line names that the base class uses.
    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetCornerRoundRadiusPD() override;
    ValuePropertyDescriptor* GetLineStylePD() override;
    ValuePropertyDescriptor* GetLightingStylePD() override;

    // The check mark's size: the inner side enlarged by 1.3, at least 3.
    float GetCheckMarkSize() const;
    // The check mark as a filled outline, centred in the element.
    PathGeometry MakeCheckMark() const;

    // The live list, not a copy; ClickActionsPD edits the same one.
    UserActionList& GetClickActions() noexcept { return _clickActions; }

    bool GetChecked() const noexcept { return _checked; }
    // Stores and notifies, but does not start the click actions itself: those are run from
    // OnMouseUp.
    void SetChecked(bool checked);
    float GetBorderWidth() const noexcept { return _borderWidth; }
    // The width also sets the check mark's size, being taken off both sides of the element before
    // the mark is scaled.
    void SetBorderWidth(float width);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle style);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    // The colour of the check mark; the element draws no text.
    Color GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(Color color);
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float radius);
    LightingStyle GetLightingStyle() const noexcept { return _lightingStyle; }
    void SetLightingStyle(LightingStyle style);
    // When true, Draw cancels the rotation it finds in the renderer's transform, turning about the
    // element's centre.
    bool GetKeepHorizontal() const noexcept { return _keepHorizontal; }
    void SetKeepHorizontal(bool keepHorizontal);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr Color kBorderColorDefault = Color::ButtonOutline;
    static constexpr LineStyle kBorderStyleDefault = LineStyle::Sunken;
    static constexpr float kBorderWidthDefault = 3.0f;
    // A new check box starts out checked, so a box meant to start empty has to be set to false
    // explicitly.
    static constexpr bool kCheckedDefault = true;
    static constexpr float kCornerRoundRadiusDefault = 0.0f;
    static constexpr Color kFillColorDefault = Color::Background;
    static constexpr bool kKeepHorizontalDefault = false;
    static constexpr LightingStyle kLightingStyleDefault = LightingStyle::None;
    static constexpr Color kTextColorDefault = Color::Foreground;

    // The constructor's initialiser list follows this order, which is the order in which C++
    // initialises members; keep the two alike when adding a field.
    bool _checked;
    float _borderWidth;
    LineStyle _borderStyle;
    Color _fillColor;
    Color _borderColor;
    Color _textColor;
    float _cornerRoundRadius;
    LightingStyle _lightingStyle;
    bool _keepHorizontal;
    // Takes only actions that implement ICheckBoxUserAction, through the filter given to it in the
    // constructor.
    UserActionList _clickActions;
};

} // namespace Drawing
