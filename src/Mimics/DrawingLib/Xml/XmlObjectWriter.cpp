/*
 * Writes a tree of objects as XML: value properties become attributes, while child objects, object
 * collections and value collections become nested elements. What can be worked out per type
 * (names, validity, padded byte prefixes, ways to read values directly) is computed once by
 * NamesOf and kept in a table that writers on one thread may share. WriteObject picks the table
 * and opens the buffer, then WriteObjectElement recurses, writing an object's attributes before
 * its start tag is closed and its children after. Simple values are formatted straight into the
 * output buffer; the rest pass through the text buffer _valueText. Text written directly is noted
 * as left text, which ValueText() brings into _valueText before that buffer is used again.
 */
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Geometry/VectorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyLookup.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Drawing {

// Besides the Written entries, _lastTypeNames and _recentTypes hold the addresses of values in
// this map. An unordered_map keeps its elements in place when it rehashes, so adding a type leaves
// them good; replacing the table does not, and TakeTables clears them for that reason.
struct XmlObjectWriter::TypeTable {
    // Nodes stay put: the Written entries point into their own TypeNames.
    std::unordered_map<const TypeDescriptor*, TypeNames> names;
};

namespace {

// The tables a thread's writers of one class share, for one generation of
// the type registry.
struct SharedTypeTable {
    // Set whenever an entry is inserted, so the search in TakeTables may dereference it.
    const std::type_info* writerClass = nullptr;
    uint64_t generation = 0;
    // Held as void, yet destroyed as a TypeTable: the control block remembers how the object was
    // made. TakeTables casts it back.
    std::shared_ptr<void> table;
};
// One entry for each writer class seen on the thread. Being thread_local, the entries need no
// lock, and two threads build separate tables.
thread_local std::vector<SharedTypeTable> sharedTypeTables;

// Gives the binding of pd the name its property is written under.
void RetargetBinding(Object* object, PropertyDescriptor* pd, const StringBuffer& name)
{
    // An object that is not bindable, or has no binding for pd, is left alone. The comparison
    // avoids setting a name the binding already has.
    auto* bindable = dynamic_cast<BindableObject*>(object);
    Binding* binding = bindable != nullptr ? bindable->FindBindingForProperty(pd) : nullptr;
    if (binding != nullptr && binding->GetTargetPropertyName().NotEquals(name))
        binding->SetTargetPropertyName(name);
}

// Siblings are written one after another: the memory of the one a few
// places on is asked for early, as the heap may have scattered them.
constexpr uint32_t kPrefetchDistance = 2;

void Prefetch(const Object* object)
{
#if defined(__GNUC__)
    // A prefetch is a hint that does not fault, so the second address, 64 bytes on, may lie beyond
    // the end of a small object.
    const auto* bytes = reinterpret_cast<const char*>(object);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
#else
    (void)object;
#endif
}

std::u16string_view ViewOf(const char16_t* text)
{
    // Constructing a view from a null pointer is undefined, so a missing name becomes an empty
    // view. NamesOf still tests the pointer itself before it calls a property name valid.
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// A static descriptor of traits T that reads and formats its value as the
// traits do: none of its virtual functions is overridden.
template <class T>
bool IsPlainStatic(const PropertyDescriptor& pd)
{
    // typeid compares the exact dynamic class. A dynamic_cast would also accept derived
    // descriptors, whose overrides the direct way of writing would then pass by.
    return typeid(pd) == typeid(StaticValuePropertyDescriptor<T>)
        || typeid(pd) == typeid(StaticValuePropertyDescriptorBase<T>);
}

template <class T>
const StaticValuePropertyDescriptorBase<T>& StaticOf(PropertyDescriptor* pd)
{
    // The cast is unchecked: pd must have passed IsPlainStatic for the same T, which DirectKindOf
    // establishes before DescribeDirect comes here.
    return static_cast<const StaticValuePropertyDescriptorBase<T>&>(*pd);
}

bool IsAscii(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; });
}

// ASCII with nothing an attribute value escapes.
bool IsPlainAsciiValue(std::u16string_view text)
{
    // The callers copy one byte for each unit and take the text's size as its byte count. An
    // escaped character would take more than one byte, so a single one rules out the whole text.
    return std::all_of(text.begin(), text.end(), [](char16_t unit) {
        return unit < 0x80 && XmlWriter::kAttributeEscapes.find(unit) == std::u16string_view::npos;
    });
}

// Room for length bytes in whole words, at least the writer's minimum.
std::size_t PaddedSize(std::size_t length) { return std::max((length + 7) / 8 * 8, XmlWriter::kMinPaddedBytes); }

// Copies text, known to be ASCII, to out a byte a unit; answers the end.
char* CopyAsciiUnits(std::u16string_view text, char* out)
{
    return std::transform(text.begin(), text.end(), out, [](char16_t unit) { return static_cast<char>(unit); });
}

// text, ASCII, after lead and padded as the writer's prefixes.
std::string PaddedAscii(char lead, std::u16string_view text)
{
    // The result is longer than the text it carries, so callers keep the true length beside it.
    // For '<' and "Line" that length is 5, while the string has 8 bytes, or kMinPaddedBytes if
    // that is more.
    std::string padded(PaddedSize(text.size() + 1), ' ');
    padded[0] = lead;
    CopyAsciiUnits(text, padded.data() + 1);
    return padded;
}

char* FormatBoolText(bool value, char* out)
{
    const std::string_view text = value ? "True" : "False";
    return std::copy(text.begin(), text.end(), out);
}

} // namespace

// Names this class as the one that fixes the texts. A derived class that uses this constructor has
// another typeid, so TakeTables gives each of its writers a table of its own.
XmlObjectWriter::XmlObjectWriter(ICharWriteStream* target)
    : XmlObjectWriter(target, typeid(XmlObjectWriter))
{}

// A class that passes its own type here shares tables among all its writers on a thread. Its
// KeepsValueText and KeepsEntryText must therefore answer alike for every instance, since the
// first writer to describe a type decides for the others.
XmlObjectWriter::XmlObjectWriter(ICharWriteStream* target, const std::type_info& textsFixedBy)
    : XmlWriter(target)
    , _valueText(kValueTextReserve)
    , _textsFixedBy(&textsFixedBy)
{}

