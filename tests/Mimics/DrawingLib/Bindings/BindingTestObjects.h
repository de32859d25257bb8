/*
 * Supplies the parts the binding tests are built from: a target with typed properties, a source
 * binding, two converters and a provider that notes registrations. A test makes a binding, appends
 * it to a target and attaches the target to a provider; a written value then goes from the
 * binding, through its converter if it has one, into the property it names. Bindings and provider
 * can share one log, so a test can compare the interleaved order of their steps. The log is held
 * by plain pointer and must outlive its users.
 */
#pragma once

// Small bindable objects, bindings, converters and a recording data provider
// shared by the binding tests.

#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptors.h"

#include <memory>
#include <string>
#include <vector>

namespace DrawingTests {

// Shared log of provider calls and binding attach/detach steps, in order.
using CallLog = std::vector<std::string>;

// Target property name of the binding as a narrow string, used to label log entries.
std::string NameOf(Drawing::Binding* binding);

class RecordingDataProvider : public Drawing::IDataProvider {
public:
    // Without a log the provider writes to its own, so _log is never null and the other methods
    // need no check.
    explicit RecordingDataProvider(CallLog* log = nullptr)
        : _log(log != nullptr ? log : &_ownLog)
    {}

    void RegisterBinding(Drawing::Binding* binding) override
    {
        _log->push_back("register " + NameOf(binding));
        _registered.push_back(binding);
    }
    void UnregisterBinding(Drawing::Binding* binding) override
    {
        _log->push_back("unregister " + NameOf(binding));
        // Removes every entry equal to the pointer, so a binding registered twice would vanish at
        // its first unregistration. Unregistering an unknown binding leaves the list as it was but
        // is still logged.
        std::erase(_registered, binding);
    }
    bool AnyBindingRegistered() const override { return !_registered.empty(); }
    // The provider itself is the source of both batch events, so a listener has to subscribe with
    // the pointer returned here.
    const void* GetBeforeWriteToBindingsEventSource() const override { return this; }
    const void* GetAfterWriteToBindingsEventSource() const override { return this; }

    // Brackets one batch of writes as a page's project does.
    template <class WriteBatch>
    void RunBatch(WriteBatch&& write)
    {
        // The batch runs synchronously between the two events. If it throws, the closing event is
        // not raised.
        Drawing::RaiseEvent<BeforeWriteToBindingsEvent>(GetBeforeWriteToBindingsEventSource());
        write();
        Drawing::RaiseEvent<AfterWriteToBindingsEvent>(GetAfterWriteToBindingsEventSource());
    }

    // Bindings in order of registration, the latest at the back. The pointers are not owned and
    // stay valid only as long as someone else holds the bindings.
    const std::vector<Drawing::Binding*>& Registered() const { return _registered; }
    const CallLog& Log() const { return *_log; }

private:
    CallLog _ownLog;
    CallLog* _log;
    std::vector<Drawing::Binding*> _registered;
};

// A target with one property of each kind the tests write, and an optional
// run-time descriptor "Level" that appears on demand.
class TestTarget : public Drawing::BindableObject {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::FloatPDTraits> FloatValuePD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::BoolPDTraits> BoolValuePD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::ColorPDTraits> ColorValuePD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::CoordPDTraits> CoordValuePD;

    TestTarget();
    TestTarget(const TestTarget& other);
    ~TestTarget() override;
    const Drawing::TypeDescriptor* GetType() const override;

    float GetFloatValue() const { return _floatValue; }
    // The setters just store the value and raise no notification themselves.
    void SetFloatValue(float value) { _floatValue = value; }
    bool GetBoolValue() const { return _boolValue; }
    void SetBoolValue(bool value) { _boolValue = value; }
    Drawing::Color GetColorValue() const { return _colorValue; }
    void SetColorValue(Drawing::Color value) { _colorValue = value; }
    float GetCoordValue() const { return _coordValue; }
    void SetCoordValue(float value) { _coordValue = value; }

    // Adds or removes "Level" with the descriptor notifications.
    void ShowLevel();
    void HideLevel();
    // Null while Level is hidden; the pointer dangles once HideLevel has returned.
    Drawing::PropertyDescriptor* LevelPD() const { return _levelPD.get(); }

private:
    static std::vector<Drawing::PropertyDescriptor*> DynamicPDs(Drawing::Object* object);

