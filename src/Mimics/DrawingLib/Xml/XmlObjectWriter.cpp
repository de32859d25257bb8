#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyLookup.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace Drawing {

namespace {

// Gives the binding of pd the name its property is written under.
void RetargetBinding(Object* object, PropertyDescriptor* pd, const StringBuffer& name)
{
    auto* bindable = dynamic_cast<BindableObject*>(object);
    Binding* binding = bindable != nullptr ? bindable->FindBindingForProperty(pd) : nullptr;
    if (binding != nullptr && binding->GetTargetPropertyName().NotEquals(name))
        binding->SetTargetPropertyName(name);
}

std::u16string_view ViewOf(const char16_t* text)
{
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

} // namespace

XmlObjectWriter::XmlObjectWriter(ICharWriteStream* target)
    : XmlWriter(target)
    , _valueText(kValueTextReserve)
{
}

void XmlObjectWriter::Describe(PropertyDescriptor* pd, Written& written)
{
    written.pd = pd;
    written.valuePD = nullptr;
    written.objectPD = nullptr;
    written.itemsPD = nullptr;
    written.valuesPD = nullptr;
    if ((written.valuePD = pd->AsValuePropertyDescriptor()) == nullptr &&
        (written.objectPD = pd->AsObjectPropertyDescriptor()) == nullptr &&
        (written.itemsPD = pd->AsObjectCollectionPropertyDescriptor()) == nullptr)
        written.valuesPD = pd->AsValueCollectionPropertyDescriptor();
    written.name = ViewOf(pd->GetName());
    written.attributePrefix.clear();
    written.nameValid = false;
    written.serializable = pd->IsSerializable();
    written.hasDefault = written.valuePD != nullptr && written.valuePD->HasDefaultValue();
}

const XmlObjectWriter::TypeNames& XmlObjectWriter::NamesOf(const TypeDescriptor* type)
{
    if (type == _lastType)
        return *_lastTypeNames;
    auto [it, inserted] = _typeNames.try_emplace(type);
    TypeNames& names = it->second;
    if (inserted) {
        names.className = ViewOf(type->GetClassName());
        names.classNameValid = IsValidXmlName(names.className);
        // Its sub-strings are written as "SubString0", "SubString1", ...
        // whatever their descriptors are called.
        names.writesSubStrings = names.className == u"StringPropertyCollectionObject";
        const PropertyLookup& lookup = type->GetPropertyLookup();
        names.hasDynamicProviders = lookup.HasDynamicProviders();
        for (PropertyDescriptor* pd : lookup.GetStaticDescriptorsInOrder()) {
            Written& written = names.statics.emplace_back();
            Describe(pd, written);
            written.nameValid = pd->GetName() != nullptr && IsValidXmlName(written.name);
            const bool ascii = std::all_of(written.name.begin(), written.name.end(),
                                           [](char16_t unit) { return unit < 0x80; });
            if (written.nameValid && ascii) {
                // ' name="' and blanks up to whole words.
                const std::size_t length = written.name.size() + 3;
                std::string& prefix = written.attributePrefix;
                prefix.assign((length + 7) / 8 * 8, ' ');
                std::transform(written.name.begin(), written.name.end(), prefix.begin() + 1,
                               [](char16_t unit) { return static_cast<char>(unit); });
                prefix[length - 2] = '=';
                prefix[length - 1] = '"';
                written.attributePrefixLength = length;
            }
        }
    }
    _lastType = type;
    _lastTypeNames = &names;
    return names;
}

std::vector<PropertyDescriptor*>& XmlObjectWriter::DescriptorsAt(std::size_t depth)
{
    while (_descriptorLists.size() <= depth)
        _descriptorLists.emplace_back();
    return _descriptorLists[depth];
}

void XmlObjectWriter::WriteObject(Object* object)
{
    if (IsBuffering()) {
        WriteObjectElement(object);
        return;
    }
    // The whole tree is gathered and handed on in large pieces; what was
    // written before a failure still reaches the target.
    BeginBuffering();
    try {
        WriteObjectElement(object);
    } catch (...) {
        EndBuffering();
        throw;
    }
    EndBuffering();
}

void XmlObjectWriter::WriteObjectElement(Object* object)
{
    OnBeginObject(object);
    const TypeNames& names = NamesOf(object->GetType());
    const std::u16string_view typeName = names.className;
    if (names.classNameValid)
        BeginCheckedElement(typeName);
    else
        BeginElement(typeName);

    // Left at its depth when a child's writing throws.
    struct DepthGuard {
        std::size_t& depth;
        ~DepthGuard() { --depth; }
    };
    // Without dynamic descriptors or kept unknown attributes, an object has
    // exactly its type's static descriptors: no list is gathered.
    const bool onlyStatics = !names.hasDynamicProviders && !object->HasMissingPDs();
    std::vector<PropertyDescriptor*>* const list = onlyStatics ? nullptr : &DescriptorsAt(_depth);
    const DepthGuard depth{++_depth};
    if (list != nullptr)
        object->GetPropertyDescriptors(*list);
    const std::size_t count = onlyStatics ? names.statics.size() : list->size();
    // A static descriptor of the type, in its place, is described already.
    Written other;
    const auto writtenAt = [&](std::size_t i) -> const Written& {
        if (onlyStatics)
            return names.statics[i];
        PropertyDescriptor* pd = (*list)[i];
        if (i < names.statics.size() && names.statics[i].pd == pd)
            return names.statics[i];
        Describe(pd, other);
        return other;
    };

    bool hasChildren = false;
    int32_t subStringNumber = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Written& written = writtenAt(i);
        if (!written.serializable)
            continue;
        if (written.valuePD != nullptr) {
            if (names.writesSubStrings)
                WriteSubStringAttribute(object, written, subStringNumber);
            else if (!written.hasDefault || written.valuePD->DiffersFromDefault(object))
                WriteValueAttribute(object, written);
        } else if (written.objectPD != nullptr)
            hasChildren |= written.objectPD->GetChild(object) != nullptr;
        else if (written.itemsPD != nullptr)
            hasChildren |= written.itemsPD->GetCount(object) != 0;
        else if (written.valuesPD != nullptr)
            hasChildren |= written.valuesPD->GetCount(object) != 0;
        else
            DRAWING_ASSERT_TEXT("Not implemented.");
    }