void XmlObjectWriter::TakeTables()
{
    // The tables hold descriptor pointers, so they are good for one generation of the registry.
    // While it is unchanged, a writer used again keeps its tables and its recent types.
    const uint64_t generation = TypeDescriptor::GetRegistryGeneration();
    if (_tables != nullptr && generation == _tablesGeneration)
        return;
    // These point into the table about to be let go, which may be destroyed when _tables is
    // assigned. They are cleared first so that NamesOf cannot find a type through them.
    _lastType = nullptr;
    _lastTypeNames = nullptr;
    _recentTypes = {};
    _tablesGeneration = generation;
    // The most derived class decides: only it knows what KeepsValueText answers.
    if (typeid(*this) != *_textsFixedBy) {
        _tables = std::make_shared<TypeTable>();
        return;
    }
    // A linear search, as the list has one entry for each writer class, not for each writer.
    auto shared = std::find_if(sharedTypeTables.begin(), sharedTypeTables.end(),
                               [this](const SharedTypeTable& entry) { return *entry.writerClass == *_textsFixedBy; });
    if (shared == sharedTypeTables.end())
        shared = sharedTypeTables.insert(shared, SharedTypeTable{_textsFixedBy, generation, nullptr});
    // The table is null just after insertion and out of date after a change of the registry. A new
    // table replaces it instead of the old one being emptied.
    if (shared->table == nullptr || shared->generation != generation) {
        // A writer still working on the old tables keeps them.
        shared->table = std::make_shared<TypeTable>();
        shared->generation = generation;
    }
    _tables = std::static_pointer_cast<TypeTable>(shared->table);
}

// Fills in a description that leads to the slowest but most general way of writing; NamesOf then
// improves on it for static descriptors. WriteObjectElement reuses one Written for many
// descriptors, so the fields that choose a path are reset here. The strings for enumerations and
// entries are not, as they are read only when direct or entryPoints says so.
void XmlObjectWriter::Describe(PropertyDescriptor* pd, Written& written)
{
    written.pd = pd;
    written.valuePD = nullptr;
    written.objectPD = nullptr;
    written.itemsPD = nullptr;
    written.valuesPD = nullptr;
    // The questions stop at the first kind that answers, so at most one of the four pointers is
    // set. Later code tells the kinds apart by which one is not null.
    if ((written.valuePD = pd->AsValuePropertyDescriptor()) == nullptr
        && (written.objectPD = pd->AsObjectPropertyDescriptor()) == nullptr
        && (written.itemsPD = pd->AsObjectCollectionPropertyDescriptor()) == nullptr)
        written.valuesPD = pd->AsValueCollectionPropertyDescriptor();
    written.name = ViewOf(pd->GetName());
    written.attributePrefix = {};
    written.attributePrefixLength = 0;
    written.direct = DirectValue::None;
    written.nameValid = false;
    written.serializable = pd->IsSerializable();
    written.hasDefault = written.valuePD != nullptr && written.valuePD->HasDefaultValue();
    written.keepsText = false;
    written.getter = nullptr;
    written.defaultBits = 0;
    written.enumNames = nullptr;
    written.defaultFont = nullptr;
    written.entryPoints = nullptr;
    written.entryNamesValid = false;
}

// Called when no direct kind was found. It leaves direct at None unless the descriptor gives both
// a number function and a table of names, so such a property is still written through its text.
void XmlObjectWriter::DescribeEnum(Written& written)
{
    ValuePropertyDescriptor::EnumNumberAccess access;
    if (!written.valuePD->GetEnumNumberAccess(access))
        return;
    written.enumNames = written.valuePD->GetEnumNameValuePairs();
    if (written.enumNames == nullptr || access.number == nullptr)
        return;
    written.direct = DirectValue::Enum;
    // The getter is stored under a neutral function type and must be cast back to its real one
    // before the call, here int64_t (*)(Object&), as the Enum case of WriteDirectValueAttribute
    // does.
    written.getter = reinterpret_cast<void (*)()>(access.number);
    std::memcpy(&written.defaultBits, &access.defaultNumber, sizeof access.defaultNumber);
}

