/*
 * Feeds a target property from the host's retain store, choosing the stored value by key and kind.
 * Attaching a data provider connects the binding to the store's write events, and activation
 * writes the current value once; after that, each announced write with a matching key and kind
 * writes it again. The prototype is an object of the chosen kind that never supplies the shown
 * value: it only answers questions about type names, converters and direct writes. It must
 * therefore change together with the kind, which SetRetainValueType takes care of.
 */
#include "Mimics/DrawingD2D/WindowsBindings/RetainValueBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingLib/ConvertParams/ConvertParams.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <utility>

namespace Drawing::Windows {

namespace {

constexpr char16_t kUnknownSourceType[] = u"Unknow";

PropertyDescriptor* const kPropertyDescriptors[] = {
    &RetainValueBinding::RetainKeyPD,
    &RetainValueBinding::RetainValueTypePD,
};

} // namespace

StaticValuePropertyDescriptor<StringPDTraits> RetainValueBinding::RetainKeyPD(
    PropertyInfo{u"RetainKey", u"The key of the retain value.", nullptr, false, true}, StringBuffer(u"VAR"),
    MemberAccessors<StringPDTraits, &RetainValueBinding::GetRetainKey, &RetainValueBinding::SetRetainKey>());

StaticValuePropertyDescriptor<RetainValueTypePDTraits> RetainValueBinding::RetainValueTypePD(
    PropertyInfo{u"RetainValueType", u"The type of retain value", nullptr, false, true}, RetainValueType::None,
    MemberAccessors<RetainValueTypePDTraits, &RetainValueBinding::GetRetainValueType,
                    &RetainValueBinding::SetRetainValueType>());

const TypeDescriptor RetainValueBinding::StaticType(u"RetainValueBinding", u"Retain Value", &Binding::StaticType,
                                                    &CreateObject<RetainValueBinding>, kPropertyDescriptors);

RetainValueBinding::RetainValueBinding() noexcept
    : _retainKey(RetainKeyPD.GetDefaultValue())
    , _valueType(RetainValueTypePD.GetDefaultValue())
{}

// Event connections and the started flag are not copied, so the copy hears of store writes only
// after its own AttachDataProvider.
RetainValueBinding::RetainValueBinding(const RetainValueBinding& other)
    : NonFrameBinding(other)
    , IFormulaBinding()
    , _retainKey(other._retainKey)
    , _valueType(other._valueType)
    , _prototype(other._prototype)
{}

RetainValueBinding::~RetainValueBinding() = default;

ILocalRetainService* RetainValueBinding::Service()
{
    // Looked up afresh on each call. The result is null when there is no application, when it is
    // not an editor host, or when the host has no retain service, and callers must check for that.
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    return host != nullptr ? host->GetLocalRetainService() : nullptr;
}

const TypeDescriptor* RetainValueBinding::GetType() const { return &StaticType; }

StringBuffer RetainValueBinding::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"RETAIN %s (obsolete)", _retainKey);
}

const char16_t* RetainValueBinding::GetDescription() const
{
    return u"Binds the property to the value of a local retain.Whenever the channel value changes, the property "
           u"reflects the new value.";
}

const char16_t* RetainValueBinding::GetSourceTypeName() const
{
    // No prototype exists until a kind has been chosen, hence the fallback name.
    return _prototype ? _prototype->GetSourceTypeName() : kUnknownSourceType;
}

ObjectRef<Object> RetainValueBinding::Clone() const { return MakeObject<RetainValueBinding>(*this); }

bool RetainValueBinding::IsCompatibleConvertParams(ConvertParams* cp)
{
    return _valueType != RetainValueType::None && _prototype && _prototype->AcceptsConvertParams(cp);
}

bool RetainValueBinding::CanWriteDirectly(PropertyDescriptor* targetPD)
{
    return _valueType != RetainValueType::None && _prototype && _prototype->CanBindTo(targetPD);
}

void RetainValueBinding::SetRetainKey(const StringBuffer& key)
{
    SetNotified(_retainKey, key, &RetainKeyPD, InvalidationMode::None);
}