    float _floatValue = 0.0f;
    bool _boolValue = false;
    Drawing::Color _colorValue;
    // A plain float like _floatValue; what sets the two properties apart for bindings is the
    // traits type of their descriptors.
    float _coordValue = 0.0f;
    std::unique_ptr<Drawing::PropertyDescriptor> _levelPD;
};

// A source binding of traits T that logs its attach and detach steps.
template <class T>
class TestBinding : public Drawing::TypedBinding<T> {
public:
    TestBinding() = default;
    TestBinding(const TestBinding&) = default;

    // Logs before calling the base, so whatever the base triggers, such as a converter's own
    // attach or the registration, appears after this entry.
    void AttachDataProvider(Drawing::IDataProvider* provider) override
    {
        if (log != nullptr)
            log->push_back("attach " + NameOf(this));
        Drawing::TypedBinding<T>::AttachDataProvider(provider);
    }
    void DetachDataProvider(Drawing::IDataProvider* provider) override
    {
        if (log != nullptr)
            log->push_back("detach " + NameOf(this));
        Drawing::TypedBinding<T>::DetachDataProvider(provider);
    }
    const char16_t* GetDescription() const override { return u"test binding"; }
    // The copy takes the log pointer along, so a clone writes its steps to the same log as its
    // original.
    Drawing::ObjectRef<Drawing::Object> Clone() const override { return Drawing::MakeObject<TestBinding>(*this); }
    // Pushes a source value towards the target property, standing in for what a real data source
    // would do.
    void Write(const typename T::ValueType& value) { Drawing::WriteValueToBinding<T>(*this, value); }

    // Not owned; null turns logging off for this binding.
    CallLog* log = nullptr;
};

using TestFloatBinding = TestBinding<Drawing::FloatPDTraits>;
using TestBoolBinding = TestBinding<Drawing::BoolPDTraits>;

// New binding of traits T targeting name.
template <class T>
Drawing::ObjectRef<TestBinding<T>> MakeBinding(const char16_t* name, CallLog* log = nullptr)
{
    auto binding = Drawing::MakeObject<TestBinding<T>>();
    // The binding has a name but no target yet. It can look up the property only after it has been
    // appended to an object.
    binding->SetTargetPropertyName(Drawing::StringBuffer(name));
    binding->log = log;
    return binding;
}

// False/true colours.
class TestBoolToColorConvertParams : public Drawing::TypedConvertParams<Drawing::BoolPDTraits, Drawing::ColorPDTraits> {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::ColorPDTraits> TrueColorPD;

    const Drawing::TypeDescriptor* GetType() const override;
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
    void Convert(const bool& value, Drawing::Color& result) override { result = value ? trueColor : falseColor; }
    // Only an exact match with trueColor gives true; falseColor and unrelated colours both give
    // false.
    void ConvertBack(const Drawing::Color& value, bool& result) override { result = value == trueColor; }

    Drawing::Color GetTrueColor() const { return trueColor; }
    void SetTrueColor(Drawing::Color color) { trueColor = color; }

    // The defaults differ from each other so that a round trip is unambiguous: true becomes
    // Color(3) and comes back true, false becomes Color(2) and comes back false.
    Drawing::Color falseColor = Drawing::Color(2);
    Drawing::Color trueColor = Drawing::Color(3);
};

// Linear range from [0, 100] to [0, 1000] into Coord properties only.
class TestFloatToCoordConvertParams
    : public Drawing::TypedConvertParams<Drawing::FloatPDTraits, Drawing::CoordPDTraits> {
public:
    static const Drawing::TypeDescriptor StaticType;

    const Drawing::TypeDescriptor* GetType() const override;
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
    // Scales without clamping: 50 becomes 500 and 150 becomes 1500. ConvertBack divides, so 500
    // returns to 50.
    void Convert(const float& value, float& result) override { result = value * 10.0f; }
    void ConvertBack(const float& value, float& result) override { result = value / 10.0f; }
};

} // namespace DrawingTests
