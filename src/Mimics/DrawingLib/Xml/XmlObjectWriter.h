#pragma once

#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Drawing {

class Color;
struct EnumNameValuePair;
class ICharWriteStream;
class Object;
class TypeDescriptor;
class ObjectCollectionPropertyDescriptor;
class ObjectPropertyDescriptor;
class PropertyDescriptor;
class ValueCollectionPropertyDescriptor;
class ValuePropertyDescriptor;
class MissingValuePropertyDescriptor;
template <class T>
class TypedValueCollectionPropertyDescriptorBase;
struct VectorPDTraits;

// Writes an object tree as the page reader reads it: the type name as
// element, the serialisable value properties that differ from their default
// as attributes (kept unknown attributes last), the object and collection
// properties as child elements. The owner writes the declaration first and
// flushes after WriteObject.
class XmlObjectWriter : public XmlWriter {
public:
    explicit XmlObjectWriter(ICharWriteStream* target);

    void WriteObject(Object* object);

protected:
    // For a subclass whose KeepsValueText answers from the descriptor alone:
    // writers of exactly the class textsFixedBy (a subclass of it builds its
    // own) share what they find per type with the writers of that class
    // before them on the same thread.
    XmlObjectWriter(ICharWriteStream* target, const std::type_info& textsFixedBy);

    virtual void OnBeginObject(Object* object);
    virtual void OnEndObject(Object* object);
    virtual void OnBeginChildObject(Object* object, ObjectPropertyDescriptor* pd, Object* child);
    virtual void OnEndChildObject(Object* object, ObjectPropertyDescriptor* pd, Object* child);
    virtual void GetValueCollectionEntryText(Object* object, ValueCollectionPropertyDescriptor* pd, uint32_t index,
                                             StringBuffer& text);
    virtual void GetValueText(Object* object, ValuePropertyDescriptor* pd, StringBuffer& text);
    // Whether GetValueText gives pd's own text unchanged: the writer then
    // writes the values of plain static descriptors of the common kinds
    // itself, straight as bytes. An override of GetValueText that changes
    // some texts answers false for them. The answer is kept (see the
    // constructor with textsFixedBy).
    virtual bool KeepsValueText(ValuePropertyDescriptor* pd);
    // The same for GetValueCollectionEntryText and the entries of pd.
    virtual bool KeepsEntryText(ValueCollectionPropertyDescriptor* pd);

private:
    static constexpr uint32_t kValueTextReserve = 128;

    // The value kinds written without GetValueText: a plain static
    // descriptor (no override of the value's text) of these traits.
    enum class DirectValue : uint8_t { None, Coord, Float, Double, Int32, UInt32, Bool, Color, Vector, Font, Enum };

    // What the writer needs of a descriptor, found once per type for the
    // static ones: its kind and how its name is written.
    struct Written {
        PropertyDescriptor* pd = nullptr;
        // At most one of the four, as the As... casts answer in this order.
        ValuePropertyDescriptor* valuePD = nullptr;
        ObjectPropertyDescriptor* objectPD = nullptr;
        ObjectCollectionPropertyDescriptor* itemsPD = nullptr;
        ValueCollectionPropertyDescriptor* valuesPD = nullptr;
        std::u16string_view name;
        // A checked name as ' name="' in ASCII, padded to whole 8-byte
        // words, in its type's prefixes; empty for other names.
        std::string_view attributePrefix;
        std::size_t attributePrefixLength = 0;
        bool nameValid = false;
        bool serializable = false;
        bool hasDefault = false;
        // GetValueText gives the descriptor's own text (KeepsValueText).
        bool keepsText = false;
        // Only with an attributePrefix.
        DirectValue direct = DirectValue::None;
        // For a direct kind, the getter of the plain static descriptor (its
        // type told by direct; for Enum the value as a number) and the bits
        // of its default.
        void (*getter)() = nullptr;
        uint64_t defaultBits = 0;
        // For DirectValue::Font: the default, when it has one.
        const Font* defaultFont = nullptr;
        // For DirectValue::Enum: the names.
        const EnumNameValuePair* enumNames = nullptr;
        // For DirectValue::Enum: the whole attribute but its closing quote,
        // ' name="value name', for each value from 0 that has a plain ASCII
        // name, padded as attributePrefix, one after another in enumTexts.
        struct EnumText {
            uint32_t offset = 0;
            uint16_t paddedSize = 0;
            uint16_t length = 0;
        };
        std::vector<EnumText> enumTextAt;
        std::string enumTexts;
        // For valuesPD: both names of its entries were found valid.
        bool entryNamesValid = false;
        // For valuesPD, when its entries are points written as bytes: the
        // list, its entries' '<name' and ' name="', padded as startTag and
        // attributePrefix.
        const TypedValueCollectionPropertyDescriptorBase<VectorPDTraits>* entryPoints = nullptr;
        std::string entryStartTag;
        std::size_t entryStartTagLength = 0;
        std::string entryPrefix;
        std::size_t entryPrefixLength = 0;
    };