// Finds the description of a type in three steps: the last type used, two recent slots chosen by
// hash, then the table, where a type met for the first time is described in full. The reference
// stays good while the writer keeps its table, so WriteObjectElement can hold it across the
// writing of children.
const XmlObjectWriter::TypeNames& XmlObjectWriter::NamesOf(const TypeDescriptor* type)
{
    if (type == _lastType)
        return *_lastTypeNames;
    // Two places for each hash: a dozen classes written in turn stay.
    const std::size_t slot
        = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15u) >> 32)
            % kRecentTypeSlots
        & ~std::size_t{1};
    // The lowest bit of slot is cleared, so it is the even half of a pair: a remainder of 5 gives
    // 4, and places 4 and 5 are searched. This needs kRecentTypeSlots to be even, or slot + 1
    // could run past the end.
    for (const std::size_t at : {slot, slot + 1}) {
        if (_recentTypes[at].first == type) {
            _lastType = type;
            _lastTypeNames = _recentTypes[at].second;
            return *_lastTypeNames;
        }
    }
    // A type may be in the table already, put there by another writer or pushed out of the recent
    // slots here. Then inserted is false and only the shortcuts below are renewed.
    auto [it, inserted] = _tables->names.try_emplace(type);
    TypeNames& names = it->second;
    if (inserted) {
        names.className = ViewOf(type->GetClassName());
        // Checked once per type, so that each element of it can go through BeginCheckedElement.
        names.classNameValid = IsValidXmlName(names.className);
        if (names.classNameValid && IsAscii(names.className)) {
            // '<' and the name, padded as the attribute prefixes.
            names.startTag = PaddedAscii('<', names.className);
            names.startTagLength = names.className.size() + 1;
        }
        // Its sub-strings are written as "SubString0", "SubString1", ...
        // whatever their descriptors are called.
        names.writesSubStrings = names.className == u"StringPropertyCollectionObject";
        const PropertyLookup& lookup = type->GetPropertyLookup();
        names.hasDynamicProviders = lookup.HasDynamicProviders();
        // Filled in place: a Written moved on growth costs its strings.
        names.statics.reserve(lookup.GetStaticDescriptorsInOrder().size());
        std::size_t prefixBytes = 0;
        for (PropertyDescriptor* pd : lookup.GetStaticDescriptorsInOrder()) {
            Written& written = names.statics.emplace_back();
            Describe(pd, written);
            // A null name would have become an empty view, so the pointer is asked about as well.
            written.nameValid = pd->GetName() != nullptr && IsValidXmlName(written.name);
            // The virtual question is put once for each value property, and the answer then holds
            // for every object written with this table.
            written.keepsText = written.valuePD != nullptr && KeepsValueText(written.valuePD);
            if (const ValueCollectionPropertyDescriptor* values = written.valuesPD) {
                const char16_t* const entryName = values->GetEntryXmlElementName();
                const char16_t* const attributeName = values->GetEntryXmlAttributeName();
                // Both names must be usable before DescribeEntries runs, because it builds views
                // from the two pointers without testing them again.
                written.entryNamesValid = entryName != nullptr && attributeName != nullptr && IsValidXmlName(entryName)
                    && IsValidXmlName(attributeName);
                DescribeEntries(written);
            }
            // A name that is not valid ASCII gets no prefix, and direct stays None. The direct way
            // needs the prefix as bytes, so such a property is written by WriteValueAttribute.
            if (written.nameValid && IsAscii(written.name)) {
                // ' name="'; made below, once the room for all is known.
                written.attributePrefixLength = written.name.size() + 3;
                prefixBytes += PaddedSize(written.attributePrefixLength);
                if (written.keepsText)
                    written.direct = DirectKindOf(*pd);
                // Enumerations are tried last, and only where the text may not be changed by a
                // derived class, since the direct way never asks GetValueText.
                if (written.keepsText && written.direct == DirectValue::None)
                    DescribeEnum(written);
                DescribeDirect(written);
            }
        }
        // ' name="' and blanks up to whole words, side by side: one block
        // per type instead of a string per name.
        names.prefixes.assign(prefixBytes, ' ');
        std::size_t at = 0;
        for (Written& written : names.statics) {
            const std::size_t length = written.attributePrefixLength;
            if (length == 0)
                continue;
            // Taken after prefixes has its final size; growing it later would leave the views in
            // statics pointing at freed memory.
            char* const prefix = names.prefixes.data() + at;
            CopyAsciiUnits(written.name, prefix + 1);
            // For "Width" the length is 5 + 3 = 8: a blank at 0, the name at 1 to 5, '=' at 6 and
            // the quote at 7.
            prefix[length - 2] = '=';
            prefix[length - 1] = '"';
            written.attributePrefix = std::string_view(prefix, PaddedSize(length));
            at += PaddedSize(length);
            // Has to follow the prefix, which is copied into each of the ready-made texts.
            if (written.direct == DirectValue::Enum)
                MakeEnumTexts(written);
        }
    }
    if (inserted) {
        // Pointers into statics, which is complete.
        for (const Written& written : names.statics) {
            // Properties that are not serialized are in neither list, so the loops over attributes
            // and children need not test for them. Both lists keep the descriptors' order, which
            // is the order in the XML.
            if (written.serializable)
                (written.valuePD != nullptr ? names.attributes : names.children).push_back(&written);
        }
        // One Check for each attribute, in the same order. They copy fields from Written, so they
        // are made after DescribeDirect has settled them.
        names.checks.reserve(names.attributes.size());
        for (const Written* written : names.attributes)
            names.checks.push_back(CheckOf(*written));
    }
    _lastType = type;
    _lastTypeNames = &names;
    // The newest first; the older of the two goes.
    _recentTypes[slot + 1] = _recentTypes[slot];
    _recentTypes[slot] = {type, &names};
    return names;
}

// One list for each depth, used again by siblings. WriteObjectElement keeps a pointer to its list
// while its children add deeper ones, so the container must not move its elements when it grows at
// the end.
std::vector<PropertyDescriptor*>& XmlObjectWriter::DescriptorsAt(std::size_t depth)
{
    while (_descriptorLists.size() <= depth)
        _descriptorLists.emplace_back();
    return _descriptorLists[depth];
}

void XmlObjectWriter::WriteObject(Object* object)
{
    // A call made while a tree is being written adds just one more element. Tables, left text and
    // the handing on of the buffer remain the business of the outer call.
    if (IsBuffering()) {
        WriteObjectElement(object);
        return;
    }
    // Not while a tree is being written: its tables stay as they were.
    TakeTables();
    // Left units are those of objects that may go once written.
    const struct LeftTextGuard {
        // The destructor runs on return and on an exception alike, and copies any text still held
        // as a view into _valueText while the objects that own it exist.
        XmlObjectWriter& writer;
        ~LeftTextGuard() { writer.ValueText(); }
    } leftTextGuard{*this};
    // The whole tree is gathered and handed on in large pieces; what was
    // written before a failure still reaches the target.
    BeginBuffering();
    try {
        WriteObjectElement(object);
    } catch (...) {
        EndBuffering();
        throw;
    }
    // Outside the try block, so that a failure in this call does not lead to a second EndBuffering
    // in the handler.
    EndBuffering();
}

