#pragma once

#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserActionList.h"

namespace Drawing {

// Lets the operator choose a value in a range by dragging a circular thumb
// along a horizontal track or by tapping the track. Dragging actions run at
// each value change during a drag, release actions once at the end of an
// interaction that changed the value. Geometry is in the slider's own
// unrotated frame. GUI thread only.
class Slider : public RotatableRectangularElement {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> MinValuePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> MaxValuePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> BeginValuePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ValuePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> StepPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowStepsPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowThumbLabelPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> RoundCapPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> LineWidthPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ThumbSizePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> ThumbTextSizePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ThumbColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ThumbTextColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ActiveTrackColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> InactiveTrackColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> StepColorPD;
    static ObjectCollectionPropertyDescriptor DraggingActionsPD;
    static ObjectCollectionPropertyDescriptor ReleaseActionsPD;

    // Denser steps than this many marks over the range draw no marks.
    static constexpr uint32_t kMaxStepMarks = 1000;
    // Gesture phases.
    static constexpr uint32_t kGestureUpdate = 0;
    static constexpr uint32_t kGestureBegin = 1;
    static constexpr uint32_t kGestureInertia = 2;
    static constexpr uint32_t kGestureEnd = 4;

    static Object* Create();

    Slider();
    Slider(const Slider&) = delete;
    ~Slider() override;

    const TypeDescriptor* GetType() const override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    // A slider draws no lock overlay.
    void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;
    void OnMouseMove(IPlayWindow* window, bool playMode, float x, float y) override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    // No release comes: the hold ends, and a value that nothing wrote goes
    // back to where the press found it.
    void OnCaptureLost(IPlayWindow* window) override;
    void OnGesture(IPlayWindow* window, bool playMode, uint32_t gestureFlags, float x, float y,
                   Element*& capturingElementOut) override;
    void OnShownChanged() override;

    // Runs the release list, or the dragging list, once; nothing outside a page.
    void RunActions(IPlayWindow* window, bool releaseList);

    // Where value v lies on the track.
    Vector GetValuePosition(float value) const;
    // The value for a horizontal pointer position: the nearest step from
    // MinValue (halves up) or MaxValue when that is nearer, or the exact
    // value without a positive Step.
    float GetQuantisedValue(float x) const;
    // The values that get a step mark (the last is MaxValue); empty when
    // Step is not positive or the marks would lie too close.
    std::vector<float> GetStepMarkValues() const;

    bool IsDragging() const noexcept { return _dragging; }
    bool IsValueSettable() const noexcept { return _valueSettable; }
    UserActionList& GetDraggingActions() noexcept { return _draggingActions; }
    UserActionList& GetReleaseActions() noexcept { return _releaseActions; }

    float GetMinValue() const noexcept { return _minValue; }
    void SetMinValue(float value);
    float GetMaxValue() const noexcept { return _maxValue; }
    void SetMaxValue(float value);
    float GetBeginValue() const noexcept { return _beginValue; }
    void SetBeginValue(float value);
    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    float GetStep() const noexcept { return _step; }
    void SetStep(float step);
    bool GetShowSteps() const noexcept { return _showSteps; }
    void SetShowSteps(bool show);
    bool GetShowThumbLabel() const noexcept { return _showThumbLabel; }
    void SetShowThumbLabel(bool show);
    bool GetRoundCap() const noexcept { return _roundCap; }
    void SetRoundCap(bool roundCap);
    float GetLineWidth() const noexcept { return _lineWidth; }
    void SetLineWidth(float width);
    float GetThumbSize() const noexcept { return GetHeight(); }
    void SetThumbSize(float size);
    float GetThumbTextSize() const noexcept { return _thumbTextSize; }
    void SetThumbTextSize(float size);
    Color GetThumbColor() const noexcept { return _thumbColor; }
    void SetThumbColor(Color color);
    Color GetThumbTextColor() const noexcept { return _thumbTextColor; }
    void SetThumbTextColor(Color color);
    Color GetActiveTrackColor() const noexcept { return _activeTrackColor; }
    void SetActiveTrackColor(Color color);
    Color GetInactiveTrackColor() const noexcept { return _inactiveTrackColor; }
    void SetInactiveTrackColor(Color color);
    Color GetStepColor() const noexcept { return _stepColor; }
    void SetStepColor(Color color);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr Color kActiveTrackColorDefault = Color::Comment;
    static constexpr float kBeginValueDefault = 0.0f;
    static constexpr Color kInactiveTrackColorDefault = Color::Gray;
    static constexpr float kLineWidthDefault = 2.0f;
    static constexpr float kMaxValueDefault = 100.0f;
    static constexpr float kMinValueDefault = 0.0f;
    static constexpr bool kRoundCapDefault = false;
    static constexpr bool kShowStepsDefault = false;
    static constexpr bool kShowThumbLabelDefault = true;
    static constexpr float kStepDefault = 5.0f;
    static constexpr Color kStepColorDefault = Color::Black;
    static constexpr Color kThumbColorDefault = Color::Comment;
    static constexpr Color kThumbTextColorDefault = Color::White;
    static constexpr float kThumbTextSizeDefault = 12.0f;
    static constexpr float kValueDefault = 20.0f;

    bool IsInThumb(float x, float y) const;
    bool IsOnTrack(float x, float y) const;
    // Writes past the value-settable guard; the setter still clamps.
    void WriteOperatorValue(float value);
    // Moves the value with the pointer during a drag.
    void DragTo(IPlayWindow* window, float x);
    // The end of a press or gesture; valueAtStart is the value it began with.
    void FinishInteraction(IPlayWindow* window, float x, float valueAtStart);
    // Ends a press or gesture without its release: bindings reach the value
    // again and a release that still comes does nothing.
    void EndHold();
    int32_t CheckPressPermission(IPlayWindow* window);
    void DrawTrack(IRenderer& renderer, const DrawContext& context);
    void DrawStepMarks(IRenderer& renderer, const DrawContext& context);
    void DrawThumbLabel(IRenderer& renderer, const DrawContext& context, uint32_t thumbArgb);

    bool _dragging;
    float _minValue;
    float _maxValue;
    float _value;
    float _lineWidth;
    float _thumbTextSize;
    float _step;
    float _valueAtPress;
    float _valueAtGestureStart;
    float _beginValue;
    Color _thumbColor;
    Color _activeTrackColor;
    Color _thumbTextColor;
    Color _inactiveTrackColor;
    Color _stepColor;
    bool _showSteps;
    bool _showThumbLabel;
    bool _roundCap;
    bool _valueSettable;
    bool _gestureEnded;
    bool _gestureInProgress;
    // The gesture began on the thumb while the operator was allowed.
    bool _gestureAccepted;
    Vector _gesturePoint;
    UserActionList _releaseActions;
    UserActionList _draggingActions;
    Font _labelFont;
};

} // namespace Drawing
