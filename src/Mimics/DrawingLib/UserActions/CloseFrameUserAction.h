#pragma once

#include "Mimics/DrawingLib/UserActions/IActionUnloadsProject.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing {

// Closes the floating frame its button (or text box) sits in.
class CloseFrameUserAction : public UserAction,
                             public IButtonUserAction,
                             public ITextBoxUserAction,
                             public IActionUnloadsProject {
public:
    static const TypeDescriptor StaticType;
    static Object* Create();

    CloseFrameUserAction() = default;
    CloseFrameUserAction(const CloseFrameUserAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    // Throws when the owner is not inside a floating frame.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
};

} // namespace Drawing
