#pragma once

#include "Mimics/DrawingLib/Properties/EnumNameValuePair.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Drawing {

class Object;

// A value traits fixes, for one kind of property value, the stored type, the
// type name, the page-file text form, the comparison and the zero value:
//
//     struct XPDTraits : PDTraitsBase<X> {
//         static const char16_t* GetDataTypeName();                  // "X"
//         static void Format(const X& value, StringBuffer& text);    // replaces text
//         static bool Parse(const char16_t* begin, const char16_t* end, X& value);
//     };
//
// Equals, Zero and GetEnumNameValuePairs come from PDTraitsBase and may be
// redefined. Parse must consume the whole range (not NUL-terminated) and
// leaves value untouched when it fails. Text forms never depend on the
// process locale.
template <class Value>
struct PDTraitsBase {
    using ValueType = Value;
    static ValueType Zero() { return ValueType{}; }
    static bool Equals(const ValueType& a, const ValueType& b) { return a == b; }
    static const EnumNameValuePair* GetEnumNameValuePairs() { return nullptr; }
};

struct BoolPDTraits : PDTraitsBase<bool> {
    static const char16_t* GetDataTypeName() { return u"Bool"; }
    static void Format(bool value, StringBuffer& text);
    static bool Parse(const char16_t* begin, const char16_t* end, bool& value);
};

struct UInt32PDTraits : PDTraitsBase<uint32_t> {
    static const char16_t* GetDataTypeName() { return u"UInt32"; }
    static void Format(uint32_t value, StringBuffer& text);
    static bool Parse(const char16_t* begin, const char16_t* end, uint32_t& value);
};

struct Int32PDTraits : PDTraitsBase<int32_t> {
    static const char16_t* GetDataTypeName() { return u"Int32"; }
    static void Format(int32_t value, StringBuffer& text);
    static bool Parse(const char16_t* begin, const char16_t* end, int32_t& value);
};

// processor * 1000 + board * 100 + index
struct ChannelNumberPDTraits : PDTraitsBase<uint32_t> {
    static const char16_t* GetDataTypeName() { return u"ChannelNumber"; }
    static void Format(uint32_t value, StringBuffer& text) { UInt32PDTraits::Format(value, text); }
    static bool Parse(const char16_t* begin, const char16_t* end, uint32_t& value)
    {
        return UInt32PDTraits::Parse(begin, end, value);
    }
};

// Not-a-number stands for a missing value and is written "----".
struct FloatPDTraits : PDTraitsBase<float> {
    static const char16_t* GetDataTypeName() { return u"Float"; }
    static void Format(float value, StringBuffer& text);
    static bool Parse(const char16_t* begin, const char16_t* end, float& value);
};

// A coordinate or length in page units.
struct CoordPDTraits : PDTraitsBase<float> {
    static const char16_t* GetDataTypeName() { return u"Coord"; }
    static void Format(float value, StringBuffer& text);
    static bool Parse(const char16_t* begin, const char16_t* end, float& value);
};

struct DoublePDTraits : PDTraitsBase<double> {
    static const char16_t* GetDataTypeName() { return u"Double"; }
    static void Format(double value, StringBuffer& text);
    static bool Parse(const char16_t* begin, const char16_t* end, double& value);
};

struct StringPDTraits : PDTraitsBase<StringBuffer> {
    static const char16_t* GetDataTypeName() { return u"String"; }
    static void Format(const StringBuffer& value, StringBuffer& text) { text = value; }
    static bool Parse(const char16_t* begin, const char16_t* end, StringBuffer& value)
    {
        value.Assign(begin, end);
        return true;
    }
};

struct PathPDTraits : PDTraitsBase<StringBuffer> {
    static const char16_t* GetDataTypeName() { return u"Path"; }
    static void Format(const StringBuffer& value, StringBuffer& text) { text = value; }
    static bool Parse(const char16_t* begin, const char16_t* end, StringBuffer& value)
    {
        value.Assign(begin, end);
        return true;
    }
};

