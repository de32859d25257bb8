#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/SameUnits.h"
#include "Mimics/DrawingLib/Text/TextRange.h"
#include "Mimics/DrawingLib/Xml/XmlAttribute.h"
#include "Mimics/DrawingLib/Xml/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Drawing {

class ObjectCollectionPropertyDescriptor;
class PropertyDescriptor;
class TypeDescriptor;
class ValueCollectionPropertyDescriptor;
class ValuePropertyDescriptor;

// Reads a tree of engine objects: an element is an object named by its
// registered type, an attribute one of its value properties, a child element
// one of its object or collection properties. Attributes no property takes
// are kept on the object. Every format error, including what the objects
// refuse as ContentError, raises LineNumberError; a value that cannot be
// applied only adds a warning.
class XmlObjectReader : public XmlReader {
public:
    // The most objects one load may create, counting the inner pages of
    // frames, which are read while the outer page's reader runs: far beyond
    // any real page. The element that would pass it is a format error, so
    // that a file of endless elements cannot exhaust memory.
    static constexpr std::size_t kMaxObjectsPerLoad = 250000;

    XmlObjectReader(const std::vector<uint8_t>& bytes, StringBuffer fileName);
    XmlObjectReader(const uint8_t* bytes, std::size_t count, StringBuffer fileName);
    virtual ~XmlObjectReader();

    // For tests: replaces the limit on this thread, answering the one before.
    static std::size_t SetMaxObjectsPerLoad(std::size_t limit) noexcept;

    // Reads one object element with everything inside it. With existing the
    // element must name its type or a base type and fills it; otherwise a new
    // object of the named type is created. Memory running out while it reads
    // is a format error too.
    ObjectRef<Object> ReadObject(Object* existing = nullptr);

protected:
    virtual void OnBeginObject(Object* object);
    virtual void OnEndObject(Object* object);
    virtual bool SetValueFromText(Object* object, ValuePropertyDescriptor* pd, TextRange text);
    virtual bool AddValueCollectionEntryFromText(Object* object, ValueCollectionPropertyDescriptor* pd, TextRange text);
    // Null for a name the registry does not know.
    virtual const TypeDescriptor* FindType(TextRange name);
    // What this class's FindType answered last, when name is the same and
    // the registry has not changed since; otherwise null.
    const TypeDescriptor* LastFoundType(TextRange name) const noexcept
    {
        if (_lastFoundType != nullptr && _foundTypesGeneration == TypeDescriptor::GetRegistryGeneration()
            && name.Length() == _lastFoundType->name.size()
            && SameUnits(name.begin, _lastFoundType->name.data(), name.Length()))
            return _lastFoundType->type;
        return nullptr;
    }
    virtual uint32_t GetCollectionCount(Object* object, ObjectCollectionPropertyDescriptor* pd);
    virtual void InsertIntoCollection(Object* object, ObjectCollectionPropertyDescriptor* pd, uint32_t index,
                                      Object* child, TextRange childElementName);
    // Its answer for a value property must depend only on the reader's and
    // the object's class and the name, and outlive the reader: readers keep
    // such answers (see KnownAttribute). An override that asks more must
    // also answer false below.
    virtual PropertyDescriptor* FindPropertyDescriptor(Object* object, TextRange name);
    // Whether answers of FindPropertyDescriptor may be kept per class and
    // name, for later readers of this class too; asked once per reader.
    virtual bool KeepsPropertyAnswers() const;
    // Called after an element's attributes are applied: answering true
    // replaces object by a shared one and skips the element's content.
    virtual bool TakeSharedObject(TextRange elementName, const AttributeList& attributes, ObjectRef<Object>& object);
    // Whether TakeSharedObject may answer true for elements of that name;
    // only those are given their attribute list. Asked once per name a
    // reader reads: the answer must depend on the name alone.
    virtual bool MayTakeSharedObject(TextRange elementName);

private:
    ObjectRef<Object> ReadObjectElement(Object* existing, TextRange* elementName);
    // isNew: object was created for this element.
    void ReadObjectBody(ObjectRef<Object>& object, TextRange elementName, bool isNew);
    void ApplyAttributes(Object* object, const AttributeList& attributes);
    struct ClassAttributes;
    // attributes: those of object's class, found once per element.
    void ApplyAttribute(Object* object, ClassAttributes& attributes, TextRange name, TextRange value);
    void ApplyValue(Object* object, PropertyDescriptor* pd, ValuePropertyDescriptor* valuePD, TextRange value);
    struct KnownAttribute;
    void ApplyKnown(Object* object, const KnownAttribute& known, TextRange value);
    // A kept-text descriptor on object for a name its class does not take.
    void KeepText(Object* object, TextRange name, TextRange value);
    // The value property the attribute sets, through the whole lookup,
    // kept when it may be, as is that the class takes no such name; adds a
    // kept-text descriptor for a name nobody takes.
    ValuePropertyDescriptor* ResolveAttribute(Object* object, ClassAttributes& attributes, TextRange name,
                                              PropertyDescriptor*& pd);
    // isKeptText: pd was made here to keep the text of a name nobody takes.
    ValuePropertyDescriptor* LookUpAttribute(Object* object, TextRange name, PropertyDescriptor*& pd, bool& isKeptText);
    void WarnUnsettable(Object* object, PropertyDescriptor* pd, ValuePropertyDescriptor* valuePD, TextRange value);
    // Reads and applies the attributes without copying them into a list.
    void ReadAndApplyAttributes(Object* object, bool isNew);
    // Applies attributes as they are read while the reader knows their
    // descriptors: true when all were; false with the first it does not
    // know, unapplied, in _attributeRanges.
    bool ApplyKnownAttributesWhileReading(Object* object, ClassAttributes& attributes);
    // Reads the rest of the start tag's attributes into _attributeRanges.
    void ReadAttributeRanges();
    // Warnings from applying attributes tell the position after the last.
    void PlaceWarningsSince(std::size_t first);

