/*
 * Lets tests handle bindings the way a page file does, with types and properties found by name and
 * values given as text. The usual order is BindByName, then SetText for the channel number and
 * options, then Update through ChannelView. Failed checks inside the helpers are reported to the
 * running test.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestObjects.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace WindowsBindingsTests {

// Tests also write this number as the text "2105" when they set ChannelNumber, so change both
// together.
inline constexpr int32_t kChannel = 2105;

// Sets a property from its page-file text form.
inline void SetText(Drawing::Object* object, std::u16string_view name, std::u16string_view text)
{
    // Name and text are passed as begin and end pointers, so the views need no terminating zero.
    Drawing::PropertyDescriptor* pd = object->FindPropertyDescriptor(name.data(), name.data() + name.size());
    // A failed ASSERT returns from this helper only; the calling test goes on with the property
    // unset.
    ASSERT_NE(pd, nullptr);
    ASSERT_TRUE(pd->AsValuePropertyDescriptor()->SetValueFromText(object, text.data(), text.data() + text.size()));
}

// A property's page-file text form.
inline std::u16string GetText(Drawing::Object* object, std::u16string_view name)
{
    Drawing::PropertyDescriptor* pd = object->FindPropertyDescriptor(name.data(), name.data() + name.size());
    // ASSERT cannot be used in a function that returns a value, so a missing property is reported
    // here and a marker text is returned, which should not match any expected one.
    EXPECT_NE(pd, nullptr);
    if (pd == nullptr)
        return u"<no property>";
    return std::u16string(Drawing::GetValueAsString(pd->AsValuePropertyDescriptor(), object).View());
}

// A binding of the registered type typeName on target's property.
inline Drawing::ObjectRef<Drawing::Binding> BindByName(BindingTarget& target, std::u16string_view typeName,
                                                       const char16_t* property)
{
    const Drawing::TypeDescriptor* type
        = Drawing::TypeDescriptor::FindTypeDescriptorByName(typeName.data(), typeName.data() + typeName.size());
    EXPECT_NE(type, nullptr) << std::string(typeName.begin(), typeName.end());
    if (type == nullptr)
        return {};
    Drawing::ObjectRef<Drawing::Object> object = type->CreateInstance();
    // The cast result gets its own reference while object still holds the instance, so the binding
    // outlives this function.
    Drawing::ObjectRef<Drawing::Binding> binding(dynamic_cast<Drawing::Binding*>(object.Get()));
    EXPECT_TRUE(binding);
    // The property name is set before the binding is appended, so the target receives a binding
    // that already knows what it writes to.
    binding->SetTargetPropertyName(Drawing::StringBuffer(property));
    target.AppendBinding(binding.Get());
    return binding;
}

// Update belongs to a separate interface beside Binding, hence the dynamic cast across the class.
// The returned reference is good only as long as the binding lives.
inline Drawing::IBindingToIoServerChannel& ChannelView(Drawing::Binding& binding)
{
    auto* view = dynamic_cast<Drawing::IBindingToIoServerChannel*>(&binding);
    EXPECT_NE(view, nullptr);
    return *view;
}

// For messages and plain ASCII comparisons. Each unit from 0x80 up becomes one question mark, so
// two texts that differ only in such characters look equal here.
inline std::string Narrow(std::u16string_view text)
{
    std::string result;
    for (char16_t c : text)
        result.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return result;
}

} // namespace WindowsBindingsTests
