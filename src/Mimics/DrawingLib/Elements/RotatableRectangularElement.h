#pragma once

#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Graphics/TrailType.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Drawing {

// A movable element turned about an origin point inside its rectangle. It
// can undo its container's rotation and scaling, and on a map it leaves a
// trail of its positions.
class RotatableRectangularElement : public MovableSizableRectangularElement {
public:
    // One recorded position of the trail; the map fills and draws them.
    struct TrailSample {
        Vector position;
        uint64_t timeMs = 0;
    };

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<FloatPDTraits> OriginOffsetXPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> OriginOffsetYPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> OriginXPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> OriginYPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> RotationPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> RevertContainerRotationPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> RevertContainerScalingPD;
    // Listed only while the element is in a map.
    static StaticValuePropertyDescriptor<UInt32PDTraits> TrailPeriodPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> TrailLengthPD;
    static StaticValuePropertyDescriptor<TrailTypePDTraits> TrailTypePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> TrailColorPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> TrailHiddenPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> TrailResetPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> TrailOnTopPD;

    RotatableRectangularElement();
    // The copy has no trail, no trail timer and no map descriptors.
    RotatableRectangularElement(const RotatableRectangularElement& other);
    ~RotatableRectangularElement() override;

    const TypeDescriptor* GetType() const override;
    // "ChildrenRotation" is the older name of "Rotation"; the trail
    // descriptors are found by name also outside a map.
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;
    Matrix GetTransform() const override;
    void StartPlaying() override;
    void StopPlaying() override;
    void OnInsertedIntoContainer(IContainer* container, uint32_t index, int32_t reserved) override;
    void OnRemovingFromContainer(IContainer* container, uint32_t index, int32_t reserved) override;
    void OnPositionSample() override;

    float GetOriginOffsetX() const noexcept { return _originOffsetX; }
    void SetOriginOffsetX(float offset);
    float GetOriginOffsetY() const noexcept { return _originOffsetY; }
    void SetOriginOffsetY(float offset);
    float GetOriginX() const;
    void SetOriginX(float originX);
    float GetOriginY() const;
    void SetOriginY(float originY);
    float GetRotation() const noexcept { return _rotation; }
    void SetRotation(float degrees);
    bool GetRevertContainerRotation() const noexcept { return _revertContainerRotation; }
    void SetRevertContainerRotation(bool revert);
    bool GetRevertContainerScaling() const noexcept { return _revertContainerScaling; }
    void SetRevertContainerScaling(bool revert);

    uint32_t GetTrailPeriod() const noexcept { return _trailPeriod; }
    void SetTrailPeriod(uint32_t period);
    uint32_t GetTrailLength() const noexcept { return _trailLength; }
    void SetTrailLength(uint32_t seconds);
    TrailType GetTrailType() const noexcept { return _trailType; }
    void SetTrailType(TrailType type);
    Color GetTrailColor() const noexcept { return _trailColor; }
    void SetTrailColor(Color color);
    bool GetTrailHidden() const noexcept { return _trailHidden; }
    void SetTrailHidden(bool hidden);
    bool GetTrailReset() const noexcept { return _trailReset; }
    void SetTrailReset(bool reset);
    bool GetTrailOnTop() const noexcept { return _trailOnTop; }
    void SetTrailOnTop(bool onTop);

    void ClearTrail();
    // Made when first asked for: few elements ever keep a trail, and an
    // empty deque already costs two allocations.
    std::deque<TrailSample>& GetHistory();

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr float kOriginOffsetXDefault = 0.5f;
    static constexpr float kOriginOffsetYDefault = 0.5f;
    static constexpr bool kRevertContainerRotationDefault = false;
    static constexpr bool kRevertContainerScalingDefault = false;
    static constexpr float kRotationDefault = 0.0f;
    static constexpr Color kTrailColorDefault = Color::Red;
    static constexpr bool kTrailHiddenDefault = false;
    static constexpr uint32_t kTrailLengthDefault = 30u;
    static constexpr bool kTrailOnTopDefault = true;
    static constexpr uint32_t kTrailPeriodDefault = 0u;
    static constexpr bool kTrailResetDefault = false;
    static constexpr TrailType kTrailTypeDefault = TrailType::None;

    static std::vector<PropertyDescriptor*> GetDynamicPDs(Object* object);
    static bool HasDynamicPDs(const Object* object);
    static void OnTrailTimer(void* context, bool final);
    bool IsInMap() const;
    bool GetContainerBackgroundProcessing() const;
    void InvalidateContainerElement();

    float _originOffsetX;
    float _originOffsetY;
    float _rotation;
    bool _revertContainerRotation;
    bool _revertContainerScaling;
    int32_t _trailSampleCounter;
    std::vector<PropertyDescriptor*> _mapPDs;
    uint32_t _trailPeriod;
    uint32_t _trailLength;
    TrailType _trailType;
    Color _trailColor;
    bool _trailHidden;
    bool _trailReset;
    bool _trailOnTop;
    std::unique_ptr<std::deque<TrailSample>> _history;
    std::unique_ptr<ITimerHandle> _trailTimer;
};

} // namespace Drawing
