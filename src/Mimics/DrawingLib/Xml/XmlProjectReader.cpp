/*
 * Fills a caller-supplied root object from a page's XML, building on XmlObjectReader and adding
 * what page files need beyond it. ReadProject starts the run; the other methods refine single
 * steps: finding a type or property, parsing a value, inserting a child, taking over a shared
 * object. Values go by exact descriptor class first, then by a data kind kept per class, and what
 * needs no special care falls back to XmlObjectReader. Paths are resolved against the folder of
 * the page, and older names for types, properties and lighting are mapped to the current ones.
 * Parsed colours, fonts and the page folder are kept in the reader, so repeated texts are parsed
 * once.
 */
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Host/BackgroundElements.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/PathUtilities.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <utility>

namespace Drawing {

namespace {

// Stops at the first differing unit: most names differ at once. Both are
// terminated, so neither length is measured first.
bool IsDataType(const char16_t* typeName, const char16_t* expected)
{
    // Only typeName may be null, which matches nothing; expected is read unchecked and must be a
    // terminated string.
    if (typeName == nullptr)
        return false;
    // Equal units that are both zero mean both strings ended together. A prefix does not match:
    // "Path" against "PathList" stops at zero against 'L' and gives false.
    for (; *typeName == *expected; ++typeName, ++expected) {
        if (*typeName == 0)
            return true;
    }
    return false;
}

// The types on which the older attribute "FillStyle" means "FillPattern".
bool TakesLegacyFillStyle(const TypeDescriptor* type)
{
    // Built on the first call and kept. The views point at literals, so they stay valid as long as
    // the set does.
    static const std::unordered_set<std::u16string_view> types = {
        u"Bezier", u"Button", u"Ellipse", u"Map", u"Panel", u"Polyline", u"Rectangle",
    };
    return type != nullptr && type->GetClassName() != nullptr && types.count(type->GetClassName()) != 0;
}

// Older files wrote a lighting effect as a fill pattern name.
bool FindLegacyLightingName(std::u16string_view text, LightingStyle& style)
{
    // style is written only on a match, so the caller's initial value survives a false return. The
    // comparison is exact, including case.
    static const std::pair<std::u16string_view, LightingStyle> names[] = {
        {u"HorizontalLighting", LightingStyle::Horizontal},
        {u"VerticalLighting", LightingStyle::Vertical},
        {u"RadialLighting", LightingStyle::Radial},
    };
    for (const auto& [name, value] : names) {
        if (text == name) {
            style = value;
            return true;
        }
    }
    return false;
}

// The older element name of the select-first binding of channel numbers; a
// constant view, so that its length is not measured per element.
constexpr std::u16string_view kOldSelectFirstName = u"SelectFirstUInt32Binding";

// The shortest older binding element name.
constexpr std::size_t kShortestLegacyBindingName = 16;

// Older element names of the frame binding.
bool IsLegacyFrameBindingName(std::u16string_view name)
{
    // The current name "FrameBinding" is left out on purpose of the check: with 12 units it is
    // below the shortest length, so it takes the normal lookup.
    static constexpr std::u16string_view names[] = {u"CoordFrameBinding", u"FloatFrameBinding", u"UInt32FrameBinding",
                                                    u"StringFrameBinding", u"BoolFrameBinding"};
    // Guards the quick rejection below. A name added here that is shorter than 16 units or ends in
    // another letter would never be matched, so the build stops instead. "BoolFrameBinding" has
    // exactly 16.
    static_assert(std::ranges::all_of(names, [](std::u16string_view legacy) {
        return legacy.size() >= kShortestLegacyBindingName && legacy.back() == u'g';
    }));
    // Every element is asked: most names are too short or end otherwise.
    if (name.size() < kShortestLegacyBindingName || name.back() != u'g')
        return false;
    for (std::u16string_view legacy : names) {
        if (name == legacy)
            return true;
    }
    return false;
}

// Nearly every colour property has a static descriptor: its exact type tells
// it before the general cast, which compares type names.
TypedValuePropertyDescriptorBase<ColorPDTraits>* AsColorPD(ValuePropertyDescriptor* pd)
{
    // pd must not be null, as typeid needs a live object. The cast below it yields null for a
    // descriptor that does not take a Color, which the caller has to handle.
    if (typeid(*pd) == typeid(StaticValuePropertyDescriptor<ColorPDTraits>))
        return static_cast<StaticValuePropertyDescriptor<ColorPDTraits>*>(pd);
    return dynamic_cast<TypedValuePropertyDescriptorBase<ColorPDTraits>*>(pd);
}

// The caller casts a match to StaticValuePropertyDescriptor<PathPDTraits> and stores without a
// virtual call. A class may be added here only if it derives from that one and changes nothing in
// parsing or storing.
bool IsStaticPathPD(ValuePropertyDescriptor* pd)
{
    const std::type_info& pdClass = typeid(*pd);
    return pdClass == typeid(PathPropertyDescriptor) || pdClass == typeid(StaticValuePropertyDescriptor<PathPDTraits>);
}

// A colour text's slot among the recent ones, from its length and three
// units: the names and "#AARRGGBB" values of a page seldom share one.
std::size_t RecentColorSlot(TextRange text)
{
    // The result is not yet limited to the table; the caller masks it. For "Red" it is 3 + 101 * 7
    // + 100 * 3 + 100 * 13 = 2310. An empty text is answered first, since length - 1 would wrap.
    const std::size_t length = text.Length();
    if (length == 0)
        return 0;
    return length + text.begin[length / 2] * 7u + text.begin[length - 1] * 3u + text.begin[length * 3 / 4] * 13u;
}

// A colour text's hash, over every unit.
std::size_t TextHash(std::u16string_view text)
{
    // FNV-1a, taken per 16-bit unit instead of per byte.
    uint64_t hash = 0xCBF29CE484222325u;
    for (const char16_t unit : text)
        hash = (hash ^ unit) * 0x100000001B3u;
    // The table mask uses the low bits only, so higher bits are folded into them.
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

const TypeDescriptor* FindTypeNamed(std::u16string_view name)
{
    return TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
}

} // namespace

XmlProjectReader::XmlProjectReader(const std::vector<uint8_t>& bytes, StringBuffer filePath, Object* root)
    : XmlProjectReader(bytes.data(), bytes.size(), std::move(filePath), root)
{}

// The base class is initialised before the members, so it sees filePath while it still holds its
// text; only afterwards is it moved into _filePath.
XmlProjectReader::XmlProjectReader(const uint8_t* bytes, std::size_t count, StringBuffer filePath, Object* root)
    : XmlObjectReader(bytes, count, filePath)
    , _filePath(std::move(filePath))
    , _root(root)
{}

// The declaration has to be consumed before the root element. The result is the root given to the
// constructor, filled in place, not a new object.
Object* XmlProjectReader::ReadProject(const StringBuffer& filePath)
{
    // The kept folder belongs to the old path, so it is dropped whenever the path changes;
    // otherwise relative values would resolve against the previous page's folder.
    if (!(filePath == _filePath)) {
        _filePath = filePath;
        _pageFolderKnown = false;
    }
    ReadXmlDeclaration(nullptr);
    ReadObject(_root);
    return _root;
}

// An absolute path comes back as a plain copy. A relative one is put under the folder of
// _filePath, which is worked out on first need and kept until _pageFolderKnown is cleared.
StringBuffer XmlProjectReader::ResolvePath(TextRange text)
{
    if (!PathIsRelative(text.View()))
        return StringBuffer(text.begin, text.end);
    if (!_pageFolderKnown) {
        _pageFolder = _filePath;
        // A page path without folder leaves the value relative as it is.
        PathRemoveFileSpec(_pageFolder);
        // The folder and the value are tested for dot segments separately: the folder once here,
        // the value on each call. Only when neither has one, and neither is empty, does joining
        // with the kept separator replace PathCombine.
        _pageFolderIsPlain = !_pageFolder.IsEmpty() && !PathHasDotSegment(_pageFolder.View());
        _pageFolderSeparator = PathJoinSeparator(_pageFolder.View());
        _pageFolderKnown = true;
    }
    // Nearly always a plain name under a plain folder: PathCombine would
    // only join them.
    if (!_pageFolderIsPlain || text.IsEmpty() || PathHasDotSegment(text.View()))
        return PathCombine(_pageFolder.View(), text.View());
    return PathJoin(_pageFolder.View(), _pageFolderSeparator, text.View());
}

// The kind is kept per descriptor class, not per descriptor, so all descriptors of one class must
// report the same data type name. pdClass must be the typeid of *pd.
inline XmlProjectReader::DataKind XmlProjectReader::KindOf(ValuePropertyDescriptor* pd, const std::type_info& pdClass)
{
    // Fibonacci hashing: the addresses differ in middle bits alike.
    static_assert(kDataTypeSets == 64);
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&pdClass));
    // Shifting the 64-bit product right by 58 leaves its top 6 bits, a set number from 0 to 63.
    // Doubling it gives the first of that set's two places, so 5 leads to places 10 and 11.
    KnownDataType* const set = &_dataTypes[(bits * 0x9E3779B97F4A7C15u >> 58) * 2];
    if (set[0].pdClass == &pdClass)
        return set[0].kind;
    if (set[1].pdClass == &pdClass)
        return set[1].kind;
    return LearnKind(set, pd, pdClass);
}

