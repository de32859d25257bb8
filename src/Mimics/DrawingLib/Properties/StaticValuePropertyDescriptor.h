#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/FatalErrorReporter.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Drawing {

// How a static descriptor reaches its value.
enum class AccessorKind : uint8_t {
    MemberFunctions = 0, // getter and setter of the owner class
    FreeFunctions = 1,   // functions taking the owner first
    Field = 2,           // a field of the owner; every write notifies
};

// Uniform access to one property's value; for Field, set only stores.
template <class T>
struct ValueAccessors {
    using Value = typename T::ValueType;
    AccessorKind kind;
    Value (*get)(Object& owner);
    void (*set)(Object& owner, const Value& value);
    // get's value as a number, for enumerations only.
    int64_t (*number)(Object& owner) = nullptr;
    // set from a number, for enumerations set through functions only.
    void (*setNumber)(Object& owner, int64_t value) = nullptr;
    // set handing the value over, for a member setter that takes it by value.
    void (*setMoved)(Object& owner, Value&& value) = nullptr;
};

// Shown in editors only while pd's text form equals text.
struct ShowCondition {
    ValuePropertyDescriptor* pd;
    const char16_t* text;
};

namespace AccessorDetail {

template <class C, class M>
C ClassOf(M C::*);

template <class R, class P, class... A>
P FirstParameterOf(R (*)(P, A...));

template <class M>
struct SetterParameter {
    using Type = void;
};
template <class C, class R, class P>
struct SetterParameter<R (C::*)(P)> {
    using Type = P;
};

template <class P>
P CastOwner(Object& owner)
{
    static_assert(std::is_pointer_v<P>, "free accessors take the owner by pointer");
    return static_cast<P>(&owner);
}

} // namespace AccessorDetail

// Getter and setter member functions, e.g. MemberAccessors<CoordPDTraits, &Rectangle::GetBorderWidth,
// &Rectangle::SetBorderWidth>().
template <class T, auto Getter, auto Setter>
ValueAccessors<T> MemberAccessors()
{
    using Value = typename T::ValueType;
    using GetterClass = decltype(AccessorDetail::ClassOf(Getter));
    using SetterClass = decltype(AccessorDetail::ClassOf(Setter));
    static constexpr auto get
        = [](Object& owner) -> Value { return static_cast<Value>((static_cast<GetterClass&>(owner).*Getter)()); };
    ValueAccessors<T> accessors{AccessorKind::MemberFunctions, get, [](Object& owner, const Value& value) {
                                    (static_cast<SetterClass&>(owner).*Setter)(value);
                                }};
    if constexpr (std::is_enum_v<Value>) {
        accessors.number = [](Object& owner) { return static_cast<int64_t>(get(owner)); };
        accessors.setNumber = [](Object& owner, int64_t value) {
            (static_cast<SetterClass&>(owner).*Setter)(static_cast<Value>(value));
        };
    }
    if constexpr (std::is_same_v<typename AccessorDetail::SetterParameter<decltype(Setter)>::Type, Value>) {
        accessors.setMoved
            = [](Object& owner, Value&& value) { (static_cast<SetterClass&>(owner).*Setter)(std::move(value)); };
    }
    return accessors;
}

// Free functions taking the owner first: Value get(C*), void set(C*, Value).
template <class T, auto Getter, auto Setter>
ValueAccessors<T> FreeAccessors()
{
    using Value = typename T::ValueType;
    using GetterOwner = decltype(AccessorDetail::FirstParameterOf(Getter));
    using SetterOwner = decltype(AccessorDetail::FirstParameterOf(Setter));
    static constexpr auto get = [](Object& owner) -> Value {
        return static_cast<Value>(Getter(AccessorDetail::CastOwner<GetterOwner>(owner)));
    };
    ValueAccessors<T> accessors{AccessorKind::FreeFunctions, get, [](Object& owner, const Value& value) {
                                    Setter(AccessorDetail::CastOwner<SetterOwner>(owner), value);
                                }};
    if constexpr (std::is_enum_v<Value>) {
        accessors.number = [](Object& owner) { return static_cast<int64_t>(get(owner)); };
        accessors.setNumber = [](Object& owner, int64_t value) {
            Setter(AccessorDetail::CastOwner<SetterOwner>(owner), static_cast<Value>(value));
        };
    }
    return accessors;
}

