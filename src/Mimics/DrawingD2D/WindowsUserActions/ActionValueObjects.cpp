/*
 * Shared helpers for actions that write variables or retained values. The store lookups go from
 * the application to the wanted service and throw instead of returning null, so callers can use
 * the reference directly. The text helpers build descriptions and tolerate missing owners and
 * variables. HeldSetter pairs each attach of a setter with one detach by tracking the owner apart
 * from the shared reference.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"
#include "Mimics/DrawingLib/Variables/IVariableManagerHost.h"
#include "Mimics/DrawingLib/Variables/MimicVariable.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

void AttachValueObject(BindableObject* object, IDataProvider* provider)
{
    // With two copies sharing one object, the first attach wins and the second is skipped.
    if (object != nullptr && provider != nullptr && object->GetDataProvider() == nullptr)
        object->AttachDataProvider(provider);
}

void DetachValueObject(BindableObject* object, IDataProvider* provider)
{
    if (object != nullptr && provider != nullptr && object->GetDataProvider() == provider)
        object->DetachDataProvider(provider);
}

ILocalRetainService& RetainStoreOf(IDrawingApplication* application)
{
    ILocalRetainService* store = ZentavialHostOf(application).GetLocalRetainService();
    if (store == nullptr) {
        DRAWING_ASSERT_TEXT("store != nullptr");
        throw Exception(HResultMessage(E_FAIL));
    }
    return *store;
}

IVariableManager& VariableManagerOf(IDrawingApplication* application)
{
    auto* host = dynamic_cast<IVariableManagerHost*>(application);
    // Two steps can fail, the application not being a manager host and its manager not being of
    // this namespace's type. Both leave null and take the same throw below.
    auto* manager = host != nullptr ? dynamic_cast<IVariableManager*>(host->GetVariableManager()) : nullptr;
    if (manager == nullptr) {
        DRAWING_ASSERT_TEXT("manager != nullptr");
        throw Exception(HResultMessage(E_FAIL));
    }
    return *manager;
}

StringBuffer OwnerText(const UserAction& action)
{
    StringBuffer text;
    Element* owner = action.GetOwner();
    if (owner == nullptr)
        return text;
    if (ValuePropertyDescriptor* textPD = owner->GetTextPD())
        textPD->GetValueAsText(owner, text);
    return text;
}

StringBuffer VariableDescription(const IVariable* variable)
{
    if (variable == nullptr)
        return StringBuffer(u"No Target Variable");
    StringBuffer value;
    const IVariable* held = nullptr;
    // The qualified name is needed: inside this namespace a bare IVariableManager means the
    // Windows interface, while this lookup returns the general one.
    if (Drawing::IVariableManager* manager = IVariableManagerHost::FindApplicationVariableManager()) {
        StringBuffer key;
        variable->GetKey(key);
        held = manager->FindVariable(key);
    }
    (held != nullptr ? held : variable)->GetValueText(value);
    return StringBuffer::MakeFormatted(u"Set Variable: %s Value: %s", variable->GetDisplayName(), value);
}

std::vector<const TypeDescriptor*> PageVariableTypes(Object*)
{
    return TypeDescriptor::GetCreatableDerivedTypes(&MimicVariable::StaticType);
}

std::vector<const TypeDescriptor*> VariableSetterTypes(Object*)
{
    std::vector<const TypeDescriptor*> types;
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&BindableObject::StaticType)) {
        // Being a setter is tested on a live object by a cast, so each creatable candidate is
        // instantiated once per call and released at the end of its round.
        const ObjectRef<Object> probe = type->CreateInstance();
        if (dynamic_cast<IVariableSetter*>(probe.Get()) != nullptr)
            types.push_back(type);
    }
    return types;
}

HeldSetter::~HeldSetter()
{
    if (_setter && _owner != nullptr)
        _setter->DetachFromOwner(_owner);
}

void HeldSetter::Replace(IVariableSetter* setter, UserAction* owner)
{
    // Must come before _setter is overwritten, while the old setter can still be reached. A copy
    // has no _owner and so skips this, leaving the original's attachment alone.
    if (_setter && _owner != nullptr)
        _setter->DetachFromOwner(_owner);
    // Cleared before the new setter is taken, so that a null setter, or an attach that throws,
    // leaves no owner behind and the destructor does not detach something never attached.
    _owner = nullptr;
    _setter = ObjectRef<IVariableSetter>(setter);
    if (_setter) {
        _setter->AttachToOwner(owner);
        _owner = owner;
    }
}

StringBuffer FloatText(float value)
{
    StringBuffer text;
    FloatPDTraits::Format(value, text);
    return text;
}

} // namespace Drawing::Windows
