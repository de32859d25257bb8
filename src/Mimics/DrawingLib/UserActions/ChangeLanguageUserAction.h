/*
 * Declares a button action whose work goes entirely through the application interface, with no
 * fields added to its base classes.
 */
#pragma once

#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Switches the application between its first and alternative language.
class ChangeLanguageUserAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static Object* Create();

    ChangeLanguageUserAction() = default;
    // Clone builds its result with this constructor, so a field added later is copied too, unless
    // it needs more than memberwise copying.
    ChangeLanguageUserAction(const ChangeLanguageUserAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
};

} // namespace Drawing::Windows
