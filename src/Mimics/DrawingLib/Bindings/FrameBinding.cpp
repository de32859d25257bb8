/*
 * Binds a property to one that an enclosing frame exports. The binding holds the exported name and
 * a plain pointer to the exported property, which is set and cleared from outside. Until that
 * pointer is set the binding refuses to write. Its source type isn't fixed: it follows the
 * converter if there is one, otherwise the target property.
 */
#include "Mimics/DrawingLib/Bindings/FrameBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/IExportedPD.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

StaticValuePropertyDescriptor<StringPDTraits> FrameBinding::ExportedPropertyNamePD(
    PropertyInfo{u"ExportedPropertyName", nullptr, nullptr, true, true},
    MemberAccessors<StringPDTraits, &FrameBinding::GetExportedPropertyName, &FrameBinding::SetExportedPropertyName>());

namespace {
PropertyDescriptor* const kFrameBindingPDs[] = {&FrameBinding::ExportedPropertyNamePD};
} // namespace

const TypeDescriptor FrameBinding::StaticType(u"FrameBinding", u"Frame Property", &Binding::StaticType,
                                              &FrameBinding::Create, kFrameBindingPDs);

Object* FrameBinding::Create() { return CreateObject<FrameBinding>(); }

FrameBinding::FrameBinding() noexcept
    : _parentExportedPD(nullptr)
{}

// The exported name is copied but not the link to the exported property, so the copy has to be
// linked on its own before it can write.
FrameBinding::FrameBinding(const FrameBinding& other)
    : IBinding()
    , Binding(other)
    , IBindingToExportedPD()
    , _parentExportedPD(nullptr)
    , _exportedPropertyName(other._exportedPropertyName)
{}

const TypeDescriptor* FrameBinding::GetType() const { return &StaticType; }

ObjectRef<Object> FrameBinding::Clone() const { return MakeObject<FrameBinding>(*this); }

StringBuffer FrameBinding::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"FrameProp %s", _exportedPropertyName);
}

const char16_t* FrameBinding::GetSourceTypeName() const
{
    // The getters used here are not const, though nothing is changed through them.
    auto* self = const_cast<FrameBinding*>(this);
    if (ConvertParams* cp = self->GetConvertParams())
        return cp->GetSourceTypeName();
    // Without a converter the value is stored as it is, so the target's own type name stands for
    // the source. An unknown target or one that holds no plain value gives an empty text.
    PropertyDescriptor* pd = self->GetTargetPropertyDescriptor();
    ValuePropertyDescriptor* valuePD = pd != nullptr ? pd->AsValuePropertyDescriptor() : nullptr;
    return valuePD != nullptr ? valuePD->GetDataTypeName() : u"";
}

const char16_t* FrameBinding::GetDescription() const
{
    return u"Binds the property to a Frame Property. The Frame Property can be assigned when this drawing is used "
           u"in a Frame in a larger drawing.";
}

std::vector<const TypeDescriptor*> FrameBinding::GetCompatibleConvertParams(PropertyDescriptor* targetPD)
{
    // The null entry is added without looking at the target, so the direct choice is offered for
    // every property.
    std::vector<const TypeDescriptor*> result{nullptr};
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&ConvertParams::StaticType)) {
        // CanConvertTo is asked of an object, not of a type, so a temporary converter is created
        // for each candidate and released at the end of the pass.
        const ObjectRef<Object> instance = type->CreateInstance();
        auto* cp = dynamic_cast<ConvertParams*>(instance.Get());
        if (cp != nullptr && cp->CanConvertTo(targetPD))
            result.push_back(type);
    }
    return result;
}

bool FrameBinding::CanWrite()
{
    DRAWING_CHECK_OR_RETURN(_parentExportedPD != nullptr, false);
    PropertyDescriptor* targetPD = GetTargetPropertyDescriptor();
    // With a converter both halves must fit: the exported property has to accept the converter,
    // and the converter has to reach the target. Without one the exported property judges the
    // target directly.
    if (ConvertParams* cp = GetConvertParams())
        return _parentExportedPD->IsCompatibleConvertParams(cp) && cp->CanConvertTo(targetPD);
    return _parentExportedPD->CanWriteDirectly(targetPD);
}

void FrameBinding::SetParentExportedPD(IExportedPD* parentExportedPD)
{
    // A new link is expected only after the old one was cleared, so moving to another exported
    // property takes ClearParentExportedPD first.
    DRAWING_ASSERT(_parentExportedPD == nullptr);
    _parentExportedPD = parentExportedPD;
}

void FrameBinding::ClearParentExportedPD(IExportedPD* parentExportedPD)
{
    // The caller passes the link it believes is set, which shows up a clear that comes from the
    // wrong exported property.
    DRAWING_ASSERT(_parentExportedPD == parentExportedPD);
    _parentExportedPD = nullptr;
}

void FrameBinding::SetExportedPropertyName(const StringBuffer& name)
{
    // An unchanged name raises no events, so listeners don't react for nothing.
    if (name == _exportedPropertyName)
        return;
    const PropertyChange change = PropertyChange::ValueChange(&ExportedPropertyNamePD);
    RaisePropertyChangingEvent(change);
    _exportedPropertyName = name;
    RaisePropertyChangedEvent(change);
}

} // namespace Drawing
