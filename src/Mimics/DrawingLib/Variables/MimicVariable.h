#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"

namespace Drawing {

class TypeDescriptor;

// The declaration of a page variable as a page file gives it: name, group
// and whether it stays on this workstation or is kept across runs.
class MimicVariable : public IVariable {
public:
    static const TypeDescriptor StaticType; // "Variable", no factory
    static StaticValuePropertyDescriptor<StringPDTraits> NamePD;
    static StaticValuePropertyDescriptor<StringPDTraits> GroupNamePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> IsLocalPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> IsRetainPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> GroupNumberPD;
    // In no property list.
    static StaticValuePropertyDescriptor<VariableValueTypePDTraits> ValueTypePD;

    const TypeDescriptor* GetType() const override;
    // "%s.%s" of the group name and the name, as messages show a variable.
    StringBuffer GetDisplayName() const override;

    const StringBuffer& GetName() const override { return _name; }
    const StringBuffer& GetGroupName() const override { return _groupName; }
    uint32_t GetGroupNumber() const override { return _groupNumber; }
    bool IsLocal() const override { return _isLocal; }
    bool IsRetain() const override { return _isRetain; }
    VariableValueType GetValueType() const override { return _valueType; }
    void GetKey(StringBuffer& key) const override;

    void SetName(const StringBuffer& name);
    void SetGroupName(const StringBuffer& name);
    void SetIsLocal(bool value);
    void SetIsRetain(bool value);
    void SetGroupNumber(uint32_t value);

    // Whether any creatable variable type takes the converter / can write
    // into the property: one instance of each is asked in turn.
    static bool AnyTypeAcceptsConvertParams(ConvertParams* cp);
    static bool AnyTypeCanBindTo(PropertyDescriptor* targetPD);

protected:
    explicit MimicVariable(VariableValueType valueType) noexcept;
    MimicVariable(const MimicVariable& other) = default;

private:
    StringBuffer _name;
    VariableValueType _valueType;
    bool _isLocal;
    bool _isRetain;
    uint32_t _groupNumber;
    StringBuffer _groupName;
};

} // namespace Drawing
