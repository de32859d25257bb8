/*
 * Passes one chosen client command to the host when its button is clicked. The choice is kept as
 * an enum value that the property descriptor reads and writes through GetCommandType and
 * SetCommandType, and Execute hands it over as a plain number. The action keeps no state from one
 * click to the next beyond that choice.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/GeneralZentavialCommandsCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

// ToggleLanguage is given here and again in the constructor; the two must be changed together, or
// a new action would differ from the value stated for its property.
StaticValuePropertyDescriptor<ZentavialCommandTypePDTraits> GeneralZentavialCommandsClickAction::ZentavialCommandTypePD(
    PropertyInfo{.name = u"ZentavialCommandType"}, ZentavialCommandType::ToggleLanguage,
    MemberAccessors<ZentavialCommandTypePDTraits, &GeneralZentavialCommandsClickAction::GetCommandType,
                    &GeneralZentavialCommandsClickAction::SetCommandType>());

namespace {
PropertyDescriptor* const kGeneralCommandPDs[] = {&GeneralZentavialCommandsClickAction::ZentavialCommandTypePD};
} // namespace

const TypeDescriptor GeneralZentavialCommandsClickAction::StaticType(u"GeneralZentavialCommandsClickAction",
                                                                     u"Zentavial Commands", &UserAction::StaticType,
                                                                     &CreateObject<GeneralZentavialCommandsClickAction>,
                                                                     kGeneralCommandPDs);

GeneralZentavialCommandsClickAction::GeneralZentavialCommandsClickAction() noexcept
    : _commandType(ZentavialCommandType::ToggleLanguage)
{}

const TypeDescriptor* GeneralZentavialCommandsClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> GeneralZentavialCommandsClickAction::Clone() const
{
    return MakeObject<GeneralZentavialCommandsClickAction>(*this);
}

void GeneralZentavialCommandsClickAction::GetDescription(StringBuffer& description) const
{
    // Shows the command's name from the enum's traits rather than its number.
    description.Format(u"Zentavial Command: %s", EnumValueName<ZentavialCommandTypePDTraits>(_commandType).c_str());
}

void GeneralZentavialCommandsClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // The enumerator's number is what the host receives, so renumbering ZentavialCommandType would
    // change which command a button runs. The value is not checked here before it is passed on.
    ZentavialHostOf(application).ExecuteGeneralCommand(static_cast<int32_t>(_commandType));
}

void GeneralZentavialCommandsClickAction::SetCommandType(ZentavialCommandType type)
{
    SetNotified(_commandType, type, &ZentavialCommandTypePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