XmlProjectReader::DataKind XmlProjectReader::LearnKind(KnownDataType* set, ValuePropertyDescriptor* pd,
                                                       const std::type_info& pdClass)
{
    // The older entry moves to the second place before the first is overwritten; in the other
    // order both places would hold the new class. What was in the second place is forgotten and is
    // learned again if met.
    set[1] = set[0];
    set[0] = {&pdClass, ClassifyDataType(pd->GetDataTypeName())};
    return set[0].kind;
}

// A null data type name matches none of these and ends as Other, which leaves the value to
// XmlObjectReader.
XmlProjectReader::DataKind XmlProjectReader::ClassifyDataType(const char16_t* dataType)
{
    if (IsDataType(dataType, PathPDTraits::GetDataTypeName()))
        return DataKind::Path;
    if (IsDataType(dataType, ColorPDTraits::GetDataTypeName()))
        return DataKind::Color;
    if (IsDataType(dataType, FillPatternPDTraits::GetDataTypeName()))
        return DataKind::FillPattern;
    if (IsDataType(dataType, FontPDTraits::GetDataTypeName()))
        return DataKind::Font;
    return DataKind::Other;
}

// A linear search, fit for a list bounded by kKnownFonts. The pointer leads into _knownFonts, so
// it must be used before an entry is added or replaced there.
const Font* XmlProjectReader::KnownFont(TextRange text) const
{
    const std::size_t length = text.Length();
    for (const KnownFontText& known : _knownFonts) {
        if (known.text.size() == length && SameUnits(known.text.data(), text.begin, length))
            return &known.font;
    }
    return nullptr;
}