// A field of the owner, e.g. FieldAccessors<BoolPDTraits, &Element::_visible>().
template <class T, auto Field>
ValueAccessors<T> FieldAccessors()
{
    using Value = typename T::ValueType;
    using FieldClass = decltype(AccessorDetail::ClassOf(Field));
    using FieldType = std::remove_cvref_t<decltype(std::declval<FieldClass&>().*Field)>;
    static constexpr auto get
        = [](Object& owner) -> Value { return static_cast<Value>(static_cast<FieldClass&>(owner).*Field); };
    ValueAccessors<T> accessors{AccessorKind::Field, get, [](Object& owner, const Value& value) {
                                    static_cast<FieldClass&>(owner).*Field = static_cast<FieldType>(value);
                                }};
    if constexpr (std::is_enum_v<Value>)
        accessors.number = [](Object& owner) { return static_cast<int64_t>(get(owner)); };
    return accessors;
}

template <class T>
class StaticValuePropertyDescriptor;

template <class T>
inline constexpr bool kIsEnumPDTraits = false;
template <class E, const EnumNameValuePair* Names, const char16_t* TypeName>
inline constexpr bool kIsEnumPDTraits<EnumPDTraits<E, Names, TypeName>> = true;

// The static descriptor of one property of a class.
template <class T>
class StaticValuePropertyDescriptorBase : public TypedValuePropertyDescriptor<T> {
public:
    using Value = typename T::ValueType;

    StaticValuePropertyDescriptorBase(const PropertyInfo& info, ValueAccessors<T> accessors,
                                      std::span<const ShowCondition> showConditions = {})
        : TypedValuePropertyDescriptor<T>(info)
        , _accessors(accessors)
        , _showConditions(showConditions)
    {}
    StaticValuePropertyDescriptorBase(const PropertyInfo& info, const Value& defaultValue, ValueAccessors<T> accessors,
                                      std::span<const ShowCondition> showConditions = {})
        : TypedValuePropertyDescriptor<T>(info, defaultValue)
        , _accessors(accessors)
        , _showConditions(showConditions)
    {}

    AccessorKind GetAccessorKind() const noexcept { return _accessors.kind; }
    // What GetValue calls, for a writer that keeps it beside other hot data.
    Value (*GetGetter() const noexcept)(Object&) { return _accessors.get; }

    // Final: the overrides below read the value without this call.
    Value GetValue(Object* object) const final
    {
        switch (_accessors.kind) {
        case AccessorKind::MemberFunctions:
        case AccessorKind::FreeFunctions:
        case AccessorKind::Field:
            return _accessors.get(*object);
        }
        DRAWING_ASSERT_TEXT("Not implemented.");
        throw std::runtime_error("Not implemented.");
    }

    // As the typed descriptor's, without a virtual call for the value: a
    // page writer asks every property of every object.
    bool DiffersFromDefault(Object* object) const override
    {
        if (!this->_hasDefaultValue)
            DRAWING_ASSERT_TEXT("_hasDefaultValue");
        return !T::Equals(ValueOf(object), this->_defaultValue);
    }

    void GetValueAsText(Object* object, StringBuffer& text) const override { T::Format(ValueOf(object), text); }

