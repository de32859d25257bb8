#pragma once

#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Resets the KUB dead-man alarm through the host; its answer is not looked
// at. GUI thread only.
class ResetKUBDeadManClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;

    ResetKUBDeadManClickAction() noexcept = default;
    ResetKUBDeadManClickAction(const ResetKUBDeadManClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
};

} // namespace Drawing::Windows
