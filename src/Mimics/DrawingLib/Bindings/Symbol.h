#pragma once

#include "Mimics/DrawingLib/Bindings/ISymbol.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {

class TypeDescriptor;

// Symbol value classes; only "Float" has a name.
enum class SymbolValueType : int32_t {
    Float = 0,
};

inline constexpr EnumNameValuePair kSymbolValueTypeNames[] = {{u"Float", 0}, {nullptr, 0}};
inline constexpr char16_t kSymbolValueTypeTypeName[] = u"SymbolValueType";
using SymbolValueTypePDTraits = EnumPDTraits<SymbolValueType, kSymbolValueTypeNames, kSymbolValueTypeTypeName>;

// The names and value class every symbol has.
class Symbol : public ISymbol {
public:
    // Double symbols; host codes 1 to 14 and 16 to 20 carry them.
    static constexpr int32_t kDoubleValueType = 4;
    // Every other host code; no symbol type takes it.
    static constexpr int32_t kUnsupportedValueType = 5;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> FullNamePD;
    static StaticValuePropertyDescriptor<StringPDTraits> NamePD;
    static StaticValuePropertyDescriptor<SymbolValueTypePDTraits> ValueTypePD;

    const TypeDescriptor* GetType() const override;

    const StringBuffer& GetFullName() const override { return _fullName; }
    void SetFullName(const StringBuffer& fullName);
    const StringBuffer& GetName() const override { return _name; }
    void SetName(const StringBuffer& name);
    int32_t GetValueType() const override { return _valueType; }

    // The value class of a host symbol type code.
    static int32_t ValueTypeForHostType(int32_t hostTypeCode);
    // A new symbol of the first creatable type with that value class, named
    // fullName, or null when there is none.
    static ObjectRef<Symbol> CreateForValueType(int32_t valueType, const StringBuffer& fullName);
    static bool AnyTypeAcceptsConvertParams(ConvertParams* convertParams);
    static bool AnyTypeCanBindTo(PropertyDescriptor* targetPD);

protected:
    explicit Symbol(int32_t valueType);

private:
    SymbolValueType GetValueTypeAsEnum() const { return static_cast<SymbolValueType>(_valueType); }
    void SetValueTypeFromEnum(SymbolValueType valueType) { _valueType = static_cast<int32_t>(valueType); }

    StringBuffer _fullName;
    int32_t _valueType;
    StringBuffer _name;
};

} // namespace Drawing