// Two levels: a small table of two places per slot, then the full hash table behind
// RememberedColor. The mask works as a remainder only while kRecentColorSets is a power of two.
Color XmlProjectReader::ColorFromPageFileText(TextRange text)
{
    const std::size_t length = text.Length();
    RecentColor* const recent = &_recentColors[(RecentColorSlot(text) & (kRecentColorSets - 1)) * 2];
    // Unused places are told by their length of zero, so an empty text must not be compared here;
    // it would match one of them.
    if (length != 0) {
        for (std::size_t way = 0; way < 2; ++way) {
            if (recent[way].length == length && SameUnits(recent[way].text, text.begin, length))
                return recent[way].color;
        }
    }
    return RememberedColor(recent, text);
}

Color XmlProjectReader::RememberedColor(RecentColor* recent, TextRange text)
{
    const Color color = KnownColorFromPageFileText(text);
    const std::size_t length = text.Length();
    // Longer texts do not fit the fixed buffer, and an empty one would look like an unused place.
    // Both are still answered from the larger table.
    if (length != 0 && length <= kRecentColorUnits) {
        recent[1] = recent[0];
        recent[0].length = static_cast<uint16_t>(length);
        recent[0].color = color;
        std::copy(text.begin, text.end, recent[0].text);
    }
    return color;
}

