#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"

#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyLookup.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace Drawing {

namespace {

TextRange RangeOf(const StringBuffer& text)
{
    const auto [begin, end] = text.GetRange();
    return {begin, end};
}

// One load is the readers alive together on a thread: the outermost one
// starts the count.
thread_local std::size_t tReadersAlive = 0;
thread_local std::size_t tObjectsInLoad = 0;
thread_local std::size_t tMaxObjectsPerLoad = XmlObjectReader::kMaxObjectsPerLoad;

} // namespace

struct XmlObjectReader::Memory {
    const std::type_info* readerClass = nullptr;
    // The registry's when the first answer was kept.
    uint64_t generation = 0;
    std::vector<FoundType> foundTypes;
    std::size_t foundTypeCount = 0;
    uint64_t foundTypesGeneration = 0;
    std::array<uint32_t, kRecentTypeSlots> recentTypes{};
    // Open addressing by the class's address, at most half full.
    std::vector<std::unique_ptr<ClassAttributes>> classes;
    std::size_t classCount = 0;
};

std::vector<std::unique_ptr<XmlObjectReader::Memory>>& XmlObjectReader::LeftMemories()
{
    thread_local std::vector<std::unique_ptr<Memory>> left;
    return left;
}

XmlObjectReader::XmlObjectReader(const std::vector<uint8_t>& bytes, StringBuffer fileName)
    : XmlObjectReader(bytes.data(), bytes.size(), std::move(fileName))
{}

XmlObjectReader::XmlObjectReader(const uint8_t* bytes, std::size_t count, StringBuffer fileName)
    : XmlReader(bytes, count, std::move(fileName))
{
    if (tReadersAlive++ == 0)
        tObjectsInLoad = 0;
}

XmlObjectReader::~XmlObjectReader()
{
    --tReadersAlive;
    // Answers may hold descriptors of a type gone since.
    if (!_memory || !_keepsAnswers || _memory->generation != TypeDescriptor::GetRegistryGeneration())
        return;
    std::vector<std::unique_ptr<Memory>>& left = LeftMemories();
    std::unique_ptr<Memory>* free = nullptr;
    for (std::unique_ptr<Memory>& entry : left) {
        if (!entry) {
            free = free != nullptr ? free : &entry;
        } else if (entry->readerClass == _memory->readerClass) {
            // A reader that read while this one ran (a frame's inner page)
            // left its own: the one knowing more classes stays.
            if (entry->classCount <= _memory->classCount)
                entry = std::move(_memory);
            return;
        }
    }
    if (free != nullptr) {
        *free = std::move(_memory);
        return;
    }
    try {
        left.push_back(std::move(_memory));
    } catch (...) {
        // Without room the next reader starts afresh.
    }
}

std::size_t XmlObjectReader::SetMaxObjectsPerLoad(std::size_t limit) noexcept
{
    return std::exchange(tMaxObjectsPerLoad, limit);
}

ObjectRef<Object> XmlObjectReader::ReadObject(Object* existing)
{
    // What an object refuses from the file, or what memory does not hold,
    // is a format error at the line being read, never a fatal report or the
    // end of the program. The object being read goes as the error leaves.
    try {
        return ReadObjectElement(existing, nullptr);
    } catch (const ContentError&) {
        ThrowLineError();
    } catch (const std::bad_alloc&) {
        ThrowLineError();
    }
}

ObjectRef<Object> XmlObjectReader::ReadObjectElement(Object* existing, TextRange* elementName)
{
    const DepthGuard depth(*this);
    TextRange name;
    const TypeDescriptor* type = nullptr;
    if (const ElementGuess* guess = ReadGuessedStartTag(name)) {
        type = guess->type;
    } else {
        name = ReadStartTag();
        if (name.IsEmpty())
            ThrowLineError();
        type = FindType(name);
        NoteElementGuess(name, type);
    }
    if (elementName != nullptr)
        *elementName = name;
    ObjectRef<Object> object;
    if (existing != nullptr) {
        // A base type's name may fill an object that already exists.
        if (type == nullptr || !TypeDescriptor::IsSameOrDerivedFrom(existing->GetType(), type))
            ThrowLineError();
        object.Reset(existing);
    } else {
        if (type == nullptr || type->GetFactory() == nullptr || tObjectsInLoad >= tMaxObjectsPerLoad)
            ThrowLineError();
        ++tObjectsInLoad;
        object = type->CreateInstance();
        if (!object)
            ThrowLineError();
        // Nothing holds or shows it yet; ReadObjectBody ends the quiet.
        object->SetReadingQuietly(object->ReadsQuietly());
    }
    ReadObjectBody(object, name, existing == nullptr);
    return object;
}

