#pragma once

#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Asks for the horn to stop (EAS panel or server). GUI thread only.
class RequestStopHornClickAction : public UserAction, public ICheckBoxUserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;

    RequestStopHornClickAction() noexcept = default;
    RequestStopHornClickAction(const RequestStopHornClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception with the system's text of a failure.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
};

} // namespace Drawing::Windows
