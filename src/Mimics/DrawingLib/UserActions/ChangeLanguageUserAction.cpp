/*
 * Sends the application one fixed general command to switch language, and registers the action
 * with the type system under its display name. The action holds no settings of its own, so its
 * descriptor lists no properties and clones differ in nothing defined here.
 */
#include "Mimics/DrawingLib/UserActions/ChangeLanguageUserAction.h"

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {
// The log category is also 1, but the two values are unrelated and can change separately.
constexpr int32_t kToggleAlternativeLanguageCommand = 1;
constexpr int32_t kLanguageLogCategory = 1;
} // namespace

const TypeDescriptor ChangeLanguageUserAction::StaticType(u"ChangeLanguageUserAction", u"Change Language",
                                                          &UserAction::StaticType, &ChangeLanguageUserAction::Create,
                                                          nullptr, 0);

Object* ChangeLanguageUserAction::Create() { return CreateObject<ChangeLanguageUserAction>(); }

const TypeDescriptor* ChangeLanguageUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> ChangeLanguageUserAction::Clone() const { return MakeObject<ChangeLanguageUserAction>(*this); }

int32_t ChangeLanguageUserAction::GetLogCategory() const { return kLanguageLogCategory; }

void ChangeLanguageUserAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"Change Alternative Language");
}

// The window and project are ignored because the command concerns the whole application. No target
// language is passed, so the result depends on the application's current state. Without an
// application the call does nothing.
void ChangeLanguageUserAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    if (application != nullptr)
        application->ExecuteGeneralCommand(kToggleAlternativeLanguageCommand);
}

} // namespace Drawing::Windows