    // What the attribute loop reads of one value attribute, packed: the
    // descriptors and Written entries of a dozen classes do not stay in the
    // first-level cache together, these do. As in written.
    struct Check {
        const Written* written = nullptr;
        void (*getter)() = nullptr;
        uint64_t defaultBits = 0;
        DirectValue direct = DirectValue::None;
        bool hasDefault = false;
    };

    // What a type's element needs from its names, found once per writer:
    // the names of its static descriptors are checked once, not per object.
    struct TypeNames {
        std::u16string_view className;
        // A checked ASCII name as '<name' padded as attributePrefix; empty
        // for other names.
        std::string startTag;
        std::size_t startTagLength = 0;
        bool classNameValid = false;
        bool writesSubStrings = false;
        bool hasDynamicProviders = false;
        // In the order Object::GetPropertyDescriptors gives them.
        std::vector<Written> statics;
        // The attribute prefixes of statics, one after another.
        std::string prefixes;
        // The serializable ones of statics, in their order: values, which
        // are attributes, and the others, which may hold child elements.
        std::vector<const Written*> attributes;
        std::vector<const Written*> children;
        // One for each of attributes.
        std::vector<Check> checks;
    };

    // What the writer found per type, kept while no type goes (types
    // registered and removed at run time, unnamed ones too): a later type
    // may take the address of one gone.
    struct TypeTable;
    // Makes _tables current for the types alive now.
    void TakeTables();

    void WriteObjectElement(Object* object);
    // The attributes of an object with only its type's static descriptors;
    // whether it has child elements.
    bool WriteStaticAttributes(Object* object, const TypeNames& names);
    // A kept unknown attribute, as the general path writes it.
    void WriteKeptAttribute(Object* object, MissingValuePropertyDescriptor* pd);
    static bool HasChildContent(Object* object, const Written& written);
    const TypeNames& NamesOf(const TypeDescriptor* type);
    // Kind and flags of pd; its name is left unchecked.
    static void Describe(PropertyDescriptor* pd, Written& written);
    // A value that differs from its default, or has none.
    void WriteValueAttribute(Object* object, const Written& written);
    static DirectValue DirectKindOf(const PropertyDescriptor& pd);
    // The same for a descriptor with a direct kind, its value read through
    // source's getter (a Written or its Check) and compared here; false,
    // with nothing done, for any other descriptor.
    template <class Source>
    bool WriteDirectValueAttribute(Object* object, const Source& source, const Written& written);
    // Format is called directly: a call through a pointer here is one more
    // branch to guess per attribute.
    template <auto Format, class Value>
    void WriteAsciiValue(Object* object, const Written& written, Value value);
    void WriteColorValue(const Written& written, Color value);
    void WriteFontValue(const Written& written, const Font& value);
    void WriteEnumValue(Object* object, const Written& written, int64_t number);
    // Makes an enumeration of written direct when its descriptor allows.
    static void DescribeEnum(Written& written);
    // Fills written's enumTexts; its attributePrefix is made.
    static void MakeEnumTexts(Written& written);
    // The getter and default bits of written's direct kind.
    static void DescribeDirect(Written& written);
    static Check CheckOf(const Written& written);
    // Makes the entries of written's value list points written as bytes
    // where they can be.
    void DescribeEntries(Written& written);
    // One entry of written.entryPoints.
    void WritePointEntry(Object* object, const Written& written, uint32_t entry);
    // The value of source when it is to be written, read through its getter.
    template <class T, class Source>
    static bool IsCheckedValueWritten(Object* object, const Source& source, typename T::ValueType& value);
    template <class T, auto Format, class Source>
    void WriteCheckedValue(Object* object, const Source& source, const Written& written);
    void WriteSubStringAttribute(Object* object, const Written& written, int32_t& subStringNumber);
    void WriteChildElements(Object* object, const Written& written);
    // The descriptor list of the object at depth, its room reused.
    std::vector<PropertyDescriptor*>& DescriptorsAt(std::size_t depth);

