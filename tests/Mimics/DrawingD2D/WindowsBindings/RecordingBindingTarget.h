/*
 * Gives binding tests one bindable property for each of six value kinds, backed by public vectors
 * instead of single fields. The setters append and the getters read the last entry, so a property
 * behaves normally for a binding while the test reads the full history from the vector. The static
 * descriptors lead to these same accessors, so writes by name and direct calls land in the same
 * record.
 */
#pragma once

// A target that keeps every value written to it, changed or not, so that
// tests see when a binding writes as well as what.

#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace WindowsBindingsTests {

class RecordingBindingTarget : public Drawing::BindableObject {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::FloatPDTraits> FloatPD;             // "Float"
    static Drawing::StaticValuePropertyDescriptor<Drawing::BoolPDTraits> BoolPD;               // "Bool"
    static Drawing::StaticValuePropertyDescriptor<Drawing::UInt32PDTraits> UInt32PD;           // "UInt32"
    static Drawing::StaticValuePropertyDescriptor<Drawing::DateTimePDTraits> DateTimePD;       // "DateTime"
    static Drawing::StaticValuePropertyDescriptor<Drawing::StringPDTraits> StringPD;           // "String"
    static Drawing::StaticValuePropertyDescriptor<Drawing::TranslatableStringPDTraits> TextPD; // "Text"

    const Drawing::TypeDescriptor* GetType() const override;

    // Reads zero before the first write, so a test that must tell "nothing written" from "zero
    // written" has to look at the vector.
    float GetFloat() const { return floats.empty() ? 0.0f : floats.back(); }
    void SetFloat(float value) { floats.push_back(value); }
    bool GetBool() const { return !bools.empty() && bools.back(); }
    void SetBool(bool value) { bools.push_back(value); }
    uint32_t GetUInt32() const { return uints.empty() ? 0u : uints.back(); }
    void SetUInt32(uint32_t value) { uints.push_back(value); }
    int64_t GetDateTime() const { return times.empty() ? 0 : times.back(); }
    void SetDateTime(int64_t value) { times.push_back(value); }
    Drawing::StringBuffer GetString() const;
    // The characters are copied into a string of the target's own, so the record does not depend
    // on the caller's buffer.
    void SetString(const Drawing::StringBuffer& value) { strings.emplace_back(value.View()); }
    Drawing::StringBuffer GetText() const;
    void SetText(const Drawing::StringBuffer& value) { texts.emplace_back(value.View()); }

    // Drops the history and with it the current values: the getters give their defaults again.
    void Clear()
    {
        floats.clear();
        bools.clear();
        uints.clear();
        times.clear();
        strings.clear();
        texts.clear();
    }

    std::vector<float> floats;
    std::vector<bool> bools;
    std::vector<uint32_t> uints;
    std::vector<int64_t> times;
    std::vector<std::u16string> strings;
    std::vector<std::u16string> texts;
};

} // namespace WindowsBindingsTests