// Writes one element and everything below it. There are three ways through: static descriptors
// followed by kept unknown attributes, static descriptors alone, and a gathered list for objects
// with dynamic descriptors or numbered sub-strings. In each, all attributes come before
// CloseStartTag.
void XmlObjectWriter::WriteObjectElement(Object* object)
{
    OnBeginObject(object);
    const TypeNames& names = NamesOf(object->GetType());
    const std::u16string_view typeName = names.className;
    // The padded bytes are the quickest way, a checked name that is not ASCII comes next, and a
    // name that failed the check goes to BeginElement.
    if (!names.startTag.empty())
        BeginCheckedElement(names.startTag, names.startTagLength, typeName);
    else if (names.classNameValid)
        BeginCheckedElement(typeName);
    else
        BeginElement(typeName);

    // Left at its depth when a child's writing throws.
    struct DepthGuard {
        // Refers to the writer's _depth, which the caller raises in the initializer; the
        // destructor lowers it again.
        std::size_t& depth;
        ~DepthGuard() { --depth; }
    };
    // Without dynamic descriptors or kept unknown attributes, an object has
    // exactly its type's static descriptors: no list is gathered. Most
    // objects of a type with dynamic providers get nothing from them.
    const bool noDynamic
        = !names.hasDynamicProviders || object->GetType()->GetPropertyLookup().GivesNoDynamicDescriptors(object);
    // Null when the object kept nothing, but also when it has dynamic descriptors; those objects
    // take the gathered list below.
    const auto* const kept = noDynamic ? object->GetMissingPDs() : nullptr;
    // The kept unknown attributes come last, after the static ones.
    if (kept != nullptr && !names.writesSubStrings) {
        const DepthGuard depth{++_depth};
        const bool hasChildren = WriteStaticAttributes(object, names);
        for (const auto& pd : *kept)
            WriteKeptAttribute(object, pd.get());
        // The children were only tested for content so far. They are written after the kept
        // attributes, which still belong inside the start tag.
        if (hasChildren) {
            CloseStartTag();
            for (const Written* written : names.children)
                WriteChildElements(object, *written);
        }
        EndElement(typeName);
        OnEndObject(object);
        return;
    }
    const bool onlyStatics = noDynamic && kept == nullptr;
    // Taken before _depth is raised, so the root uses list 0 and its children use list 1. With the
    // order reversed at one level only, a child could overwrite the list its parent is still
    // walking.
    std::vector<PropertyDescriptor*>* const list = onlyStatics ? nullptr : &DescriptorsAt(_depth);
    const DepthGuard depth{++_depth};
    if (list != nullptr)
        object->GetPropertyDescriptors(*list);
    const std::size_t count = onlyStatics ? names.statics.size() : list->size();
    // A static descriptor of the type, in its place, is described already.
    Written other;
    // For a descriptor that is not static, the answer refers to the single Written named other,
    // which the next call overwrites. Finish with one before asking for the next.
    const auto writtenAt = [&](std::size_t i) -> const Written& {
        if (onlyStatics)
            return names.statics[i];
        PropertyDescriptor* pd = (*list)[i];
        // Compares position and pointer, so a gathered list that starts with the type's static
        // descriptors gets their prepared descriptions without a search.
        if (i < names.statics.size() && names.statics[i].pd == pd)
            return names.statics[i];
        Describe(pd, other);
        return other;
    };

    bool hasChildren = false;
    int32_t subStringNumber = 0;
    if (onlyStatics && !names.writesSubStrings) {
        hasChildren = WriteStaticAttributes(object, names);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const Written& written = writtenAt(i);
            if (!written.serializable)
                continue;
            // A descriptor described on the spot has direct None, so WriteDirectValueAttribute
            // returns false and the default check below applies. When it returns true, the
            // property is finished, even if nothing was written because the value is the default.
            if (written.valuePD != nullptr) {
                if (names.writesSubStrings)
                    WriteSubStringAttribute(object, written, subStringNumber);
                else if (WriteDirectValueAttribute(object, written, written))
                    continue;
                else if (!written.hasDefault || written.valuePD->DiffersFromDefault(object))
                    WriteValueAttribute(object, written);
            } else {
                hasChildren |= HasChildContent(object, written);
            }
        }
    }

    // Without child content CloseStartTag is not called, and EndElement meets a start tag that is
    // still open.
    if (hasChildren) {
        CloseStartTag();
        for (std::size_t i = 0; i < count; ++i) {
            const Written& written = writtenAt(i);
            if (written.serializable && written.valuePD == nullptr)
                WriteChildElements(object, written);
        }
    }
    EndElement(typeName);
    OnEndObject(object);
}

// Writes a sub-string under a running number instead of its descriptor's name. The number moves on
// only when an attribute is written: if the second of three strings has its default value, the
// first becomes SubString0 and the third SubString1.
void XmlObjectWriter::WriteSubStringAttribute(Object* object, const Written& written, int32_t& subStringNumber)
{
    ValuePropertyDescriptor* valuePD = written.valuePD;
    // The count keeps its own name and uses up no number.
    if (written.name == u"SubStringCount") {
        if (!written.hasDefault || valuePD->DiffersFromDefault(object))
            WriteValueAttribute(object, written);
        return;
    }
    const StringBuffer name = StringBuffer::MakeFormatted(u"SubString%d", subStringNumber);
    RetargetBinding(object, written.pd, name);
    if (written.hasDefault && !valuePD->DiffersFromDefault(object))
        return;
    GetValueText(object, valuePD, ValueText());
    WriteAttribute(name.View(), _valueText.View());
    ++subStringNumber;
}

void XmlObjectWriter::WriteValueAttribute(Object* object, const Written& written)
{
    // With keepsText the descriptor is asked directly and GetValueText is not called. A derived
    // class that alters texts there must answer false from KeepsValueText.
    if (written.keepsText)
        written.valuePD->GetValueAsText(object, ValueText());
    else
        GetValueText(object, written.valuePD, ValueText());
    if (!written.attributePrefix.empty())
        WriteCheckedAttribute(written.attributePrefix, written.attributePrefixLength, written.name, _valueText.View());
    else if (written.nameValid)
        WriteCheckedAttribute(written.name, _valueText.View());
    else
        WriteAttribute(written.name, _valueText.View());
}

void XmlObjectWriter::WriteKeptAttribute(Object* object, MissingValuePropertyDescriptor* pd)
{
    // As any descriptor without a default value: its text whatever it is,
    // under its name as it came.
    if (!pd->IsSerializable())
        return;
    // Its own text where nothing can change it, without a copy.
    if (typeid(*pd) == typeid(MissingValuePropertyDescriptor) && KeepsValueText(pd)) {
        // The text goes out as a view of the descriptor's own buffer. LeaveValueText keeps that
        // view without copying, so it must be taken over before the object goes, which the guard
        // in WriteObject sees to.
        WriteAttribute(ViewOf(pd->GetName()), pd->GetText().View());
        LeaveValueText(pd->GetText().View());
        return;
    }
    GetValueText(object, pd, ValueText());
    WriteAttribute(ViewOf(pd->GetName()), _valueText.View());
}

namespace {

template <class T>
using GetterOf = typename T::ValueType (*)(Object&);

// Whether GetValue calls the getter without more ado.
bool IsPlainAccessor(AccessorKind kind)
{
    // Any other kind of accessor answers false, and DescribeDirect then gives up the direct way
    // for that property.
    switch (kind) {
    case AccessorKind::MemberFunctions:
    case AccessorKind::FreeFunctions:
    case AccessorKind::Field:
        return true;
    }
    return false;
}

// Fills written's getter and default bits for its plain static descriptor
// of traits T; false when its getter is not a plain one.
template <class T, class Written>
bool FillDirect(Written& written)
{
    using Value = typename T::ValueType;
    // Defaults travel as raw bits in a 64-bit field, which works only for types that memcpy may
    // copy and that fit into 8 bytes. Font is not passed through here; its default is kept as a
    // pointer.
    static_assert(std::is_trivially_copyable_v<Value> && sizeof(Value) <= sizeof(uint64_t));
    const StaticValuePropertyDescriptorBase<T>& typed = StaticOf<T>(written.pd);
    if (!IsPlainAccessor(typed.GetAccessorKind()))
        return false;
    written.getter = reinterpret_cast<void (*)()>(typed.GetGetter());
    if (written.hasDefault) {
        const Value value = typed.GetDefaultValue();
        std::memcpy(&written.defaultBits, &value, sizeof value);
    }
    return true;
}

} // namespace

