#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <string_view>
#include <vector>

namespace Drawing {

namespace {

// Its sub-strings are written as "SubString0", "SubString1", ... whatever
// their descriptors are called.
bool WritesSubStrings(const Object* object)
{
    const char16_t* name = object->GetType()->GetClassName();
    return name != nullptr && std::u16string_view(name) == u"StringPropertyCollectionObject";
}

// Gives the binding of pd the name its property is written under.
void RetargetBinding(Object* object, PropertyDescriptor* pd, const StringBuffer& name)
{
    auto* bindable = dynamic_cast<BindableObject*>(object);
    Binding* binding = bindable != nullptr ? bindable->FindBindingForProperty(pd) : nullptr;
    if (binding != nullptr && binding->GetTargetPropertyName().NotEquals(name))
        binding->SetTargetPropertyName(name);
}

} // namespace

XmlObjectWriter::XmlObjectWriter(ICharWriteStream* target)
    : XmlWriter(target)
    , _valueText(kValueTextReserve)
{
}

void XmlObjectWriter::WriteObject(Object* object)
{
    OnBeginObject(object);
    const std::u16string_view typeName(object->GetType()->GetClassName());
    BeginElement(typeName);

    const std::vector<PropertyDescriptor*> descriptors = object->GetPropertyDescriptors();
    bool hasChildren = false;
    const bool subStrings = WritesSubStrings(object);
    int32_t subStringNumber = 0;
    for (PropertyDescriptor* pd : descriptors) {
        if (!pd->IsSerializable())
            continue;
        if (ValuePropertyDescriptor* valuePD = pd->AsValuePropertyDescriptor()) {
            if (subStrings && std::u16string_view(pd->GetName()) != u"SubStringCount") {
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
            WriteAttribute(pd->GetName(), _valueText.View());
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
        for (PropertyDescriptor* pd : descriptors) {
            if (!pd->IsSerializable())
                continue;
            const std::u16string_view name(pd->GetName());
            if (ObjectPropertyDescriptor* objectPD = pd->AsObjectPropertyDescriptor()) {
                Object* child = objectPD->GetChild(object);
                if (child == nullptr)
                    continue;
                OnBeginChildObject(object, objectPD, child);
                BeginElement(name);
                CloseStartTag();
                WriteObject(child);
                EndElement(name);
                OnEndChildObject(object, objectPD, child);
            } else if (ObjectCollectionPropertyDescriptor* itemsPD = pd->AsObjectCollectionPropertyDescriptor()) {
                const uint32_t count = itemsPD->GetCount(object);
                if (count == 0)
                    continue;
                BeginElement(name);
                CloseStartTag();
                for (uint32_t i = 0; i < count; ++i)
                    WriteObject(itemsPD->GetItem(object, i));
                EndElement(name);
            } else if (ValueCollectionPropertyDescriptor* valuesPD = pd->AsValueCollectionPropertyDescriptor()) {
                const uint32_t count = valuesPD->GetCount(object);
                if (count == 0)
                    continue;
                const std::u16string_view entryName(valuesPD->GetEntryXmlElementName());
                BeginElement(name);
                CloseStartTag();
                for (uint32_t i = 0; i < count; ++i) {
                    BeginElement(entryName);
                    GetValueCollectionEntryText(object, valuesPD, i, _valueText);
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