    // Colour names written before, as value bytes: a colour number keeps
    // its name (Color::GetName). Names that need escapes or are beyond
    // ASCII are not kept.
    // A value's text as bytes, padded to whole 8-byte words.
    struct ValueBytes {
        // Whether text is kept as bytes: ASCII that needs no escape, of a
        // length the writer takes.
        static bool Holds(std::u16string_view text);
        void Assign(std::u16string_view text);
        uint16_t length = 0;
        std::string bytes;
    };
    // Writes value under written's name; false when the writer has no room
    // for it that way.
    bool WriteValueBytes(const Written& written, const ValueBytes& value);
    struct ColorBytes {
        uint16_t number = 0;
        ValueBytes value;
    };
    // Half for the predefined numbers, half for the run-time ones, so that
    // a page's own colours do not push out the predefined ones.
    static constexpr std::size_t kColorSlots = 128;
    static std::size_t ColorSlotOf(uint16_t number);

    // The texts of the last fonts written, as value bytes padded to whole
    // words; the fonts whose texts need escapes are not kept.
    struct FontBytes {
        Font font;
        ValueBytes value;
    };
    static constexpr std::size_t kFontSlots = 4;

    // What the text buffer would hold had the values written straight been
    // written through it: their text is what a later text that cannot be
    // made leaves in it. Filled in when the buffer is next asked for.
    enum class LeftText : uint8_t { None, Bytes, Units };
    static constexpr std::size_t kLeftBytes = 80;
    // The buffer that value texts are written into, with what was left.
    StringBuffer& ValueText();
    // Copied.
    void LeaveValueText(std::string_view bytes);
    // Kept by reference until the tree is written.
    void LeaveValueText(std::u16string_view units);

    StringBuffer _valueText;
    LeftText _leftText = LeftText::None;
    std::array<char, kLeftBytes> _leftBytes;
    std::u16string_view _leftUnits;
    std::size_t _leftLength = 0;
    std::array<FontBytes, kFontSlots> _fontBytes;
    std::size_t _nextFontSlot = 0;
    std::array<ColorBytes, kColorSlots> _colorBytes;
    const std::type_info* _textsFixedBy = nullptr;
    std::shared_ptr<TypeTable> _tables;
    uint64_t _tablesGeneration = 0;
    const TypeDescriptor* _lastType = nullptr;
    const TypeNames* _lastTypeNames = nullptr;
    // The types met lately, by their address: a page mixes a few classes,
    // which the one last type does not cover. Even: pairs of places.
    static constexpr std::size_t kRecentTypeSlots = 64;
    std::array<std::pair<const TypeDescriptor*, const TypeNames*>, kRecentTypeSlots> _recentTypes{};
    // A deque: a deeper list added never moves the lists being walked.
    std::deque<std::vector<PropertyDescriptor*>> _descriptorLists;
    std::size_t _depth = 0;
};

} // namespace Drawing