// Completes the kind chosen by DirectKindOf with the getter and the default value. None has
// nothing to fill in, and for Enum DescribeEnum has done it already.
void XmlObjectWriter::DescribeDirect(Written& written)
{
    bool plain = true;
    switch (written.direct) {
    case DirectValue::None:
    case DirectValue::Enum:
        break;
    case DirectValue::Coord:
        plain = FillDirect<CoordPDTraits>(written);
        break;
    case DirectValue::Float:
        plain = FillDirect<FloatPDTraits>(written);
        break;
    case DirectValue::Double:
        plain = FillDirect<DoublePDTraits>(written);
        break;
    case DirectValue::Int32:
        plain = FillDirect<Int32PDTraits>(written);
        break;
    case DirectValue::UInt32:
        plain = FillDirect<UInt32PDTraits>(written);
        break;
    case DirectValue::Bool:
        plain = FillDirect<BoolPDTraits>(written);
        break;
    case DirectValue::Color:
        plain = FillDirect<ColorPDTraits>(written);
        break;
    case DirectValue::Vector:
        plain = FillDirect<VectorPDTraits>(written);
        break;
    case DirectValue::Font: {
        const StaticValuePropertyDescriptorBase<FontPDTraits>& typed = StaticOf<FontPDTraits>(written.pd);
        plain = IsPlainAccessor(typed.GetAccessorKind());
        written.getter = reinterpret_cast<void (*)()>(typed.GetGetter());
        // Points at the default inside the descriptor, so the descriptor must live as long as the
        // table.
        written.defaultFont = written.hasDefault ? &typed.GetDefaultValue() : nullptr;
        break;
    }
    }
    // Anything else goes the descriptor's own way, which reports it.
    if (!plain) {
        written.direct = DirectValue::None;
        written.getter = nullptr;
    }
}

void XmlObjectWriter::DescribeEntries(Written& written)
{
    ValueCollectionPropertyDescriptor* const values = written.valuesPD;
    // Only a list that gives its entries' texts as the traits do.
    using Points = TypedValueCollectionPropertyDescriptorBase<VectorPDTraits>;
    // The name check comes first because the views below are built from pointers that may be null
    // otherwise. The exact types are compared for the same reason as in IsPlainStatic.
    if (!written.entryNamesValid
        || (typeid(*values) != typeid(Points)
            && typeid(*values) != typeid(TypedValueCollectionPropertyDescriptor<VectorPDTraits>))
        || !KeepsEntryText(values))
        return;
    const std::u16string_view entryName(values->GetEntryXmlElementName());
    const std::u16string_view attributeName(values->GetEntryXmlAttributeName());
    if (!IsAscii(entryName) || !IsAscii(attributeName))
        return;
    // An attribute called "Value" gives seven units here; with the leading blank entryPrefixLength
    // is 8, the count of bytes before the point's text.
    const std::u16string prefix = std::u16string(attributeName) + u"=\"";
    written.entryStartTag = PaddedAscii('<', entryName);
    written.entryStartTagLength = entryName.size() + 1;
    written.entryPrefix = PaddedAscii(' ', prefix);
    written.entryPrefixLength = prefix.size() + 1;
    // Set last: a pointer that is not null tells WriteChildElements that the padded strings above
    // are ready.
    written.entryPoints = static_cast<const Points*>(values);
}

// Gathers the few fields the attribute loop tests for every property, so that a property at its
// default can be passed over without reading its larger Written.
XmlObjectWriter::Check XmlObjectWriter::CheckOf(const Written& written)
{
    return {&written, written.getter, written.defaultBits, written.direct, written.hasDefault};
}

// Calls the getter once and hands the value back for formatting. A property without a default is
// written whatever its value; otherwise T::Equals decides, not a comparison of bits.
template <class T, class Source>
[[gnu::always_inline]] inline bool XmlObjectWriter::IsCheckedValueWritten(Object* object, const Source& source,
                                                                          typename T::ValueType& value)
{
    using Value = typename T::ValueType;
    value = reinterpret_cast<GetterOf<T>>(source.getter)(*object);
    if (!source.hasDefault)
        return true;
    Value defaultValue;
    std::memcpy(static_cast<void*>(&defaultValue), &source.defaultBits, sizeof defaultValue);
    return !T::Equals(value, defaultValue);
}

template <class T, auto Format, class Source>
[[gnu::always_inline]] inline void XmlObjectWriter::WriteCheckedValue(Object* object, const Source& source,
                                                                      const Written& written)
{
    typename T::ValueType value;
    if (IsCheckedValueWritten<T>(object, source, value))
        WriteAsciiValue<Format>(object, written, value);
}

// Source is a Check in the loop over static attributes and the Written itself in the gathered
// list. True means the property has been dealt with, including the case where its default was left
// out; false means the caller must write it through its text.
template <class Source>
[[gnu::always_inline]] inline bool XmlObjectWriter::WriteDirectValueAttribute(Object* object, const Source& source,
                                                                              const Written& written)
{
    switch (source.direct) {
    case DirectValue::None:
        return false;
    case DirectValue::Coord:
        WriteCheckedValue<CoordPDTraits, &FormatCoordText>(object, source, written);
        break;
    case DirectValue::Bool:
        WriteCheckedValue<BoolPDTraits, &FormatBoolText>(object, source, written);
        break;
    case DirectValue::Color: {
        Color value;
        if (IsCheckedValueWritten<ColorPDTraits>(object, source, value))
            WriteColorValue(written, value);
        break;
    }
    case DirectValue::Float:
        WriteCheckedValue<FloatPDTraits, &FormatFloatText>(object, source, written);
        break;
    case DirectValue::Double:
        WriteCheckedValue<DoublePDTraits, &FormatDoubleText>(object, source, written);
        break;
    case DirectValue::Int32:
        WriteCheckedValue<Int32PDTraits, &FormatInt32Text>(object, source, written);
        break;
    case DirectValue::UInt32:
        WriteCheckedValue<UInt32PDTraits, &FormatUInt32Text>(object, source, written);
        break;
    case DirectValue::Vector:
        WriteCheckedValue<VectorPDTraits, &FormatVectorText>(object, source, written);
        break;
    case DirectValue::Font: {
        const Font value = reinterpret_cast<Font (*)(Object&)>(source.getter)(*object);
        if (!source.hasDefault || !FontPDTraits::Equals(value, *written.defaultFont))
            WriteFontValue(written, value);
        break;
    }
    case DirectValue::Enum: {
        // An enumeration is compared as a number, so its name is looked up only when the value
        // will be written.
        const int64_t number = reinterpret_cast<int64_t (*)(Object&)>(source.getter)(*object);
        int64_t defaultNumber;
        std::memcpy(&defaultNumber, &source.defaultBits, sizeof defaultNumber);
        if (!source.hasDefault || number != defaultNumber)
            WriteEnumValue(object, written, number);
        break;
    }
    }
    return true;
}