void XmlObjectReader::ReadObjectBody(ObjectRef<Object>& object, TextRange elementName, bool isNew)
{
    OnBeginObject(object.Get());
    // Unless the type or a shared element needs the attribute list, the
    // attributes are applied as they are read.
    if (!object->TakesAttributeList() && !MayTakeSharedObjectNamed(elementName)) {
        ReadAndApplyAttributes(object.Get(), isNew);
        object->SetReadingQuietly(false);
        if (ReadEndOfStartTag() || ReadEndTag(elementName)) {
            OnEndObject(object.Get());
            return;
        }
        ReadChildElements(object.Get(), elementName);
        return;
    }
    // Read straight into the list, reused from element to element, its
    // texts included: their room outlives each element, and the list is
    // done with before the children are read.
    AttributeList& attributes = _attributeList;
    std::size_t count = 0;
    TextRange name;
    TextRange value;
    bool isDecoded = false;
    while (ReadAttribute(name, value, _decodedValue, isDecoded)) {
        if (count == attributes.size())
            attributes.emplace_back();
        attributes[count].first.Assign(name.begin, name.end);
        attributes[count].second.Assign(value.begin, value.end);
        ++count;
    }
    attributes.resize(count);
    object->OnAttributesRead(attributes);
    // Should applying throw, the object is dropped with the flag.
    ApplyAttributes(object.Get(), attributes);
    object->SetReadingQuietly(false);
    const bool selfClosed = ReadEndOfStartTag();

    if (TakeSharedObject(elementName, attributes, object)) {
        if (!selfClosed) {
            while (!ReadEndTag(elementName)) {
                if (!SkipText())
                    SkipElement();
            }
        }
        OnEndObject(object.Get());
        return;
    }

    if (selfClosed || ReadEndTag(elementName)) {
        OnEndObject(object.Get());
        return;
    }
    ReadChildElements(object.Get(), elementName);
}

void XmlObjectReader::ReadChildElements(Object* object, TextRange elementName)
{
    do {
        const TextRange propertyName = ReadStartTag();
        if (propertyName.IsEmpty())
            ThrowLineError();
        if (object->IsIgnoredChildElement(propertyName.begin, propertyName.end))
            SkipElementBody(propertyName);
        else
            ReadChildElement(object, propertyName);
    } while (!ReadEndTag(elementName));
    OnEndObject(object);
}

