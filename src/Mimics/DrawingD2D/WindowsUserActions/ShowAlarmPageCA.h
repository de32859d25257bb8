/*
 * Declares a button action without properties or fields: all it needs is the window passed to
 * Execute.
 */
#pragma once

#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Shows the main window's alarm page. GUI thread only.
class ShowAlarmPageClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;

    ShowAlarmPageClickAction() noexcept = default;
    // With no fields of its own, a copy takes over only what the base classes hold.
    ShowAlarmPageClickAction(const ShowAlarmPageClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override { return 2; }
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
};

} // namespace Drawing::Windows