// Writes the attributes and reports whether any child property has content. The start tag must
// still be open, and it is left open for the caller.
bool XmlObjectWriter::WriteStaticAttributes(Object* object, const TypeNames& names)
{
    for (const Check& check : names.checks) {
        if (WriteDirectValueAttribute(object, check, *check.written))
            continue;
        if (!check.hasDefault || check.written->valuePD->DiffersFromDefault(object))
            WriteValueAttribute(object, *check.written);
    }
    bool hasChildren = false;
    for (const Written* written : names.children)
        hasChildren |= HasChildContent(object, *written);
    return hasChildren;
}

// Applies the same tests for emptiness as WriteChildElements, and the two must agree: if no
// property reports content, the children are not visited at all.
bool XmlObjectWriter::HasChildContent(Object* object, const Written& written)
{
    if (written.objectPD != nullptr)
        return written.objectPD->GetChild(object) != nullptr;
    if (written.itemsPD != nullptr)
        return written.itemsPD->GetCount(object) != 0;
    if (written.valuesPD != nullptr)
        return written.valuesPD->GetCount(object) != 0;
    // Reached by a descriptor that is none of the four kinds. It counts as having no content.
    DRAWING_ASSERT_TEXT("Not implemented.");
    return false;
}

// Returns None for a derived descriptor or other traits. NamesOf then tries the enumeration way,
// and failing that the value is written through its text.
XmlObjectWriter::DirectValue XmlObjectWriter::DirectKindOf(const PropertyDescriptor& pd)
{
    if (IsPlainStatic<CoordPDTraits>(pd))
        return DirectValue::Coord;
    if (IsPlainStatic<BoolPDTraits>(pd))
        return DirectValue::Bool;
    if (IsPlainStatic<ColorPDTraits>(pd))
        return DirectValue::Color;
    if (IsPlainStatic<FloatPDTraits>(pd))
        return DirectValue::Float;
    if (IsPlainStatic<DoublePDTraits>(pd))
        return DirectValue::Double;
    if (IsPlainStatic<Int32PDTraits>(pd))
        return DirectValue::Int32;
    if (IsPlainStatic<UInt32PDTraits>(pd))
        return DirectValue::UInt32;
    if (IsPlainStatic<VectorPDTraits>(pd))
        return DirectValue::Vector;
    if (IsPlainStatic<FontPDTraits>(pd))
        return DirectValue::Font;
    return DirectValue::None;
}

// Formats the value straight into the output buffer behind its prefix. If no room is given, or the
// formatter returns null, EndAsciiValue has not been called, and WriteValueAttribute writes the
// whole attribute anew, prefix included.
template <auto Format, class Value>
[[gnu::noinline]] void XmlObjectWriter::WriteAsciiValue(Object* object, const Written& written, Value value)
{
    static_assert(kNumberTextRoom >= 5); // "False"
    constexpr bool kPoint = std::is_same_v<Value, Vector>;
    uint8_t* const out = BeginAsciiValue(written.attributePrefix, written.attributePrefixLength,
                                         kPoint ? kVectorTextRoom : kNumberTextRoom);
    // A point may need the general formatter.
    char* const end = out != nullptr ? Format(value, reinterpret_cast<char*>(out)) : nullptr;
    if (end == nullptr) {
        WriteValueAttribute(object, written);
        return;
    }
    // A point's text went through the text buffer before.
    if constexpr (kPoint)
        LeaveValueText(std::string_view(reinterpret_cast<const char*>(out),
                                        static_cast<std::size_t>(end - reinterpret_cast<char*>(out))));
    // Comes after the point's text has been copied, because out refers to the writer's own memory.
    EndAsciiValue(reinterpret_cast<uint8_t*>(end));
}

// Prepares prefix and name as one piece of bytes for each small value, so that WriteEnumValue has
// a single copy to make. With the prefix ' Mode="' of 7 bytes and the name "Solid" the length is
// 12, padded to 16 unless kMinPaddedBytes is more.
void XmlObjectWriter::MakeEnumTexts(Written& written)
{
    // Enumerations of a few values from 0 mostly; others take the table.
    constexpr int32_t kMaxValue = 63;
    // Cuts off the padding, since the name has to follow the quote directly.
    const std::string_view prefix = written.attributePrefix.substr(0, written.attributePrefixLength);
    for (int32_t value = 0; value <= kMaxValue; ++value) {
        const EnumNameValuePair* entry = FindEnumValue(written.enumNames, value);
        if (entry == nullptr)
            continue;
        const std::u16string_view name(entry->name);
        // Rounding up adds at most 7 bytes, so this limit keeps the rounded size within 16 bits. A
        // name left out here is written from the table instead.
        if (!IsPlainAsciiValue(name) || prefix.size() + name.size() > UINT16_MAX - 8)
            continue;
        // Values without a text get entries of length 0, which WriteEnumValue takes as missing.
        // With values 0 and 3 there are four entries, and 1 and 2 are empty.
        written.enumTextAt.resize(std::max(written.enumTextAt.size(), static_cast<std::size_t>(value) + 1));
        Written::EnumText& at = written.enumTextAt[static_cast<std::size_t>(value)];
        // An offset and not a pointer, because enumTexts may move when the next text is added.
        at.offset = static_cast<uint32_t>(written.enumTexts.size());
        at.length = static_cast<uint16_t>(prefix.size() + name.size());
        at.paddedSize = static_cast<uint16_t>(PaddedSize(at.length));
        written.enumTexts.resize(at.offset + at.paddedSize, ' ');
        CopyAsciiUnits(name, std::copy(prefix.begin(), prefix.end(), written.enumTexts.data() + at.offset));
    }
}