    if (hasChildren) {
        CloseStartTag();
        for (std::size_t i = 0; i < count; ++i) {
            const Written& written = writtenAt(i);
            if (written.serializable && written.valuePD == nullptr)
                WriteChildElements(object, written);
        }
    }
    EndElement(typeName);
    OnEndObject(object);
}

void XmlObjectWriter::WriteSubStringAttribute(Object* object, const Written& written, int32_t& subStringNumber)
{
    ValuePropertyDescriptor* valuePD = written.valuePD;
    if (written.name == u"SubStringCount") {
        if (!written.hasDefault || valuePD->DiffersFromDefault(object))
            WriteValueAttribute(object, written);
        return;
    }
    const StringBuffer name = StringBuffer::MakeFormatted(u"SubString%d", subStringNumber);
    RetargetBinding(object, written.pd, name);
    if (written.hasDefault && !valuePD->DiffersFromDefault(object))
        return;
    GetValueText(object, valuePD, _valueText);
    WriteAttribute(name.View(), _valueText.View());
    ++subStringNumber;
}

void XmlObjectWriter::WriteValueAttribute(Object* object, const Written& written)
{
    GetValueText(object, written.valuePD, _valueText);
    if (!written.attributePrefix.empty())
        WriteCheckedAttribute(written.attributePrefix, written.attributePrefixLength, written.name,
                              _valueText.View());
    else if (written.nameValid)
        WriteCheckedAttribute(written.name, _valueText.View());
    else
        WriteAttribute(written.name, _valueText.View());
}

void XmlObjectWriter::WriteChildElements(Object* object, const Written& written)
{
    const std::u16string_view name = written.name;
    const auto beginElement = [this, &written] {
        if (written.nameValid)
            BeginCheckedElement(written.name);
        else
            BeginElement(written.name);
    };
    if (ObjectPropertyDescriptor* objectPD = written.objectPD) {
        Object* child = objectPD->GetChild(object);
        if (child == nullptr)
            return;
        OnBeginChildObject(object, objectPD, child);
        beginElement();
        CloseStartTag();
        WriteObjectElement(child);
        EndElement(name);
        OnEndChildObject(object, objectPD, child);
    } else if (ObjectCollectionPropertyDescriptor* itemsPD = written.itemsPD) {
        const uint32_t count = itemsPD->GetCount(object);
        if (count == 0)
            return;
        beginElement();
        CloseStartTag();
        for (uint32_t item = 0; item < count; ++item)
            WriteObjectElement(itemsPD->GetItem(object, item));
        EndElement(name);
    } else if (ValueCollectionPropertyDescriptor* valuesPD = written.valuesPD) {
        const uint32_t count = valuesPD->GetCount(object);
        if (count == 0)
            return;
        const std::u16string_view entryName(valuesPD->GetEntryXmlElementName());
        beginElement();
        CloseStartTag();
        for (uint32_t entry = 0; entry < count; ++entry) {
            BeginElement(entryName);
            GetValueCollectionEntryText(object, valuesPD, entry, _valueText);
            WriteAttribute(valuesPD->GetEntryXmlAttributeName(), _valueText.View());
            EndElement(entryName);
        }
        EndElement(name);
    }
}

void XmlObjectWriter::OnBeginObject(Object*)
{
}

void XmlObjectWriter::OnEndObject(Object*)
{
}

void XmlObjectWriter::OnBeginChildObject(Object*, ObjectPropertyDescriptor*, Object*)
{
}

void XmlObjectWriter::OnEndChildObject(Object*, ObjectPropertyDescriptor*, Object*)
{
}

void XmlObjectWriter::GetValueCollectionEntryText(Object* object, ValueCollectionPropertyDescriptor* pd,
                                                  uint32_t index, StringBuffer& text)
{
    pd->GetItemAsText(object, index, text);
}

void XmlObjectWriter::GetValueText(Object* object, ValuePropertyDescriptor* pd, StringBuffer& text)
{
    pd->GetValueAsText(object, text);
}

} // namespace Drawing
