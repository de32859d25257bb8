/*
 * Implements the part of a binding that all concrete bindings share: the target object, the name
 * of the target property and an optional converter. The target is kept as a plain pointer and its
 * property is found by name when asked for, while the converter is held by reference and points
 * back to its owner. Each change of the converter or the name is announced before and after. A
 * data provider reaches the converter through the binding, so a replaced converter must be
 * detached and its successor attached.
 */
#include "Mimics/DrawingLib/Bindings/Binding.h"

#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

namespace {

ConvertParams* GetConvertParamsChild(Object* object) { return static_cast<Binding*>(object)->GetConvertParams(); }

void SetConvertParamsChild(Object* object, ConvertParams* cp) { static_cast<Binding*>(object)->SetConvertParams(cp); }

// Holds only the addresses of the descriptors, so it doesn't matter that they are constructed
// further down.
PropertyDescriptor* const kBindingPDs[] = {&Binding::ConvertParamsPD, &Binding::TargetPropertyNamePD};

} // namespace

TypedObjectPropertyDescriptor<ConvertParams> Binding::ConvertParamsPD(
    PropertyInfo{u"ConvertParams",
                 u"These parameters are used for converting the read value before it is written to the target "
                 u"property.",
                 nullptr, true, true},
    nullptr, GetConvertParamsChild, SetConvertParamsChild);

StaticValuePropertyDescriptor<StringPDTraits> Binding::TargetPropertyNamePD(
    PropertyInfo{u"TargetPropertyName", nullptr, nullptr, false, true},
    MemberAccessors<StringPDTraits, &Binding::GetTargetPropertyName, &Binding::SetTargetPropertyName>());

const TypeDescriptor Binding::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr, kBindingPDs);

Binding::Binding() noexcept
    : _targetObject(nullptr)
{}

Binding::Binding(const Binding& other)
    : IBinding()
    , BindableObject(other)
    , IClonable()
    , _targetObject(nullptr)
    , _targetPropertyName(other._targetPropertyName)
{
    // The converter is cloned because it knows a single owner; sharing it would leave one of the
    // two bindings without a valid back pointer.
    if (other._convertParams) {
        ObjectRef<Object> clone = other._convertParams->Clone();
        auto* cp = dynamic_cast<ConvertParams*>(clone.Get());
        DRAWING_CHECK_OR_RETURN(cp != nullptr);
        _convertParams.Reset(cp);
        cp->SetOwnerBinding(this);
    }
}

Binding::~Binding()
{
    // The back pointer is cleared before the reference is dropped, since another holder may keep
    // the converter alive after this binding is gone.
    if (_convertParams) {
        _convertParams->SetOwnerBinding(nullptr);
        _convertParams = nullptr;
    }
}

const TypeDescriptor* Binding::GetType() const { return &StaticType; }

StringBuffer Binding::GetDisplayName() const
{
    const char16_t* className = GetType()->GetClassName();
    return className != nullptr ? StringBuffer(className) : StringBuffer();
}

void Binding::AttachDataProvider(IDataProvider* provider)
{
    BindableObject::AttachDataProvider(provider);
    if (_convertParams)
        _convertParams->AttachDataProvider(provider);
}

void Binding::DetachDataProvider(IDataProvider* provider)
{
    if (_convertParams)
        _convertParams->DetachDataProvider(provider);
    BindableObject::DetachDataProvider(provider);
}

void Binding::SetTargetObject(BindableObject* object) { _targetObject = object; }

void Binding::SetConvertParams(ConvertParams* cp)
{
    const PropertyChange change = PropertyChange::ValueChange(&ConvertParamsPD);
    RaisePropertyChangingEvent(change);
    IDataProvider* dp = GetDataProvider();
    // The old converter leaves the provider and loses its owner before the new one is stored,
    // because the reset may destroy it.
    if (_convertParams) {
        if (dp != nullptr)
            _convertParams->DetachDataProvider(dp);
        _convertParams->SetOwnerBinding(nullptr);
    }
    // Setting the current converter again keeps the reference, but still detaches and attaches it
    // and raises both events.
    if (cp != _convertParams.Get())
        _convertParams.Reset(cp);
    if (_convertParams) {
        _convertParams->SetOwnerBinding(this);
        if (dp != nullptr)
            _convertParams->AttachDataProvider(dp);
    }
    RaisePropertyChangedEvent(change);
}

PropertyDescriptor* Binding::GetTargetPropertyDescriptor()
{
    // Without a target or a property name the result is null, so callers need to handle null.
    DRAWING_CHECK_OR_RETURN(_targetObject != nullptr, nullptr);
    DRAWING_CHECK_OR_RETURN(!_targetPropertyName.IsEmpty(), nullptr);
    const auto [begin, end] = _targetPropertyName.GetRange();
    PropertyDescriptor* pd = _targetObject->FindPropertyDescriptor(begin, end);
    DRAWING_ASSERT(pd != NULL);
    return pd;
}

void Binding::SetTargetPropertyName(const StringBuffer& name)
{
    // There is no test for an equal name: setting the same name again raises both events too.
    const PropertyChange change = PropertyChange::ValueChange(&TargetPropertyNamePD);
    RaisePropertyChangingEvent(change);
    _targetPropertyName = name;
    RaisePropertyChangedEvent(change);
}

} // namespace Drawing