// An open-addressing table with linear probing, its size zero or a power of two. Entries are not
// removed, so a probe may stop at the first unknown place.
Color XmlProjectReader::KnownColorFromPageFileText(TextRange text)
{
    const std::size_t length = text.Length();
    const std::size_t hash = TextHash(text.View());
    // With an empty table this wraps to all ones. That does no harm: the loop tests for emptiness
    // before it indexes, and the growth below sets mask and slot anew.
    std::size_t mask = _knownColors.size() - 1;
    std::size_t slot = hash & mask;
    for (; !_knownColors.empty() && _knownColors[slot].isKnown; slot = (slot + 1) & mask) {
        const KnownColor& known = _knownColors[slot];
        if (known.text.size() == length && SameUnits(known.text.data(), text.begin, length))
            return known.color;
    }
    const Color color = Color::FromPageFileText(text.View());
    // The table is kept at most half full, so each probe meets a free place and ends. With 32
    // places the 16th entry still fits, as 16 * 2 is not above 32; the 17th doubles the table to
    // 64.
    if ((_knownColorCount + 1) * 2 > _knownColors.size()) {
        std::vector<KnownColor> old(std::max<std::size_t>(32, _knownColors.size() * 2));
        old.swap(_knownColors);
        mask = _knownColors.size() - 1;
        for (KnownColor& entry : old) {
            if (!entry.isKnown)
                continue;
            // A place depends on the mask, so entries cannot keep their old index: each is hashed
            // and probed again in the larger table.
            std::size_t entrySlot = TextHash(entry.text) & mask;
            while (_knownColors[entrySlot].isKnown)
                entrySlot = (entrySlot + 1) & mask;
            _knownColors[entrySlot] = std::move(entry);
        }
        // The free place found before growth belonged to the old table, so the new text's place is
        // searched again with the new mask.
        slot = hash & mask;
        while (_knownColors[slot].isKnown)
            slot = (slot + 1) & mask;
    }
    KnownColor& known = _knownColors[slot];
    known.isKnown = true;
    known.text.assign(text.begin, text.end);
    known.color = color;
    ++_knownColorCount;
    return color;
}

bool XmlProjectReader::SetValueFromText(Object* object, ValuePropertyDescriptor* pd, TextRange text)
{
    // The fast paths: nearly every coordinate and colour has a static
    // descriptor, whose class has no further override.
    const std::type_info* const pdClass = &typeid(*pd);
    // Classes are compared by the address of their type_info, which is cheap. Should equal types
    // have different addresses, the value merely takes the slower path below.
    if (pdClass == &typeid(StaticValuePropertyDescriptor<CoordPDTraits>)) {
        float value = CoordPDTraits::Zero();
        // A text that does not parse returns false before anything is stored, so the object keeps
        // its value.
        if (!CoordPDTraits::Parse(text.begin, text.end, value))
            return false;
        // Naming the base class in the call avoids virtual dispatch. That is right only because
        // the class was matched exactly; a derived descriptor could store differently.
        static_cast<StaticValuePropertyDescriptor<CoordPDTraits>*>(pd)
            ->StaticValuePropertyDescriptorBase<CoordPDTraits>::SetValue(object, value);
        return true;
    }
    if (pdClass == &typeid(StaticValuePropertyDescriptor<ColorPDTraits>)) {
        static_cast<StaticValuePropertyDescriptor<ColorPDTraits>*>(pd)
            ->StaticValuePropertyDescriptorBase<ColorPDTraits>::SetValue(object, ColorFromPageFileText(text));
        return true;
    }
    return SetValueFromTextByKind(object, pd, *pdClass, text);
}

