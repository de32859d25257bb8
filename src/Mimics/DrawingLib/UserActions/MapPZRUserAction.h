#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/MapPZR.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing {

// Pans, zooms or rotates a map's camera by a step: a percentage of the view
// width for pans and zooms (1 to 100), degrees for rotations.
class MapPZRUserAction : public UserAction, public IButtonUserAction {
public:
    static constexpr uint32_t kMaxPercentStep = 100;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<Int32PDTraits> MapIdentifierPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> StepPD;
    static StaticValuePropertyDescriptor<MapPZRPDTraits> ActionTypePD;

    static Object* Create();

    MapPZRUserAction();
    MapPZRUserAction(const MapPZRUserAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception when the map is not found. A pan or zoom
    // with a step of 0 or above 100 changes nothing.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    int32_t GetMapIdentifier() const noexcept { return _mapIdentifier; }
    void SetMapIdentifier(int32_t identifier);
    uint32_t GetStep() const noexcept { return _step; }
    void SetStep(uint32_t step);
    MAP_PZR GetActionType() const noexcept { return _actionType; }
    void SetActionType(MAP_PZR type);

private:
    int32_t _mapIdentifier;
    uint32_t _step;
    MAP_PZR _actionType;
};

} // namespace Drawing