// Changes the kind only if the target property can take it. The new kind is tried first, directly
// and then through a converter, and the change is announced only once it is accepted; a refusal
// leaves kind, prototype and converter as they were.
void RetainValueBinding::SetRetainValueType(RetainValueType valueType)
{
    if (valueType == _valueType)
        return;
    ObjectRef<RetainValue> prototype = RetainValue::CreateForValueType(valueType);
    // Without a target object there is nothing to be compatible with, so the new kind is accepted
    // at once.
    bool accepted = GetTargetObject() == nullptr;
    // IsCompatibleConvertParams and CanWriteDirectly answer from _valueType and _prototype, so
    // both members have to hold the new kind while compatibility is being asked.
    if (!accepted) {
        // Tried with the new kind in place; put back whatever the outcome.
        const RetainValueType previousType = std::exchange(_valueType, valueType);
        ObjectRef<RetainValue> previousPrototype = std::exchange(_prototype, prototype);
        PropertyDescriptor* targetPD = GetTargetPropertyDescriptor();
        if (valueType != RetainValueType::None && _prototype && _prototype->CanBindTo(targetPD)) {
            // A direct write needs no conversion, so a converter left from the previous kind is
            // dropped.
            SetConvertParams(nullptr);
            accepted = true;
        } else {
            const std::vector<const TypeDescriptor*> kinds = GetCompatibleConvertParams(targetPD);
            if (!kinds.empty()) {
                ObjectRef<ConvertParams> converter;
                // The first compatible entry wins. A null entry leaves the converter empty, which
                // also counts as accepted.
                if (kinds.front() != nullptr) {
                    ObjectRef<Object> created = kinds.front()->CreateInstance();
                    converter = ObjectRef<ConvertParams>(dynamic_cast<ConvertParams*>(created.Get()));
                }
                SetConvertParams(converter.Get());
                accepted = true;
            }
        }
        // Listeners to the changing event below must still read the old kind from
        // GetRetainValueType; the new one is set between the two events.
        _valueType = previousType;
        _prototype = std::move(previousPrototype);
    }
    if (!accepted)
        return;
    const PropertyChange change = PropertyChange::ValueChange(&RetainValueTypePD);
    RaisePropertyChangingEvent(change);
    _valueType = valueType;
    _prototype = std::move(prototype);
    RaisePropertyChangedEvent(change);
}

void RetainValueBinding::AttachDataProvider(IDataProvider* provider)
{
    Binding::AttachDataProvider(provider);
    ILocalRetainService* service = Service();
    // A repeated attach stops here, so the handlers are not connected a second time.
    if (service == nullptr || _afterWrite.IsConnected())
        return;
    const void* source = static_cast<ILocalRetainService*>(service);
    // Nothing has to happen before a write; the refresh hangs on the after-write event below.
    _beforeWrite = ConnectEventHandler<ILocalRetainService::BeforeWriteToRetainValueBindingEvent>(
        source, [](void*, const StringBuffer*, RetainValueType) {}, this);
    _afterWrite = ConnectEventHandler<ILocalRetainService::AfterWriteToRetainValueBindingEvent>(
        source, &RetainValueBinding::OnAfterWrite, this);
}

void RetainValueBinding::DetachDataProvider(IDataProvider* provider)
{
    Binding::DetachDataProvider(provider);
    // Emptying the connections also lets a later attach pass its IsConnected check and connect
    // again.
    _beforeWrite = EventConnection();
    _afterWrite = EventConnection();
}

void RetainValueBinding::WriteCurrentValue()
{
    ILocalRetainService* service = Service();
    if (service == nullptr)
        return;
    // When the store has no value for this key and kind, nothing is written to the target.
    if (RetainValue* value = service->Find(_retainKey, _valueType))
        value->WriteValueToBinding(*this);
}

void RetainValueBinding::Activate()
{
    // Store events report only later writes, so the value already present has to be written here.
    WriteCurrentValue();
    DRAWING_ASSERT(!_addedHandler);
    const void* source = Application != nullptr ? Application->GetFormulaBindingEventSource() : nullptr;
    if (source != nullptr)
        _tick = ConnectEventHandler<FormulaBindingEvent>(
            source, [](void*, int64_t) {}, this);
    // Set even when there was no event source and _tick stayed empty, because Deactivate asserts
    // this flag and not the connection.
    _addedHandler = true;
}

void RetainValueBinding::Deactivate()
{
    DRAWING_ASSERT(_addedHandler);
    _tick = EventConnection();
    _addedHandler = false;
}

// Static so that it can serve as a plain callback; context is the binding given at connection
// time. It is connected from attach to detach, independently of Activate. A binding for key "VAR"
// of kind Float ignores a write to "VAR" of kind String.
void RetainValueBinding::OnAfterWrite(void* context, const StringBuffer* key, RetainValueType valueType)
{
    auto* binding = static_cast<RetainValueBinding*>(context);
    if (key == nullptr || valueType != binding->_valueType || !key->Equals(binding->_retainKey))
        return;
    binding->WriteCurrentValue();
}

} // namespace Drawing::Windows
