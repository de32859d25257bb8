/*
 * Declares a button action whose own state is one theme value, set through SetTheme or the Theme
 * property and sent to the host by Execute.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/ClientCommandTypes.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Selects the client's colour scheme; the host's answer is not looked at.
// GUI thread only.
class SetDimmingThemeClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<DimmingThemesPDTraits> ThemePD;

    SetDimmingThemeClickAction() noexcept;
    // Clone is built on this copy, so a field added here is cloned by its own copy constructor.
    SetDimmingThemeClickAction(const SetDimmingThemeClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override { return 1; }
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    DimmingThemes GetTheme() const noexcept { return _theme; }
    void SetTheme(DimmingThemes theme);

private:
    // Written by the constructors and SetTheme; Execute and GetDescription read it afresh on each
    // call.
    DimmingThemes _theme;
};

} // namespace Drawing::Windows
