#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing {

// Puts a map's camera back to its default view width and aim point.
class ResetMapCameraUserAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<Int32PDTraits> MapIdentifierPD;

    static Object* Create();

    ResetMapCameraUserAction();
    ResetMapCameraUserAction(const ResetMapCameraUserAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception when the map is not found.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    int32_t GetMapIdentifier() const noexcept { return _mapIdentifier; }
    void SetMapIdentifier(int32_t identifier);

private:
    int32_t _mapIdentifier;
};

} // namespace Drawing