bool XmlProjectReader::SetValueFromTextByKind(Object* object, ValuePropertyDescriptor* pd,
                                              const std::type_info& pdClass, TextRange text)
{
    const DataKind kind = KindOf(pd, pdClass);
    if (kind == DataKind::Other)
        return XmlObjectReader::SetValueFromText(object, pd, text);
    if (kind == DataKind::Path) {
        StringBuffer path = ResolvePath(text);
        // These classes only parse by copying the text, and store: the
        // resolved path is handed over as it is.
        if (IsStaticPathPD(pd)) {
            // The path is moved, so it must not be read afterwards. The cast holds for both
            // classes that IsStaticPathPD accepts.
            static_cast<StaticValuePropertyDescriptor<PathPDTraits>*>(pd)
                ->StaticValuePropertyDescriptorBase<PathPDTraits>::SetValueMoved(object, std::move(path));
            return true;
        }
        // The range points into path, which therefore has to live until the call returns.
        const auto [begin, end] = path.GetRange();
        return XmlObjectReader::SetValueFromText(object, pd, {begin, end});
    }
    if (kind == DataKind::Color) {
        const Color color = ColorFromPageFileText(text);
        // A descriptor may report the colour data type without being typed for Color. It then gets
        // the colour's name as text and parses it in its own way.
        if (auto* colorPD = AsColorPD(pd)) {
            colorPD->SetValue(object, color);
            return true;
        }
        const StringBuffer& name = Color::GetName(color);
        const auto [begin, end] = name.GetRange();
        return XmlObjectReader::SetValueFromText(object, pd, {begin, end});
    }
    if (kind == DataKind::Font) {
        // Only a static descriptor's class is known to do no more than parse
        // and store.
        if (typeid(*pd) != typeid(StaticValuePropertyDescriptor<FontPDTraits>))
            return XmlObjectReader::SetValueFromText(object, pd, text);
        auto* fontPD = static_cast<StaticValuePropertyDescriptor<FontPDTraits>*>(pd);
        // The text is looked up exactly as written, so two spellings of one font take two entries.
        if (const Font* font = KnownFont(text)) {
            fontPD->StaticValuePropertyDescriptorBase<FontPDTraits>::SetValue(object, *font);
            return true;
        }
        Font font;
        // Only a font that parsed is remembered; a bad text is tried afresh each time and stores
        // nothing.
        if (!FontPDTraits::Parse(text.begin, text.end, font))
            return false;
        // The list first grows to kKnownFonts entries, then works as a ring: the counter modulo
        // that size picks the entry filled longest ago, whether or not it was used since.
        if (_knownFonts.size() < kKnownFonts)
            _knownFonts.push_back({std::u16string(text.View()), font});
        else
            _knownFonts[_nextKnownFont++ % kKnownFonts] = {std::u16string(text.View()), font};
        fontPD->StaticValuePropertyDescriptorBase<FontPDTraits>::SetValue(object, font);
        return true;
    }
    LightingStyle lighting = LightingStyle::None;
    // For example, "RadialLighting" sets the element's lighting style to Radial. Each test that
    // fails below drops through to the normal parse of the same text.
    if (kind == DataKind::FillPattern && FindLegacyLightingName(text.View(), lighting)) {
        // The fill pattern stays as it is; other objects get the parser's warning.
        auto* element = dynamic_cast<Element*>(object);
        if (element != nullptr && element->GetFillPatternPD() != nullptr) {
            auto* lightingPD
                = dynamic_cast<TypedValuePropertyDescriptorBase<LightingStylePDTraits>*>(element->GetLightingStylePD());
            if (lightingPD != nullptr) {
                lightingPD->SetValue(object, lighting);
                return true;
            }
        }
    }
    return XmlObjectReader::SetValueFromText(object, pd, text);
}