namespace {

// A whole name's hash: how a class's attributes are told apart does not
// depend on where its type information lies.
inline std::size_t NameHash(TextRange name) noexcept
{
    uint64_t hash = 0xCBF29CE484222325u;
    for (const char16_t* p = name.begin; p != name.end; ++p)
        hash = (hash ^ *p) * 0x100000001B3u;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// An element name's slot among the recent ones: its length and three units,
// each a multiply apart, instead of a hash over every unit.
inline std::size_t RecentTypeSlot(TextRange name) noexcept
{
    const std::size_t length = name.Length();
    if (length == 0)
        return 0;
    const uint32_t mixed = static_cast<uint32_t>(length) * 0x9E3779B1u ^ name.begin[0] * 0x85EBCA77u
        ^ name.begin[length / 2] * 0xC2B2AE3Du ^ name.begin[length - 1] * 0x27D4EB2Fu;
    return mixed ^ (mixed >> 16);
}

inline std::size_t ClassHash(const std::type_info* objectClass) noexcept
{
    const uint64_t hash = reinterpret_cast<std::uintptr_t>(objectClass) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(hash >> 32);
}

} // namespace

XmlObjectReader::Memory& XmlObjectReader::TakenMemory()
{
    if (_memory)
        return *_memory;
    // Answers are kept by the object's class and name alone; what else a
    // reader's lookup depends on is its own class (see
    // FindPropertyDescriptor), and the registry, whose types own the
    // descriptors.
    _keepsAnswers = KeepsPropertyAnswers();
    const std::type_info* const readerClass = &typeid(*this);
    const uint64_t generation = TypeDescriptor::GetRegistryGeneration();
    if (_keepsAnswers) {
        for (std::unique_ptr<Memory>& left : LeftMemories()) {
            if (left && left->readerClass == readerClass) {
                if (left->generation == generation)
                    _memory = std::move(left);
                else
                    left.reset();
                break;
            }
        }
    }
    if (!_memory) {
        _memory = std::make_unique<Memory>();
        _memory->readerClass = readerClass;
        _memory->generation = generation;
    }
    _foundTypesGeneration = _memory->foundTypesGeneration;
    return *_memory;
}

inline XmlObjectReader::ClassAttributes& XmlObjectReader::StillClassAttributes(Object* object,
                                                                               ClassAttributes& attributes)
{
    if (attributes.hasDynamicProviders && !object->GetType()->GetPropertyLookup().GivesNoDynamicDescriptors(object))
        return _perObject;
    return attributes;
}

inline XmlObjectReader::ClassAttributes& XmlObjectReader::AttributesOf(Object* object)
{
    const std::type_info* const objectClass = &typeid(*object);
    ClassAttributes* attributes = _lastClass;
    if (attributes == nullptr || attributes->objectClass != objectClass) {
        // The element's name tells the class of a page mixing classes
        // without a probe; an object of another class than that name's
        // last is looked up.
        ElementGuess* const guess = _lastGuess;
        if (guess != nullptr && guess->attributes != nullptr && guess->attributes->objectClass == objectClass) {
            attributes = _lastClass = guess->attributes;
        } else {
            attributes = &ClassAttributesOf(object, objectClass);
            if (guess != nullptr)
                guess->attributes = attributes;
        }
    }
    return StillClassAttributes(object, *attributes);
}

inline XmlObjectReader::ElementGuess* XmlObjectReader::ReadGuessedStartTag(TextRange& name)
{
    ElementGuess* const last = _lastGuess;
    if (last == nullptr || _guessesGeneration != TypeDescriptor::GetRegistryGeneration())
        return nullptr;
    ElementGuess* const next = last->next;
    if (next != nullptr && ReadStartTagNamed(next->pattern, next->length, name))
        return _lastGuess = next;
    if (next != last && ReadStartTagNamed(last->pattern, last->length, name)) {
        last->next = last;
        return last;
    }
    return nullptr;
}

inline bool XmlObjectReader::MayTakeSharedObjectNamed(TextRange elementName)
{
    ElementGuess* const guess = _lastGuess;
    if (guess == nullptr)
        return MayTakeSharedObject(elementName);
    if (guess->mayTakeShared < 0)
        guess->mayTakeShared = MayTakeSharedObject(elementName) ? 1 : 0;
    return guess->mayTakeShared != 0;
}

void XmlObjectReader::NoteElementGuess(TextRange name, const TypeDescriptor* type)
{
    ElementGuess* previous = _lastGuess;
    _lastGuess = nullptr;
    const uint64_t generation = TypeDescriptor::GetRegistryGeneration();
    if (!_elementGuesses) {
        _elementGuesses = std::make_unique<ElementGuess[]>(kElementGuessSlots);
        _guessesGeneration = generation;
    } else if (_guessesGeneration != generation) {
        // Answers of another registry.
        std::fill_n(_elementGuesses.get(), kElementGuessSlots, ElementGuess{});
        _elementGuessCount = 0;
        _guessesGeneration = generation;
        previous = nullptr;
    }
    const std::size_t length = name.Length();
    if (type == nullptr || length + 1 > kGuessPatternUnits)
        return;
    // Open addressing, at most half full: no name a page reads again
    // replaces another.
    constexpr std::size_t kMask = kElementGuessSlots - 1;
    std::size_t slot = (NameHash(name) >> 7) & kMask;
    for (;; slot = (slot + 1) & kMask) {
        ElementGuess& guess = _elementGuesses[slot];
        if (guess.type == nullptr) {
            if (_elementGuessCount * 2 >= kElementGuessSlots)
                return;
            ++_elementGuessCount;
            guess.mayTakeShared = -1;
            guess.length = static_cast<uint32_t>(length + 1);
            guess.pattern[0] = u'<';
            std::copy(name.begin, name.end, guess.pattern + 1);
            std::fill(guess.pattern + 1 + length, std::end(guess.pattern), u'\0');
            break;
        }
        if (guess.length == length + 1 && SameUnits(guess.pattern + 1, name.begin, length))
            break;
    }
    ElementGuess& guess = _elementGuesses[slot];
    guess.type = type;
    if (previous != nullptr)
        previous->next = &guess;
    _lastGuess = &guess;
}

XmlObjectReader::ClassAttributes& XmlObjectReader::ClassAttributesOf(Object* object, const std::type_info* objectClass)
{
    Memory& memory = TakenMemory();
    std::vector<std::unique_ptr<ClassAttributes>>& classes = memory.classes;
    if (classes.empty())
        classes.resize(16);
    std::size_t mask = classes.size() - 1;
    for (std::size_t slot = ClassHash(objectClass) & mask;; slot = (slot + 1) & mask) {
        if (!classes[slot])
            break;
        if (classes[slot]->objectClass == objectClass)
            return *(_lastClass = classes[slot].get());
    }
    // Complete before it is entered: the memory outlives a failed load.
    auto added = std::make_unique<ClassAttributes>();
    added->objectClass = objectClass;
    added->hasDynamicProviders = object->GetType()->GetPropertyLookup().HasDynamicProviders();
    if ((memory.classCount + 1) * 2 > classes.size()) {
        std::vector<std::unique_ptr<ClassAttributes>> old(classes.size() * 2);
        old.swap(classes);
        mask = classes.size() - 1;
        for (auto& entry : old) {
            if (!entry)
                continue;
            std::size_t slot = ClassHash(entry->objectClass) & mask;
            while (classes[slot])
                slot = (slot + 1) & mask;
            classes[slot] = std::move(entry);
        }
    }
    std::size_t slot = ClassHash(objectClass) & mask;
    while (classes[slot])
        slot = (slot + 1) & mask;
    classes[slot] = std::move(added);
    ++memory.classCount;
    return *(_lastClass = classes[slot].get());
}

inline const XmlObjectReader::KnownAttribute* XmlObjectReader::FindKnownAttribute(const ClassAttributes& attributes,
                                                                                  TextRange name) noexcept
{
    const std::size_t size = attributes.byName.size();
    if (size == 0)
        return nullptr;
    const std::size_t length = name.Length();
    for (std::size_t slot = NameHash(name) & (size - 1);; slot = (slot + 1) & (size - 1)) {
        const KnownAttribute* known = attributes.byName[slot];
        if (known == nullptr)
            return nullptr;
        if (known->name.size() == length && SameUnits(known->name.data(), name.begin, length))
            return known;
    }
}

void XmlObjectReader::AddKnownAttribute(ClassAttributes& attributes, TextRange name, PropertyDescriptor* pd,
                                        ValuePropertyDescriptor* valuePD)
{
    // What may throw comes first: the memory outlives a failed load.
    std::u16string ownName(name.begin, name.end);
    std::vector<const KnownAttribute*>& byName = attributes.byName;
    std::vector<const KnownAttribute*> grown;
    if ((attributes.known.size() + 1) * 2 > byName.size())
        grown.assign(std::max<std::size_t>(16, byName.size() * 2), nullptr);
    KnownAttribute& known = attributes.known.emplace_back();
    known.name = std::move(ownName);
    known.pd = pd;
    known.valuePD = valuePD;
    if (!grown.empty()) {
        byName.swap(grown);
        for (const KnownAttribute& entry : attributes.known) {
            const TextRange entryName{entry.name.data(), entry.name.data() + entry.name.size()};
            std::size_t slot = NameHash(entryName) & (byName.size() - 1);
            while (byName[slot] != nullptr)
                slot = (slot + 1) & (byName.size() - 1);
            byName[slot] = &entry;
        }
        return;
    }
    std::size_t slot = NameHash(name) & (byName.size() - 1);
    while (byName[slot] != nullptr)
        slot = (slot + 1) & (byName.size() - 1);
    byName[slot] = &known;
}

inline void XmlObjectReader::ApplyValue(Object* object, PropertyDescriptor* pd, ValuePropertyDescriptor* valuePD,
                                        TextRange value)
{
    if (!SetValueFromText(object, valuePD, value))
        WarnUnsettable(object, pd, valuePD, value);
}

inline void XmlObjectReader::ApplyKnown(Object* object, const KnownAttribute& known, TextRange value)
{
    if (known.valuePD != nullptr)
        ApplyValue(object, known.pd, known.valuePD, value);
    else
        KeepText(object, {known.name.data(), known.name.data() + known.name.size()}, value);
}

void XmlObjectReader::KeepText(Object* object, TextRange name, TextRange value)
{
    // An attribute of that name kept on the object already takes the text,
    // as the whole lookup finds it: the class answers nothing for the name,
    // so only the kept ones can.
    if (const MissingPDList* kept = object->GetMissingPDs()) {
        const std::u16string_view wanted = name.View();
        for (const auto& held : *kept) {
            if (held->GetName() != nullptr && held->GetName() == wanted) {
                ApplyValue(object, held.get(), held.get(), value);
                return;
            }
        }
    }
    auto missing = std::make_unique<MissingValuePropertyDescriptor>(name.begin, name.end);
    MissingValuePropertyDescriptor* const pd = missing.get();
    object->AddMissingPD(std::move(missing));
    ApplyValue(object, pd, pd, value);
}

void XmlObjectReader::ApplyAttribute(Object* object, ClassAttributes& attributes, TextRange name, TextRange value)
{
    if (const KnownAttribute* known = FindKnownAttribute(attributes, name)) {
        ApplyKnown(object, *known, value);
        return;
    }
    PropertyDescriptor* pd = nullptr;
    ValuePropertyDescriptor* const valuePD = ResolveAttribute(object, attributes, name, pd);
    ApplyValue(object, pd, valuePD, value);
}

void XmlObjectReader::ApplyAttributes(Object* object, const AttributeList& attributes)
{
    ClassAttributes* known = &AttributesOf(object);
    for (const auto& [name, value] : attributes) {
        known = &StillClassAttributes(object, *known);
        ApplyAttribute(object, *known, RangeOf(name), RangeOf(value));
    }
}

inline void XmlObjectReader::KeepDecodedValue(AttributeRange& range, bool isDecoded)
{
    // The decoded text is overwritten by the next attribute's.
    if (isDecoded) {
        range.isDecoded = true;
        range.decodedOffset = _decodedTexts.size();
        _decodedTexts.append(range.value.View());
    }
}

void XmlObjectReader::PinDecodedValues() noexcept
{
    for (AttributeRange& range : _attributeRanges) {
        if (range.isDecoded) {
            const char16_t* const begin = _decodedTexts.data() + range.decodedOffset;
            range.value = {begin, begin + range.value.Length()};
        }
    }
}

void XmlObjectReader::PlaceWarningsSince(std::size_t first)
{
    for (std::size_t i = first; i < _warnings.size(); ++i) {
        _warnings[i].line = GetLine();
        _warnings[i].column = GetColumn();
    }
}

inline const XmlObjectReader::ClassAttributes::Expected*
XmlObjectReader::ReadAttributeInOrder(const ClassAttributes& attributes, std::size_t& next, TextRange& value)
{
    // The next in the order, or the one after it when an element leaves
    // one out.
    const ClassAttributes::Expected* const order = attributes.order.data();
    const std::size_t count = attributes.order.size();
    for (std::size_t i = next; i < count; ++i) {
        const ClassAttributes::Expected& expected = order[i];
        if (ReadExpectedAttribute(expected.pattern, expected.patternLength, value)) {
            next = i + 1;
            return &expected;
        }
        if (i != next)
            break;
    }
    return nullptr;
}

void XmlObjectReader::NoteAttributeInOrder(ClassAttributes& attributes, std::size_t& next, const KnownAttribute* known)
{
    std::vector<ClassAttributes::Expected>& order = attributes.order;
    const auto begin = order.begin() + static_cast<std::ptrdiff_t>(next);
    const auto found = std::find_if(begin, order.end(),
                                    [known](const ClassAttributes::Expected& entry) { return entry.known == known; });
    if (found != order.end()) {
        next = static_cast<std::size_t>(found - order.begin()) + 1;
        return;
    }
    // A class with ever more attributes is not worth following further.
    if (order.size() >= kMaxAttributeOrder)
        return;
    // Room first, so that nothing after it throws: the memory outlives a
    // failed load.
    const auto at = static_cast<std::ptrdiff_t>(next);
    order.reserve(order.size() + 1);
    const auto patternOffset = static_cast<uint32_t>(attributes.patterns.size());
    attributes.patterns += MakeExpectedPattern(known->name);
    order.insert(
        order.begin() + at,
        {known, known->pd, known->valuePD, nullptr, patternOffset, static_cast<uint32_t>(known->name.size() + 2)});
    // The block may have moved.
    for (ClassAttributes::Expected& entry : order)
        entry.pattern = attributes.patterns.data() + entry.patternOffset;
    ++next;
}

bool XmlObjectReader::ApplyKnownAttributesWhileReading(Object* object, ClassAttributes& attributes)
{
    std::size_t next = 0;
    for (;;) {
        TextRange value;
        const KnownAttribute* known = nullptr;
        PropertyDescriptor* pd = nullptr;
        ValuePropertyDescriptor* valuePD = nullptr;
        if (const ClassAttributes::Expected* expected = ReadAttributeInOrder(attributes, next, value)) {
            known = expected->known;
            pd = expected->pd;
            valuePD = expected->valuePD;
        } else {
            TextRange name;
            bool isDecoded = false;
            if (!ReadAttribute(name, value, _decodedValue, isDecoded))
                return true;
            known = FindKnownAttribute(attributes, name);
            if (known == nullptr) {
                AttributeRange& range = _attributeRanges.emplace_back();
                range.name = name;
                range.value = value;
                KeepDecodedValue(range, isDecoded);
                return false;
            }
            NoteAttributeInOrder(attributes, next, known);
            pd = known->pd;
            valuePD = known->valuePD;
        }
        try {
            if (valuePD != nullptr)
                ApplyValue(object, pd, valuePD, value);
            else
                KeepText(object, {known->name.data(), known->name.data() + known->name.size()}, value);
        } catch (...) {
            // A format error further on comes first, as it would have.
            TextRange name;
            bool isDecoded = false;
            while (ReadAttribute(name, value, _decodedValue, isDecoded)) {
            }
            throw;
        }
        // The rest through the whole lookup.
        if (&StillClassAttributes(object, attributes) != &attributes)
            return false;
    }
}

void XmlObjectReader::ReadAttributeRanges()
{
    // Read straight into the entry: copying the ranges from where the
    // reader has just stored them stalls the processor.
    for (;;) {
        AttributeRange& range = _attributeRanges.emplace_back();
        bool isDecoded = false;
        if (!ReadAttribute(range.name, range.value, _decodedValue, isDecoded)) {
            _attributeRanges.pop_back();
            return;
        }
        KeepDecodedValue(range, isDecoded);
    }
}

void XmlObjectReader::ReadAndApplyAttributes(Object* object, bool isNew)
{
    // The attributes are applied as if all were read first, as with the
    // list: a format error leaves an existing object untouched, and
    // warnings and errors tell the position after the last attribute.
    _attributeRanges.clear();
    _decodedTexts.clear();
    ClassAttributes& attributes = AttributesOf(object);
    const std::size_t firstWarning = _warnings.size();
    try {
        // Nobody sees a new object before it is complete, and an error
        // drops it: what the reader knows already is applied as soon as it
        // is read, up to the first attribute that needs the whole lookup.
        if (!isNew || !ApplyKnownAttributesWhileReading(object, attributes))
            ReadAttributeRanges();
    } catch (const LineNumberError&) {
        // Nothing would have been applied.
        _warnings.resize(firstWarning);
        throw;
    } catch (...) {
        PlaceWarningsSince(firstWarning);
        throw;
    }
    PlaceWarningsSince(firstWarning);
    PinDecodedValues();
    ClassAttributes* current = &attributes;
    for (const AttributeRange& range : _attributeRanges) {
        current = &StillClassAttributes(object, *current);
        // The fast path without the call.
        if (const KnownAttribute* known = FindKnownAttribute(*current, range.name))
            ApplyKnown(object, *known, range.value);
        else
            ApplyAttribute(object, *current, range.name, range.value);
    }
}

ValuePropertyDescriptor* XmlObjectReader::ResolveAttribute(Object* object, ClassAttributes& attributes, TextRange name,
                                                           PropertyDescriptor*& pd)
{
    bool isKeptText = false;
    ValuePropertyDescriptor* const valuePD = LookUpAttribute(object, name, pd, isKeptText);
    // A dynamic provider answers per object, and may give descriptors only
    // once the object's own attributes have made them: an answer holds for
    // the class only while the object's providers give nothing.
    if (!_keepsAnswers || &attributes == &_perObject || attributes.known.size() >= kMaxKnownAttributes)
        return valuePD;
    if (attributes.hasDynamicProviders && !object->GetType()->GetPropertyLookup().GivesNoDynamicDescriptors(object))
        return valuePD;
    // That the class takes no such attribute is kept: the next object's
    // text is kept without the whole lookup.
    if (isKeptText) {
        AddKnownAttribute(attributes, name, nullptr, nullptr);
        return valuePD;
    }
    // A kept text found is the object's own.
    if (dynamic_cast<MissingValuePropertyDescriptor*>(pd) != nullptr)
        return valuePD;
    AddKnownAttribute(attributes, name, pd, valuePD);
    return valuePD;
}

ValuePropertyDescriptor* XmlObjectReader::LookUpAttribute(Object* object, TextRange name, PropertyDescriptor*& pd,
                                                          bool& isKeptText)
{
    pd = FindPropertyDescriptor(object, name);
    isKeptText = pd == nullptr;
    if (pd == nullptr) {
        auto missing = std::make_unique<MissingValuePropertyDescriptor>(name.begin, name.end);
        pd = missing.get();
        object->AddMissingPD(std::move(missing));
    }
    // An attribute naming an object or collection property.
    ValuePropertyDescriptor* valuePD = pd->AsValuePropertyDescriptor();
    if (valuePD == nullptr)
        ThrowLineError();
    return valuePD;
}

void XmlObjectReader::WarnUnsettable(Object* object, PropertyDescriptor* pd, ValuePropertyDescriptor* valuePD,
                                     TextRange value)
{
    ReadWarning warning;
    warning.line = GetLine();
    warning.column = GetColumn();
    warning.message = StringBuffer::MakeFormatted(u"Can't set value '%s' to property '%s' of type '%s' on object '%s'",
                                                  StringBuffer(value.begin, value.end), pd->GetName(),
                                                  valuePD->GetDataTypeName(), object->GetDisplayName());
    _warnings.push_back(std::move(warning));
}

void XmlObjectReader::ReadChildElement(Object* object, TextRange propertyName)
{
    PropertyDescriptor* pd = object->FindPropertyDescriptor(propertyName.begin, propertyName.end);
    if (pd == nullptr)
        ThrowLineError();

    if (ObjectPropertyDescriptor* objectPD = pd->AsObjectPropertyDescriptor()) {
        const uint32_t tagLine = GetLine();
        if (ReadEndOfStartTag())
            throw LineNumberError(tagLine);
        if (Object* child = objectPD->GetChild(object)) {
            ReadObjectElement(child, nullptr);
        } else {
            const uint32_t childLine = GetLine();
            const ObjectRef<Object> created = ReadObjectElement(nullptr, nullptr);
            // A child the property refuses is an error of the child's line.
            try {
                objectPD->SetChild(object, created.Get());
            } catch (const ContentError&) {
                throw LineNumberError(childLine);
            }
        }
        // Exactly one object inside a property element.
        if (!ReadEndTag(propertyName))
            ThrowLineError();
        return;
    }

    if (ObjectCollectionPropertyDescriptor* collectionPD = pd->AsObjectCollectionPropertyDescriptor()) {
        if (ReadEndOfStartTag())
            return;
        while (!ReadEndTag(propertyName)) {
            TextRange itemName;
            const uint32_t itemLine = GetLine();
            const ObjectRef<Object> item = ReadObjectElement(nullptr, &itemName);
            try {
                const uint32_t index = GetCollectionCount(object, collectionPD);
                InsertIntoCollection(object, collectionPD, index, item.Get(), itemName);
            } catch (const ContentError&) {
                throw LineNumberError(itemLine);
            }
        }
        return;
    }

    if (ValueCollectionPropertyDescriptor* valuesPD = pd->AsValueCollectionPropertyDescriptor()) {
        if (ReadEndOfStartTag())
            return;
        const std::u16string_view entryAttributeName(valuesPD->GetEntryXmlAttributeName());
        const std::u16string_view entryElementName(valuesPD->GetEntryXmlElementName());
        // Entries are written alike, one attribute each: their start tag and
        // attribute are tried as patterns first.
        const bool byPattern = !entryElementName.empty() && !entryAttributeName.empty();
        if (entryElementName != _entryElementName || entryAttributeName != _entryAttributeName) {
            _entryElementName = entryElementName;
            _entryAttributeName = entryAttributeName;
            _entryTagPattern = MakeStartTagPattern(entryElementName);
            _entryAttributePattern = MakeExpectedPattern(entryAttributeName);
        }
        const std::size_t tagLength = 1 + entryElementName.size();
        const std::size_t attributeLength = entryAttributeName.size() + 2;
        while (!ReadEndTag(propertyName)) {
            TextRange entryName;
            if (!(byPattern && ReadStartTagNamed(_entryTagPattern.data(), tagLength, entryName))
                && ReadStartTag(entryElementName.data()).IsEmpty())
                ThrowLineError();
            // The entry's attributes as ranges, not copied into a list.
            _attributeRanges.clear();
            _decodedTexts.clear();
            TextRange value;
            if (byPattern && ReadExpectedAttribute(_entryAttributePattern.data(), attributeLength, value)) {
                AttributeRange& range = _attributeRanges.emplace_back();
                range.name = {value.begin - attributeLength, value.begin - 2};
                range.value = value;
                // Nearly always the only one.
                if (IsXmlNameStartChar(*_readPtr))
                    ReadAttributeRanges();
            } else {
                ReadAttributeRanges();
            }
            PinDecodedValues();
            // A collection that is not written is read and dropped.
            if (valuesPD->IsSerializable()) {
                for (const AttributeRange& range : _attributeRanges) {
                    if (range.name.View() != entryAttributeName
                        || !AddValueCollectionEntryFromText(object, valuesPD, range.value))
                        ThrowLineError();
                }
            }
            const uint32_t entryLine = GetLine();
            if (!ReadEndOfStartTag())
                throw LineNumberError(entryLine);
        }
        return;
    }

    // A value property written as a child element is the file's fault.
    if (pd->AsValuePropertyDescriptor() != nullptr)
        ThrowLineError();
    DRAWING_ASSERT_TEXT("Not implemented.");
    ThrowLineError();
}

void XmlObjectReader::OnBeginObject(Object*) {}

void XmlObjectReader::OnEndObject(Object*) {}

bool XmlObjectReader::SetValueFromText(Object* object, ValuePropertyDescriptor* pd, TextRange text)
{
    return pd->SetValueFromText(object, text.begin, text.end);
}

bool XmlObjectReader::AddValueCollectionEntryFromText(Object* object, ValueCollectionPropertyDescriptor* pd,
                                                      TextRange text)
{
    return pd->InsertFromText(object, pd->GetCount(object), text.begin, text.end);
}

const TypeDescriptor* XmlObjectReader::FindType(TextRange name)
{
    if (const TypeDescriptor* type = LastFoundType(name))
        return type;
    Memory& memory = TakenMemory();
    std::vector<FoundType>& foundTypes = memory.foundTypes;
    const uint64_t generation = TypeDescriptor::GetRegistryGeneration();
    if (generation != _foundTypesGeneration) {
        foundTypes.clear();
        memory.foundTypeCount = 0;
        memory.foundTypesGeneration = generation;
        _foundTypesGeneration = generation;
        _lastFoundType = nullptr;
    }
    const std::size_t length = name.Length();
    uint32_t& recent = memory.recentTypes[RecentTypeSlot(name) & (kRecentTypeSlots - 1)];
    if (recent != 0 && recent <= foundTypes.size()) {
        FoundType& found = foundTypes[recent - 1];
        if (found.type != nullptr && found.name.size() == length && SameUnits(found.name.data(), name.begin, length)) {
            _lastFoundType = &found;
            return found.type;
        }
    }
    std::size_t mask = foundTypes.size() - 1;
    std::size_t slot = 0;
    if (!foundTypes.empty()) {
        for (slot = NameHash(name) & mask; foundTypes[slot].type != nullptr; slot = (slot + 1) & mask) {
            FoundType& found = foundTypes[slot];
            if (found.name.size() == length && SameUnits(found.name.data(), name.begin, length)) {
                _lastFoundType = &found;
                recent = static_cast<uint32_t>(slot + 1);
                return found.type;
            }
        }
    }
    // A name the registry does not know is not kept: it fails the load.
    const TypeDescriptor* const type = TypeDescriptor::FindTypeDescriptorByName(name.begin, name.end);
    if (type == nullptr)
        return nullptr;
    if ((memory.foundTypeCount + 1) * 2 > foundTypes.size()) {
        std::vector<FoundType> old(std::max<std::size_t>(32, foundTypes.size() * 2));
        old.swap(foundTypes);
        mask = foundTypes.size() - 1;
        for (FoundType& entry : old) {
            if (entry.type == nullptr)
                continue;
            const TextRange entryName{entry.name.data(), entry.name.data() + entry.name.size()};
            std::size_t to = NameHash(entryName) & mask;
            while (foundTypes[to].type != nullptr)
                to = (to + 1) & mask;
            foundTypes[to] = std::move(entry);
        }
        slot = NameHash(name) & mask;
        while (foundTypes[slot].type != nullptr)
            slot = (slot + 1) & mask;
    }
    FoundType& added = foundTypes[slot];
    added.name.assign(name.begin, name.end);
    added.type = type;
    ++memory.foundTypeCount;
    _lastFoundType = &added;
    recent = static_cast<uint32_t>(slot + 1);
    return type;
}

uint32_t XmlObjectReader::GetCollectionCount(Object* object, ObjectCollectionPropertyDescriptor* pd)
{
    return pd->GetCount(object);
}

void XmlObjectReader::InsertIntoCollection(Object* object, ObjectCollectionPropertyDescriptor* pd, uint32_t index,
                                           Object* child, TextRange)
{
    pd->Insert(object, index, child);
}

PropertyDescriptor* XmlObjectReader::FindPropertyDescriptor(Object* object, TextRange name)
{
    return object->FindPropertyDescriptor(name.begin, name.end);
}

bool XmlObjectReader::KeepsPropertyAnswers() const { return true; }

bool XmlObjectReader::TakeSharedObject(TextRange, const AttributeList&, ObjectRef<Object>&) { return false; }

bool XmlObjectReader::MayTakeSharedObject(TextRange) { return false; }

} // namespace Drawing