void XmlObjectWriter::WriteEnumValue(Object* object, const Written& written, int64_t number)
{
    const auto value = static_cast<int32_t>(number);
    if (value >= 0 && static_cast<std::size_t>(value) < written.enumTextAt.size()) {
        const Written::EnumText& text = written.enumTextAt[static_cast<std::size_t>(value)];
        if (text.length != 0) {
            const std::string_view padded(written.enumTexts.data() + text.offset, text.paddedSize);
            // The whole attribute up to its closing quote is passed as the prefix, so no further
            // room is asked for and the value ends where it begins. On null the name is looked up
            // below.
            if (uint8_t* const out = BeginAsciiValue(padded, text.length, 0)) {
                EndAsciiValue(out);
                return;
            }
        }
    }
    // The traits format the number as int32_t; a number without a name
    // goes their way, which reports it.
    const EnumNameValuePair* entry = FindEnumValue(written.enumNames, static_cast<int32_t>(number));
    if (entry == nullptr) {
        WriteValueAttribute(object, written);
        return;
    }
    WriteCheckedAttribute(written.attributePrefix, written.attributePrefixLength, written.name,
                          std::u16string_view(entry->name));
}

// Predefined colors use the lower half of the slots and those made at run time the upper half, so
// the latter never push out the former. Within the upper half, numbers that differ by kHalf share
// a slot and replace each other.
std::size_t XmlObjectWriter::ColorSlotOf(uint16_t number)
{
    constexpr std::size_t kHalf = kColorSlots / 2;
    static_assert(Color::kPredefinedCount < kHalf);
    return number < Color::kFirstRuntimeNumber ? number % kHalf : kHalf + number % kHalf;
}

void XmlObjectWriter::WriteColorValue(const Written& written, Color value)
{
    const uint16_t number = value.GetNumber();
    ColorBytes& slot = _colorBytes[ColorSlotOf(number)];
    // A slot is a hit only when it holds this very number, as several numbers can map to it.
    // Number 0 is never taken as a hit and has its name fetched each time.
    if (slot.number != number || number == 0) {
        // The name the table holds, without a copy of it.
        const std::u16string_view name = Color::GetName(value).View();
        // The slot is not touched here, so its number and its bytes still belong together.
        if (!ValueBytes::Holds(name)) {
            WriteCheckedAttribute(written.attributePrefix, written.attributePrefixLength, written.name, name);
            return;
        }
        slot.number = number;
        slot.value.Assign(name);
    }
    if (WriteValueBytes(written, slot.value))
        return;
    WriteCheckedAttribute(written.attributePrefix, written.attributePrefixLength, written.name,
                          Color::GetName(value).View());
}

void XmlObjectWriter::WriteFontValue(const Written& written, const Font& value)
{
    for (const FontBytes& slot : _fontBytes) {
        // Length 0 marks a slot not yet filled; ValueBytes::Holds refuses empty text, so a filled
        // slot never looks like that.
        if (slot.value.length == 0 || slot.font != value)
            continue;
        if (!WriteValueBytes(written, slot.value))
            break;
        // Leaves the same text that ToText would have put into _valueText on the slow way.
        LeaveValueText(std::string_view(slot.value.bytes.data(), slot.value.length));
        return;
    }
    // As the descriptor's text: a font that cannot be written is reported
    // and leaves the text as it was.
    const bool made = value.ToText(ValueText());
    WriteCheckedAttribute(written.attributePrefix, written.attributePrefixLength, written.name, _valueText.View());
    const std::u16string_view text = _valueText.View();
    // Text from a font that could not be written is not remembered, so the next use goes through
    // ToText again and is reported again.
    if (!made || !ValueBytes::Holds(text))
        return;
    // Slots are filled in turn and the oldest entry is replaced first, however often it was used.
    FontBytes& slot = _fontBytes[_nextFontSlot];
    _nextFontSlot = (_nextFontSlot + 1) % kFontSlots;
    slot.font = value;
    slot.value.Assign(text);
}

bool XmlObjectWriter::ValueBytes::Holds(std::u16string_view text)
{
    // The limit leaves room for rounding up to whole words: 65527 units, the longest accepted,
    // become 65528 bytes.
    return !text.empty() && text.size() <= UINT16_MAX - 8 && IsPlainAsciiValue(text);
}

void XmlObjectWriter::ValueBytes::Assign(std::u16string_view text)
{
    length = static_cast<uint16_t>(text.size());
    // The padding lets WriteValueBytes copy eight bytes at a time: 5 units take 8 bytes, 9 take
    // 16. The true count stays in length.
    bytes.assign((text.size() + 7) / 8 * 8, ' ');
    CopyAsciiUnits(text, bytes.data());
}

bool XmlObjectWriter::WriteValueBytes(const Written& written, const ValueBytes& value)
{
    // Room is asked for the padded size, since the loop below also writes the blanks behind the
    // text.
    uint8_t* const out = BeginAsciiValue(written.attributePrefix, written.attributePrefixLength, value.bytes.size());
    if (out == nullptr)
        return false;
    // Whole words; the closing quote overwrites the padding.
    for (std::size_t i = 0; i < value.bytes.size(); i += 8)
        std::memcpy(out + i, value.bytes.data() + i, 8);
    EndAsciiValue(out + value.length);
    return true;
}

// Returns _valueText after bringing in any text left for it, so code that needs the buffer goes
// through here. The state is reset before copying, which makes a second call return the buffer as
// it is.
StringBuffer& XmlObjectWriter::ValueText()
{
    switch (std::exchange(_leftText, LeftText::None)) {
    case LeftText::None:
        break;
    case LeftText::Bytes: {
        std::array<char16_t, kLeftBytes> units;
        std::copy_n(_leftBytes.begin(), _leftLength, units.begin());
        _valueText.AssignChars(units.data(), static_cast<uint32_t>(_leftLength));
        break;
    }
    case LeftText::Units:
        // Reads through the view kept by LeaveValueText, so the owner of those units must still
        // exist.
        _valueText.AssignChars(_leftUnits.data(), static_cast<uint32_t>(_leftUnits.size()));
        break;
    }
    return _valueText;
}