    // Unless a derived class may set it its own way, a value set through
    // functions goes to the setter without SetValue: an enumeration is
    // parsed and set by shared code, and a text is handed over to a setter
    // that takes it by value.
    bool SetValueFromText(Object* object, const char16_t* begin, const char16_t* end) override
    {
        if (_accessors.kind == AccessorKind::Field || !IsOwnClass())
            return TypedValuePropertyDescriptor<T>::SetValueFromText(object, begin, end);
        if constexpr (kIsEnumPDTraits<T>) {
            if (_accessors.setNumber != nullptr)
                return SetEnumNumberFromText(*object, begin, end, T::NameIndex(), _accessors.setNumber);
        }
        if constexpr (std::is_same_v<Value, StringBuffer>) {
            if (_accessors.setMoved != nullptr)
                return SetMovedFromText(object, begin, end);
        }
        Value value = T::Zero();
        if (!T::Parse(begin, end, value))
            return false;
        _accessors.set(*object, value);
        return true;
    }

    // SetValue of this class, handing the value over where the setter
    // takes it by value. Not for a derived class that sets its own way.
    void SetValueMoved(Object* object, Value&& value)
    {
        if (_accessors.setMoved != nullptr) {
            _accessors.setMoved(*object, std::move(value));
            return;
        }
        StaticValuePropertyDescriptorBase::SetValue(object, value);
    }

    // Getter/setter pairs compare and notify themselves; a field is stored
    // with both notifications on every write, even of the same value.
    void SetValue(Object* object, const Value& value) override
    {
        switch (_accessors.kind) {
        case AccessorKind::MemberFunctions:
        case AccessorKind::FreeFunctions:
            _accessors.set(*object, value);
            return;
        case AccessorKind::Field: {
            const PropertyChange change = PropertyChange::ValueChange(this);
            object->RaisePropertyChangingEvent(change);
            _accessors.set(*object, value);
            object->RaisePropertyChangedEvent(change);
            return;
        }
        }
        DRAWING_ASSERT_TEXT("Not implemented.");
    }

    bool GetEnumNumberAccess(ValuePropertyDescriptor::EnumNumberAccess& access) const override
    {
        if constexpr (kIsEnumPDTraits<T>) {
            // Only where no derived class reads or writes the value its own way.
            if (_accessors.number == nullptr
                || (typeid(*this) != typeid(StaticValuePropertyDescriptorBase)
                    && typeid(*this) != typeid(StaticValuePropertyDescriptor<T>)))
                return false;
            access.number = _accessors.number;
            access.defaultNumber = this->_hasDefaultValue ? static_cast<int64_t>(this->_defaultValue) : 0;
            return true;
        }
        return false;
    }

    bool IsBrowsable(Object* object) const override
    {
        if (!this->GetBrowsableFlag())
            return false;
        for (const ShowCondition& condition : _showConditions) {
            if (GetValueAsString(condition.pd, object).NotEqualsCString(condition.text))
                return false;
        }
        return true;
    }

protected:
    // SetValueFromText through SetValueMoved.
    bool SetMovedFromText(Object* object, const char16_t* begin, const char16_t* end)
    {
        Value value = T::Zero();
        if (!T::Parse(begin, end, value))
            return false;
        SetValueMoved(object, std::move(value));
        return true;
    }

private:
    bool IsOwnClass() const
    {
        return &typeid(*this) == &typeid(StaticValuePropertyDescriptor<T>)
            || &typeid(*this) == &typeid(StaticValuePropertyDescriptorBase);
    }

    // Resolved at compile time: GetValue is final.
    Value ValueOf(Object* object) const { return StaticValuePropertyDescriptorBase::GetValue(object); }

    ValueAccessors<T> _accessors;
    std::span<const ShowCondition> _showConditions;
};

template <class T>
class StaticValuePropertyDescriptor : public StaticValuePropertyDescriptorBase<T> {
public:
    using StaticValuePropertyDescriptorBase<T>::StaticValuePropertyDescriptorBase;
};

} // namespace Drawing

#include "Mimics/DrawingLib/Properties/ExportedValuePropertyDescriptor.h"