// A text that the translation dictionary translates for display.
struct TranslatableStringPDTraits : PDTraitsBase<StringBuffer> {
    static const char16_t* GetDataTypeName() { return u"TranslatableString"; }
    static void Format(const StringBuffer& value, StringBuffer& text) { text = value; }
    static bool Parse(const char16_t* begin, const char16_t* end, StringBuffer& value)
    {
        value.Assign(begin, end);
        return true;
    }
};

// Seconds since 1970-01-01 00:00 UTC. Never carried in page files: written
// empty, and any text reads as 0.
struct DateTimePDTraits : PDTraitsBase<int64_t> {
    static const char16_t* GetDataTypeName() { return u"DateTime"; }
    static void Format(int64_t, StringBuffer& text) { text.Clear(); }
    static bool Parse(const char16_t*, const char16_t*, int64_t& value)
    {
        value = 0;
        return true;
    }
};

// The same look-up over one table, comparing only the names of the text's
// length: a page names an enumeration value in most elements.
class EnumNameIndex {
public:
    explicit EnumNameIndex(const EnumNameValuePair* table);
    const EnumNameValuePair* Find(const char16_t* begin, const char16_t* end) const noexcept;

private:
    // The keys of most tables lie beside the table's address, in the cache
    // line the look-up reads first.
    static constexpr std::size_t kInlineKeys = 14;
    const EnumNameValuePair* _table;
    uint32_t _count = 0;
    uint32_t _inlineKeys[kInlineKeys] = {};
    std::vector<uint32_t> _moreKeys;
};
// Sets an enumeration property of owner from its name through setNumber;
// false for a name the index does not know. One function for every
// enumeration, so that a reader setting many kinds in turn runs the same code.
bool SetEnumNumberFromText(Object& owner, const char16_t* begin, const char16_t* end, const EnumNameIndex& names,
                           void (*setNumber)(Object& owner, int64_t value));
// The first row with the value, or null.
const EnumNameValuePair* FindEnumValue(const EnumNameValuePair* table, int32_t value);
// Reports the failed check "false" when the value has no name; text is then left as it was.
void FormatEnumValue(const EnumNameValuePair* table, int32_t value, StringBuffer& text);

// Traits of one enumeration E with its name table and type name, both
// objects with linkage:
//     inline constexpr EnumNameValuePair kFlashStateNames[] = {{u"Off", 0}, ..., {nullptr, 0}};
//     inline constexpr char16_t kFlashStateTypeName[] = u"FlashState";
//     using FlashStatePDTraits = EnumPDTraits<FlashState, kFlashStateNames, kFlashStateTypeName>;
template <class E, const EnumNameValuePair* Names, const char16_t* TypeName>
struct EnumPDTraits : PDTraitsBase<E> {
    static const char16_t* GetDataTypeName() { return TypeName; }
    static const EnumNameValuePair* GetEnumNameValuePairs() { return Names; }
    static bool Equals(E a, E b) { return static_cast<int64_t>(a) == static_cast<int64_t>(b); }
    static void Format(E value, StringBuffer& text) { FormatEnumValue(Names, static_cast<int32_t>(value), text); }
    static bool Parse(const char16_t* begin, const char16_t* end, E& value)
    {
        const EnumNameValuePair* entry = NameIndex().Find(begin, end);
        if (entry == nullptr)
            return false;
        value = static_cast<E>(entry->value);
        return true;
    }
    static const EnumNameIndex& NameIndex()
    {
        static const EnumNameIndex index(Names);
        return index;
    }
};

// The text the number traits' Format gives, as ASCII bytes at out, for a
// writer that puts bytes straight into its output: out has room for
// kNumberTextRoom bytes; each answers the end of what it wrote. None of the
// texts holds a unit an XML attribute must escape.
inline constexpr std::size_t kNumberTextRoom = 32;
char* FormatCoordText(float value, char* out);   // CoordPDTraits::Format
char* FormatFloatText(float value, char* out);   // FloatPDTraits::Format
char* FormatDoubleText(double value, char* out); // DoublePDTraits::Format
char* FormatInt32Text(int32_t value, char* out);
char* FormatUInt32Text(uint32_t value, char* out);

} // namespace Drawing
