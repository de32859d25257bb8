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
        for (const PropertyDescriptor* pd : type->GetPropertyLookup().GetStaticDescriptorsInOrder()) {
            const std::u16string_view name = ViewOf(pd->GetName());
            names.statics.push_back({pd, name, pd->GetName() != nullptr && IsValidXmlName(name)});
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
    std::vector<PropertyDescriptor*>& descriptors = DescriptorsAt(_depth);
    const DepthGuard depth{++_depth};
    object->GetPropertyDescriptors(descriptors);
    // A static descriptor of the type, in its place, has its name checked.
    const auto nameOf = [&names](std::size_t i, const PropertyDescriptor* pd, bool& valid) {
        if (i < names.statics.size() && names.statics[i].pd == pd) {
            valid = names.statics[i].nameValid;
            return names.statics[i].name;
        }
        valid = false;
        return std::u16string_view(pd->GetName());
    };

    bool hasChildren = false;
    int32_t subStringNumber = 0;
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        PropertyDescriptor* pd = descriptors[i];
        if (!pd->IsSerializable())
            continue;
        if (ValuePropertyDescriptor* valuePD = pd->AsValuePropertyDescriptor()) {
            if (names.writesSubStrings && std::u16string_view(pd->GetName()) != u"SubStringCount") {
                const StringBuffer name = StringBuffer::MakeFormatted(u"SubString%d", subStringNumber);
                RetargetBinding(object, pd, name);
                if (valuePD->HasDefaultValue() && !valuePD->DiffersFromDefault(object))
                    continue;
                GetValueText(object, valuePD, _valueText);
                WriteAttribute(name.View(), _valueText.View());
                ++subStringNumber;
                continue;
            }
            if (valuePD->HasDefaultValue() && !valuePD->DiffersFromDefault(object))
                continue;
            GetValueText(object, valuePD, _valueText);
            bool valid = false;
            const std::u16string_view name = nameOf(i, pd, valid);
            if (valid)
                WriteCheckedAttribute(name, _valueText.View());
            else
                WriteAttribute(name, _valueText.View());
        } else if (ObjectPropertyDescriptor* objectPD = pd->AsObjectPropertyDescriptor()) {
            hasChildren |= objectPD->GetChild(object) != nullptr;
        } else if (ObjectCollectionPropertyDescriptor* itemsPD = pd->AsObjectCollectionPropertyDescriptor()) {
            hasChildren |= itemsPD->GetCount(object) != 0;
        } else if (ValueCollectionPropertyDescriptor* valuesPD = pd->AsValueCollectionPropertyDescriptor()) {
            hasChildren |= valuesPD->GetCount(object) != 0;
        } else {
            DRAWING_ASSERT_TEXT("Not implemented.");
        }
    }

    if (hasChildren) {
        CloseStartTag();
        for (std::size_t i = 0; i < descriptors.size(); ++i) {
            PropertyDescriptor* pd = descriptors[i];
            if (!pd->IsSerializable())
                continue;
            bool valid = false;
            const std::u16string_view name = nameOf(i, pd, valid);
            const auto beginElement = [this, name, valid] {
                if (valid)
                    BeginCheckedElement(name);
                else
                    BeginElement(name);
            };
            if (ObjectPropertyDescriptor* objectPD = pd->AsObjectPropertyDescriptor()) {
                Object* child = objectPD->GetChild(object);
                if (child == nullptr)
                    continue;
                OnBeginChildObject(object, objectPD, child);
                beginElement();
                CloseStartTag();
                WriteObjectElement(child);
                EndElement(name);
                OnEndChildObject(object, objectPD, child);
            } else if (ObjectCollectionPropertyDescriptor* itemsPD = pd->AsObjectCollectionPropertyDescriptor()) {
                const uint32_t count = itemsPD->GetCount(object);
                if (count == 0)
                    continue;
                beginElement();
                CloseStartTag();
                for (uint32_t item = 0; item < count; ++item)
                    WriteObjectElement(itemsPD->GetItem(object, item));
                EndElement(name);
            } else if (ValueCollectionPropertyDescriptor* valuesPD = pd->AsValueCollectionPropertyDescriptor()) {
                const uint32_t count = valuesPD->GetCount(object);
                if (count == 0)
                    continue;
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
    }
    EndElement(typeName);
    OnEndObject(object);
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