    // An attribute as read: value lies in the file's text or, decoded, at
    // decodedOffset in _decodedTexts.
    struct AttributeRange {
        TextRange name;
        TextRange value;
        bool isDecoded = false;
        std::size_t decodedOffset = 0;
    };
    // Copies a decoded value into _decodedTexts.
    void KeepDecodedValue(AttributeRange& range, bool isDecoded);
    // Points the decoded values of _attributeRanges at their copies, once
    // _decodedTexts no longer grows.
    void PinDecodedValues() noexcept;
    // The property elements up to the object's end tag.
    void ReadChildElements(Object* object, TextRange elementName);
    void ReadChildElement(Object* object, TextRange propertyName);

    // The element names found, each looked up in the registry once: a page
    // mixes a few classes. Open addressing by the name's hash, at most half
    // full, emptied when the registry's generation changes.
    struct FoundType {
        std::u16string name;
        const TypeDescriptor* type = nullptr;
    };
    uint64_t _foundTypesGeneration = 0;
    // Siblings mostly share one element name.
    FoundType* _lastFoundType = nullptr;
    // Where recent names lie among the found ones, plus one, by a slot from
    // their length and a few units: a page mixing classes finds most of
    // them there without hashing the whole name.
    static constexpr std::size_t kRecentTypeSlots = 32;

    // The elements of a page follow each other in a few patterns: a run of
    // one name, or classes in turn. Each name read remembers the name read
    // after it, so that the next start tag is nearly always told by one
    // comparison, with FindType's answer for it.
    static constexpr std::size_t kGuessPatternUnits = 32;
    struct ElementGuess {
        const TypeDescriptor* type = nullptr;
        // Those of the class the last object of this name had: nearly
        // always the class of the next one too.
        ClassAttributes* attributes = nullptr;
        ElementGuess* next = nullptr;
        // MayTakeSharedObject's answer for the name; -1 until asked.
        int32_t mayTakeShared = -1;
        // '<' and the name, padded for ReadStartTagNamed.
        uint32_t length = 0;
        char16_t pattern[kGuessPatternUnits];
    };
    static constexpr std::size_t kElementGuessSlots = 64;
    // The guess answering the start tag here, read; otherwise null,
    // nothing read.
    ElementGuess* ReadGuessedStartTag(TextRange& name);
    // MayTakeSharedObject for the element being read.
    bool MayTakeSharedObjectNamed(TextRange elementName);
    // Notes FindType's answer for the element name just read.
    void NoteElementGuess(TextRange name, const TypeDescriptor* type);
    std::unique_ptr<ElementGuess[]> _elementGuesses;
    // The element read last, when guessed.
    ElementGuess* _lastGuess = nullptr;
    std::size_t _elementGuessCount = 0;
    uint64_t _guessesGeneration = 0;

