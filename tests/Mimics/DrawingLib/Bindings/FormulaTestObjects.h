/*
 * Supplies the observable end of the binding tests: properties that record writes, and a provider
 * that records bindings. Each FormulaTarget setter passes through Store, which counts the call and
 * then hands the member, the new value and the property's descriptor to SetNotified. Tests can
 * therefore check both the value that arrived and how often something was written. The provider's
 * list of registered bindings also answers whether any binding is registered.
 */
#pragma once

// A target with one notifying property per value kind the formula and
// select-first bindings drive, and a data provider that starts and stops
// formula bindings as a page's project does.

#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FlashState.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>
#include <vector>

namespace DrawingTests {

class FormulaTarget : public Drawing::BindableObject {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::FloatPDTraits> FloatPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::CoordPDTraits> CoordPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::BoolPDTraits> BoolPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::Int32PDTraits> Int32PD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::UInt32PDTraits> UInt32PD;
    // Shares uint32_t with UInt32PD, as CoordPD shares float with FloatPD, but has different
    // traits. Tests of exact type matching depend on these pairs staying distinct.
    static Drawing::StaticValuePropertyDescriptor<Drawing::ChannelNumberPDTraits> ChannelPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::ColorPDTraits> ColorPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::FlashStatePDTraits> FlashPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::TranslatableStringPDTraits> TextPD;

    const Drawing::TypeDescriptor* GetType() const override;

    float GetFloat() const { return _float; }
    void SetFloat(float value) { Store(_float, value, &FloatPD); }
    float GetCoord() const { return _coord; }
    void SetCoord(float value) { Store(_coord, value, &CoordPD); }
    bool GetBool() const { return _bool; }
    void SetBool(bool value) { Store(_bool, value, &BoolPD); }
    int32_t GetInt32() const { return _int32; }
    void SetInt32(int32_t value) { Store(_int32, value, &Int32PD); }
    uint32_t GetUInt32() const { return _uint32; }
    void SetUInt32(uint32_t value) { Store(_uint32, value, &UInt32PD); }
    uint32_t GetChannel() const { return _channel; }
    void SetChannel(uint32_t value) { Store(_channel, value, &ChannelPD); }
    Drawing::Color GetColor() const { return _color; }
    void SetColor(Drawing::Color value) { Store(_color, value, &ColorPD); }
    Drawing::FlashState GetFlash() const { return _flash; }
    void SetFlash(Drawing::FlashState value) { Store(_flash, value, &FlashPD); }
    Drawing::StringBuffer GetText() const { return _text; }
    void SetText(const Drawing::StringBuffer& value) { Store(_text, value, &TextPD); }

    // Every call of a setter, changed value or not.
    int writes = 0;

private:
    // Both parameters use the same V, so the value must already have the member's type. The
    // descriptor passed in must belong to that same member, since it is what the notification
    // names.
    template <class V>
    void Store(V& member, const V& value, Drawing::PropertyDescriptor* pd)
    {
        // Counted ahead of the notification and without comparing values: calling SetFloat(1)
        // twice raises writes by 2.
        ++writes;
        SetNotified(member, value, pd, Drawing::InvalidationMode::None);
    }

    // The numeric members start at zero, so writing a 0 leaves no trace in the value; only the
    // writes counter shows it.
    float _float = 0.0f;
    float _coord = 0.0f;
    bool _bool = false;
    int32_t _int32 = 0;
    uint32_t _uint32 = 0;
    uint32_t _channel = 0;
    Drawing::Color _color;
    Drawing::FlashState _flash = Drawing::FlashState::Off;
    Drawing::StringBuffer _text;
};

// Activates formula bindings on registration and deactivates them on
// unregistration; other bindings are only kept.
class FormulaDataProvider : public Drawing::IDataProvider {
public:
    void RegisterBinding(Drawing::Binding* binding) override;
    void UnregisterBinding(Drawing::Binding* binding) override;
    bool AnyBindingRegistered() const override { return !registered.empty(); }
    // Both event sources are the provider itself, so the before and after events share one source
    // address.
    const void* GetBeforeWriteToBindingsEventSource() const override { return this; }
    const void* GetAfterWriteToBindingsEventSource() const override { return this; }

    // Plain pointers in order of registration, without ownership. A binding has to be unregistered
    // before it is destroyed, or its entry here dangles.
    std::vector<Drawing::Binding*> registered;
};

} // namespace DrawingTests