// Entries of a path list follow the same rule as single path values: a relative entry is resolved
// before XmlObjectReader parses it. The item type decides this, not the type of the list.
bool XmlProjectReader::AddValueCollectionEntryFromText(Object* object, ValueCollectionPropertyDescriptor* pd,
                                                       TextRange text)
{
    if (IsDataType(pd->GetItemDataTypeName(), PathPDTraits::GetDataTypeName())) {
        _pageFolderKnown = false;
        const StringBuffer path = ResolvePath(text);
        const auto [begin, end] = path.GetRange();
        return XmlObjectReader::AddValueCollectionEntryFromText(object, pd, {begin, end});
    }
    return XmlObjectReader::AddValueCollectionEntryFromText(object, pd, text);
}

// Legacy frame names are tested first, because they stand for a type of another name. An empty
// name or an unknown type ends in ThrowLineError, so callers can count on a type.
const TypeDescriptor* XmlProjectReader::FindType(TextRange name)
{
    if (name.IsEmpty())
        ThrowLineError();
    const TypeDescriptor* type = nullptr;
    if (IsLegacyFrameBindingName(name.View())) {
        type = FindTypeNamed(u"FrameBinding");
    } else {
        // Most elements repeat the name of the one before.
        type = LastFoundType(name);
        if (type == nullptr)
            type = XmlObjectReader::FindType(name);
    }
    if (type == nullptr)
        ThrowLineError();
    return type;
}

void XmlProjectReader::InsertIntoCollection(Object* object, ObjectCollectionPropertyDescriptor* pd, uint32_t index,
                                            Object* child, TextRange childElementName)
{
    // The older binding names are long and end in "Binding": nearly every
    // element is passed on by that alone.
    static_assert(kOldSelectFirstName.size() >= kShortestLegacyBindingName && kOldSelectFirstName.back() == u'g');
    // The length test also guards end[-1], which would read before the start of an empty name.
    if (childElementName.Length() >= kShortestLegacyBindingName && childElementName.end[-1] == u'g'
        && InsertLegacyBinding(object, pd, index, child, childElementName))
        return;
    XmlObjectReader::InsertIntoCollection(object, pd, index, child, childElementName);
}

// True means that a replacement has been inserted and the caller must not insert child as well.
// False leaves the insertion to the caller, even where child was changed here.
bool XmlProjectReader::InsertLegacyBinding(Object* object, ObjectCollectionPropertyDescriptor* pd, uint32_t index,
                                           Object* child, TextRange childElementName)
{
    if (IsLegacyFrameBindingName(childElementName.View())) {
        // FindType turned the legacy name into FrameBinding, so child should be exactly that type.
        // Its convert parameters are cleared, then false is returned so that the same child is
        // inserted normally.
        auto* frameBinding = dynamic_cast<Binding*>(child);
        if (frameBinding != nullptr && !IsDataType(frameBinding->GetType()->GetClassName(), u"FrameBinding"))
            frameBinding = nullptr;
        DRAWING_ASSERT(frameBinding != nullptr);
        if (frameBinding != nullptr)
            frameBinding->SetConvertParams(nullptr);
    } else if (childElementName.View() == kOldSelectFirstName) {
        if (auto* oldBinding = dynamic_cast<SelectFirstUInt32Binding*>(child)) {
            const StringBuffer& name = oldBinding->GetTargetPropertyName();
            const auto [begin, end] = name.GetRange();
            // The target is looked up on the object that owns the collection, by the name the
            // binding holds. Only a target of the channel number type needs the other binding
            // class; otherwise the old binding is kept.
            PropertyDescriptor* target = object->FindPropertyDescriptor(begin, end);
            auto* valueTarget = target != nullptr ? target->AsValuePropertyDescriptor() : nullptr;
            if (valueTarget != nullptr
                && IsDataType(valueTarget->GetDataTypeName(), ChannelNumberPDTraits::GetDataTypeName())) {
                // The local reference holds the replacement through the insertion. The old binding
                // itself is not inserted.
                const ObjectRef<SelectFirstChannelNumberBinding> replacement
                    = MakeChannelNumberSelectFirstBinding(oldBinding);
                XmlObjectReader::InsertIntoCollection(object, pd, index, replacement.Get(), childElementName);
                return true;
            }
        }
    }
    return false;
}