// Notes text written directly to the output, to be widened only if ValueText() is called. The
// bytes are copied because they lie in the output buffer. Text longer than kLeftBytes goes into
// _valueText at once, and an earlier note is dropped.
void XmlObjectWriter::LeaveValueText(std::string_view bytes)
{
    if (bytes.size() > kLeftBytes) {
        _leftText = LeftText::None;
        std::u16string units(bytes.begin(), bytes.end());
        _valueText.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
        return;
    }
    std::copy(bytes.begin(), bytes.end(), _leftBytes.begin());
    _leftLength = bytes.size();
    _leftText = LeftText::Bytes;
}

// Keeps a view and no copy; the units must last until the next ValueText() or the next text left.
void XmlObjectWriter::LeaveValueText(std::u16string_view units)
{
    _leftUnits = units;
    _leftText = LeftText::Units;
}

// Writes the element named after the property, with the child object, the collection's objects or
// one small element for each value inside it. Empty properties return before beginning an element,
// so no empty wrapper appears.
void XmlObjectWriter::WriteChildElements(Object* object, const Written& written)
{
    const std::u16string_view name = written.name;
    const auto beginElement = [this, &written] {
        if (written.nameValid)
            BeginCheckedElement(written.name);
        else
            BeginElement(written.name);
    };
    if (ObjectPropertyDescriptor* objectPD = written.objectPD) {
        Object* child = objectPD->GetChild(object);
        if (child == nullptr)
            return;
        // The two child hooks enclose the property's element. For one child the order is
        // OnBeginChildObject, OnBeginObject, OnEndObject, OnEndChildObject; objects in a
        // collection get the middle two only.
        OnBeginChildObject(object, objectPD, child);
        beginElement();
        CloseStartTag();
        WriteObjectElement(child);
        EndElement(name);
        OnEndChildObject(object, objectPD, child);
    } else if (ObjectCollectionPropertyDescriptor* itemsPD = written.itemsPD) {
        const uint32_t count = itemsPD->GetCount(object);
        if (count == 0)
            return;
        beginElement();
        CloseStartTag();
        for (uint32_t item = 0; item < count; ++item) {
            // With five items, item 0 asks for item 2 and item 2 for item 4, while the last two
            // ask for nothing, which keeps the index below count.
            if (item + kPrefetchDistance < count)
                Prefetch(itemsPD->GetItem(object, item + kPrefetchDistance));
            WriteObjectElement(itemsPD->GetItem(object, item));
        }
        EndElement(name);
    } else if (ValueCollectionPropertyDescriptor* valuesPD = written.valuesPD) {
        const uint32_t count = valuesPD->GetCount(object);
        if (count == 0)
            return;
        const std::u16string_view entryName(valuesPD->GetEntryXmlElementName());
        beginElement();
        CloseStartTag();
        const std::u16string_view attributeName(valuesPD->GetEntryXmlAttributeName());
        for (uint32_t entry = 0; entry < count; ++entry) {
            if (written.entryPoints != nullptr) {
                WritePointEntry(object, written, entry);
                continue;
            }
            if (written.entryNamesValid)
                BeginCheckedElement(entryName);
            else
                BeginElement(entryName);
            GetValueCollectionEntryText(object, valuesPD, entry, ValueText());
            if (written.entryNamesValid)
                WriteCheckedAttribute(attributeName, _valueText.View());
            else
                WriteAttribute(attributeName, _valueText.View());
            EndElement(entryName);
        }
        EndElement(name);
    }
}

// Needs entryPoints to be set, which also means that the entry's names are valid and the padded
// strings exist.
void XmlObjectWriter::WritePointEntry(Object* object, const Written& written, uint32_t entry)
{
    ValueCollectionPropertyDescriptor* const values = written.valuesPD;
    const std::u16string_view entryName(values->GetEntryXmlElementName());
    BeginCheckedElement(written.entryStartTag, written.entryStartTagLength, entryName);
    const Vector value = written.entryPoints->GetItem(object, entry);
    uint8_t* const out = BeginAsciiValue(written.entryPrefix, written.entryPrefixLength, kVectorTextRoom);
    char* const end = out != nullptr ? FormatVectorText(value, reinterpret_cast<char*>(out)) : nullptr;
    if (end != nullptr) {
        LeaveValueText(std::string_view(reinterpret_cast<const char*>(out),
                                        static_cast<std::size_t>(end - reinterpret_cast<char*>(out))));
        EndAsciiValue(reinterpret_cast<uint8_t*>(end));
    } else {
        // As in WriteAsciiValue, the direct attempt was not ended, so the attribute is written
        // here from its name on.
        GetValueCollectionEntryText(object, values, entry, ValueText());
        WriteCheckedAttribute(std::u16string_view(values->GetEntryXmlAttributeName()), _valueText.View());
    }
    EndElement(entryName);
}

// The hooks do nothing in this class. OnBeginObject runs before the element is begun and
// OnEndObject after it has ended; when the writing in between throws, OnEndObject is not called.
void XmlObjectWriter::OnBeginObject(Object*) {}

void XmlObjectWriter::OnEndObject(Object*) {}

void XmlObjectWriter::OnBeginChildObject(Object*, ObjectPropertyDescriptor*, Object*) {}

void XmlObjectWriter::OnEndChildObject(Object*, ObjectPropertyDescriptor*, Object*) {}

// Supplies the text of one entry. Entries written by WritePointEntry come here only when their
// direct formatting fails.
void XmlObjectWriter::GetValueCollectionEntryText(Object* object, ValueCollectionPropertyDescriptor* pd, uint32_t index,
                                                  StringBuffer& text)
{
    pd->GetItemAsText(object, index, text);
}

// Used for value properties whose keepsText is false, which includes descriptors gathered for a
// single object, and for sub-strings and some kept attributes.
void XmlObjectWriter::GetValueText(Object* object, ValuePropertyDescriptor* pd, StringBuffer& text)
{
    pd->GetValueAsText(object, text);
}

// NamesOf asks this once for each static value property and keeps the answer in the table, so it
// must not depend on the object being written. True promises that GetValueText adds nothing to the
// descriptor's own text.
bool XmlObjectWriter::KeepsValueText(ValuePropertyDescriptor*) { return true; }

// The same promise for GetValueCollectionEntryText. It is asked while a type is described, and
// only for lists of points with usable names.
bool XmlObjectWriter::KeepsEntryText(ValueCollectionPropertyDescriptor*) { return true; }

} // namespace Drawing