    // A page sets the same few properties on many objects of a few
    // classes: the answer for a class and attribute name is kept when it
    // cannot differ from object to object. That is a value descriptor the
    // class's own lookup gives (its overrides answer by name alone) on a
    // type chain without dynamic provider, or that the class gives none;
    // never a descriptor keeping an unknown attribute's text, which is the
    // object's own. Keyed by the C++ class, whose overrides the lookup
    // runs, and the whole name.
    struct KnownAttribute {
        std::u16string name;
        // Both null: the class takes no attribute of that name.
        PropertyDescriptor* pd = nullptr;
        ValuePropertyDescriptor* valuePD = nullptr;
    };
    // What the reader knows of one class: its answers by name, none ever
    // dropped (a file names only so many properties), and the attributes
    // its elements gave, in order: the elements of a page nearly always
    // repeat them, now and then leaving some out, so the next is tried by
    // its name first.
    struct ClassAttributes {
        const std::type_info* objectClass = nullptr;
        // Its answers hold only for objects whose providers give nothing.
        bool hasDynamicProviders = false;
        std::deque<KnownAttribute> known;
        // Open addressing by the name's hash, at most half full.
        std::vector<const KnownAttribute*> byName;
        // An attribute of the order: pattern, its name and =" padded for
        // ReadExpectedAttribute, lies in patterns, one block per class so
        // that trying them touches little memory; the descriptors are
        // known's, here where the order is read.
        struct Expected {
            const KnownAttribute* known;
            PropertyDescriptor* pd;
            ValuePropertyDescriptor* valuePD;
            const char16_t* pattern;
            uint32_t patternOffset;
            uint32_t patternLength;
        };
        std::vector<Expected> order;
        std::u16string patterns;
    };
    static constexpr std::size_t kMaxAttributeOrder = 32;
    // Answers kept per class: they outlive the file, which must not grow
    // them without end by names nobody takes.
    static constexpr std::size_t kMaxKnownAttributes = 256;
    // Those of object's class; for an object a dynamic provider gives
    // descriptors, _perObject, which keeps nothing.
    ClassAttributes& AttributesOf(Object* object);
    // attributes, or _perObject once an attribute applied has made the
    // object's providers give descriptors: the class's answers hold only
    // while they give none.
    ClassAttributes& StillClassAttributes(Object* object, ClassAttributes& attributes);
    ClassAttributes& ClassAttributesOf(Object* object, const std::type_info* objectClass);
    // Null when the class and name were not answered before.
    static const KnownAttribute* FindKnownAttribute(const ClassAttributes& attributes, TextRange name) noexcept;
    static void AddKnownAttribute(ClassAttributes& attributes, TextRange name, PropertyDescriptor* pd,
                                  ValuePropertyDescriptor* valuePD);
    // The attribute of the order read at the cursor when it is the one
    // the order expects next (or the one after), next moved past it;
    // otherwise null, nothing read.
    const ClassAttributes::Expected* ReadAttributeInOrder(const ClassAttributes& attributes, std::size_t& next,
                                                          TextRange& value);
    // Moves next past known, added to the order where it is missing.
    static void NoteAttributeInOrder(ClassAttributes& attributes, std::size_t& next, const KnownAttribute* known);
    // The found types and the classes' answers: a reader takes those the
    // last reader of its class on the thread left, while the registry has
    // not changed since, and leaves its own for the next.
    struct Memory;
    Memory& TakenMemory();
    // What readers left on this thread, one per reader class at most.
    static std::vector<std::unique_ptr<Memory>>& LeftMemories();
    std::unique_ptr<Memory> _memory;
    // The last class asked is answered without a probe.
    ClassAttributes* _lastClass = nullptr;
    ClassAttributes _perObject;

    bool _keepsAnswers = false;
    AttributeList _attributeList;
    std::vector<AttributeRange> _attributeRanges;
    std::u16string _decodedTexts;
    StringBuffer _decodedValue;
    // The names of the value list's entry read last, and their patterns:
    // '<' and the element name, the attribute name and =".
    std::u16string _entryElementName;
    std::u16string _entryAttributeName;
    std::u16string _entryTagPattern;
    std::u16string _entryAttributePattern;
};

} // namespace Drawing