PropertyDescriptor* XmlProjectReader::FindPropertyDescriptor(Object* object, TextRange name)
{
    // A constant view: its length is not measured on every attribute.
    static constexpr std::u16string_view kFillStyle = u"FillStyle";
    // The name is compared first, as it rules out nearly every attribute before the type is looked
    // up in the set.
    if (name.View() == kFillStyle && TakesLegacyFillStyle(object->GetType())) {
        static constexpr char16_t kFillPattern[] = u"FillPattern";
        // The 11 is the length of "FillPattern" without its terminator. If the object has no such
        // property, the name as written is looked up instead.
        if (PropertyDescriptor* pd = object->FindPropertyDescriptor(kFillPattern, kFillPattern + 11))
            return pd;
    }
    return XmlObjectReader::FindPropertyDescriptor(object, name);
}

namespace {

// Only A to Z are folded, by adding 32, so 'M' (77) equals 'm' (109). Letters beyond ASCII must
// match exactly.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The first match wins. The pointer leads into attributes and is valid only while that list is
// left unchanged; null means the attribute is absent, not empty.
const StringBuffer* FindAttribute(const AttributeList& attributes, std::u16string_view name)
{
    for (const auto& [attributeName, value] : attributes) {
        if (EqualsIgnoringAsciiCase(attributeName.View(), name))
            return &value;
    }
    return nullptr;
}

} // namespace

bool XmlProjectReader::MayTakeSharedObject(TextRange elementName) { return elementName.View() == u"Map"; }

// Returns true only when object was exchanged for one already registered. Without a background
// list, or without BackgroundProcessing set to true, object is left alone.
bool XmlProjectReader::TakeSharedObject(TextRange elementName, const AttributeList& attributes,
                                        ObjectRef<Object>& object)
{
    if (!MayTakeSharedObject(elementName))
        return false;
    const StringBuffer* background = FindAttribute(attributes, u"BackgroundProcessing");
    if (background == nullptr || !EqualsIgnoringAsciiCase(background->View(), u"True"))
        return false;
    BackgroundElements* shared = Application != nullptr ? Application->GetBackgroundElements() : nullptr;
    if (shared == nullptr)
        return false;
    // The key is the page path, an underscore and the identifier, so equal identifiers in
    // different pages stay apart. A missing Identifier gives the same key as "0".
    std::u16string key(_filePath.View());
    key += u'_';
    const StringBuffer* identifier = FindAttribute(attributes, u"Identifier");
    key += identifier != nullptr ? identifier->View() : std::u16string_view(u"0");
    Object* existing = shared->Find(key);
    if (existing == nullptr) {
        // The first object met under a key becomes the shared one. The result is still false,
        // because object remains the one passed in.
        shared->Add(key, object.Get());
        return false;
    }
    // The shared element may still sit in the container it was last placed in. It is taken out
    // there, so that it can be inserted at its new place.
    object.Reset(existing);
    if (auto* element = dynamic_cast<Element*>(existing))
        element->RemoveFromContainer();
    return true;
}

} // namespace Drawing
