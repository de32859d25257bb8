/*
 * Gives a button action that passes its stored theme to the editor host when it runs. The theme is
 * reached through GetTheme and SetTheme, directly or by way of the property descriptor bound to
 * that pair, and the type descriptor joins the property to the factory that creates the action.
 * SetTheme itself does not call the host: Execute reads the field at the moment of the click.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetDimmingThemeCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<DimmingThemesPDTraits> SetDimmingThemeClickAction::ThemePD(
    PropertyInfo{.name = u"Theme", .description = u"Select the required Dimming Theme"}, DimmingThemes::DayTheme,
    MemberAccessors<DimmingThemesPDTraits, &SetDimmingThemeClickAction::GetTheme,
                    &SetDimmingThemeClickAction::SetTheme>());

namespace {
PropertyDescriptor* const kDimmingThemePDs[] = {&SetDimmingThemeClickAction::ThemePD};
} // namespace

const TypeDescriptor SetDimmingThemeClickAction::StaticType(u"SetDimmingThemeClickAction", u"Set Dimming Theme",
                                                            &UserAction::StaticType,
                                                            &CreateObject<SetDimmingThemeClickAction>,
                                                            kDimmingThemePDs);

// Repeats the default given to ThemePD. Keep the two equal, so that a new action starts with the
// value its descriptor calls the default.
SetDimmingThemeClickAction::SetDimmingThemeClickAction() noexcept
    : _theme(DimmingThemes::DayTheme)
{}

const TypeDescriptor* SetDimmingThemeClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetDimmingThemeClickAction::Clone() const { return MakeObject<SetDimmingThemeClickAction>(*this); }

void SetDimmingThemeClickAction::GetDescription(StringBuffer& description) const
{
    description.Format(u"Set Dimming Theme: %s", EnumValueName<DimmingThemesPDTraits>(_theme).c_str());
}

// The theme reaches the host as its numeric value, so renumbering DimmingThemes changes what the
// host receives.
void SetDimmingThemeClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    ZentavialHostOf(application).SetDimmingTheme(static_cast<int32_t>(_theme));
}

void SetDimmingThemeClickAction::SetTheme(DimmingThemes theme)
{
    SetNotified(_theme, theme, &ThemePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
