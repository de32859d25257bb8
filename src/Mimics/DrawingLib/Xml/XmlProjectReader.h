#pragma once

#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace Drawing {

// Reads a page or frame file into its existing root: relative paths are
// taken from the page's folder, colours may be written "#AARRGGBB" or with
// older names, older attribute names map to today's properties. An element
// name the registry does not know is a format error.
class XmlProjectReader : public XmlObjectReader {
public:
    // The root must outlive the reader.
    XmlProjectReader(const std::vector<uint8_t>& bytes, StringBuffer filePath, Object* root);
    XmlProjectReader(const uint8_t* bytes, std::size_t count, StringBuffer filePath, Object* root);

    // Reads the declaration and the root element into the root and answers
    // it. A format error raises LineNumberError; the tree stays as far as it
    // was read.
    Object* ReadProject(const StringBuffer& filePath);

protected:
    bool SetValueFromText(Object* object, ValuePropertyDescriptor* pd, TextRange text) override;
    bool AddValueCollectionEntryFromText(Object* object, ValueCollectionPropertyDescriptor* pd,
                                         TextRange text) override;
    const TypeDescriptor* FindType(TextRange name) override;
    PropertyDescriptor* FindPropertyDescriptor(Object* object, TextRange name) override;
    // Maps the older binding forms onto today's bindings.
    void InsertIntoCollection(Object* object, ObjectCollectionPropertyDescriptor* pd, uint32_t index, Object* child,
                              TextRange childElementName) override;
    // A map with background processing is read once per page file and
    // identifier; later loads take the first one.
    bool TakeSharedObject(TextRange elementName, const AttributeList& attributes, ObjectRef<Object>& object) override;
    bool MayTakeSharedObject(TextRange elementName) override;

    // The page's folder joined with a relative path; an absolute one as it is.
    StringBuffer ResolvePath(TextRange text);

private:
    // The older binding forms; true when a replacement took the child's place.
    bool InsertLegacyBinding(Object* object, ObjectCollectionPropertyDescriptor* pd, uint32_t index, Object* child,
                             TextRange childElementName);

    // What a value of a data type needs besides its own parser.
    enum class DataKind : uint8_t { Other, Path, Color, FillPattern, Font };
    // A descriptor class answers one data type name for all its objects: a
    // page sets a dozen types again and again, in turn, so their kinds are
    // kept by the descriptor's class, without asking it for the name.
    DataKind KindOf(ValuePropertyDescriptor* pd, const std::type_info& pdClass);
    struct KnownDataType;
    // Enters pd's class first of the two at set; out of line, so that a
    // known class is answered without a call.
    [[gnu::noinline]] DataKind LearnKind(KnownDataType* set, ValuePropertyDescriptor* pd,
                                         const std::type_info& pdClass);
    DataKind ClassifyDataType(const char16_t* dataType);
    // SetValueFromText for everything but the fast paths.
    bool SetValueFromTextByKind(Object* object, ValuePropertyDescriptor* pd, const std::type_info& pdClass,
                                TextRange text);
    // Color::FromPageFileText, kept per text: a colour text names the same
    // colour for the whole process once it has been read.
    Color ColorFromPageFileText(TextRange text);
    // The same through _knownColors alone.
    Color KnownColorFromPageFileText(TextRange text);
    struct RecentColor;
    // Through _knownColors, entered first of the two recent ones at recent;
    // out of line, so that a recent text is answered without a call.
    [[gnu::noinline]] Color RememberedColor(RecentColor* recent, TextRange text);
    // A font read before under the same text, or null: a page names a few
    // fonts again and again.
    const Font* KnownFont(TextRange text) const;

    StringBuffer _filePath;
    StringBuffer _pageFolder;
    bool _pageFolderKnown = false;
    // Whether _pageFolder is non-empty without "." or ".." segments, and the
    // separator a relative path joins it with (0: none).
    bool _pageFolderIsPlain = false;
    char16_t _pageFolderSeparator = 0;
    Object* _root;
    struct KnownDataType {
        const std::type_info* pdClass = nullptr;
        DataKind kind = DataKind::Other;
    };
    // Two to a hash of the address, the later first: a page's dozen or so
    // types seldom meet three in one set.
    static constexpr std::size_t kDataTypeSets = 64;
    KnownDataType _dataTypes[kDataTypeSets * 2];
    // By the whole text, none dropped: a file holds only so many texts.
    // Open addressing, at most half full.
    struct KnownColor {
        bool isKnown = false;
        std::u16string text;
        Color color;
    };
    std::vector<KnownColor> _knownColors;
    std::size_t _knownColorCount = 0;
    // Recent texts by a cheap hash of a few units, two to a hash, the later
    // first, each with its colour in one cache line: most colour values are
    // found there without hashing them all or touching _knownColors. Longer
    // texts are not kept here.
    static constexpr std::size_t kRecentColorSets = 64;
    static constexpr std::size_t kRecentColorUnits = 30;
    struct alignas(64) RecentColor {
        // 0: the slot is empty.
        uint16_t length = 0;
        Color color;
        char16_t text[kRecentColorUnits];
    };
    std::array<RecentColor, kRecentColorSets * 2> _recentColors;
    // The last few fonts read, the oldest replaced.
    struct KnownFontText {
        std::u16string text;
        Font font;
    };
    static constexpr std::size_t kKnownFonts = 8;
    std::vector<KnownFontText> _knownFonts;
    std::size_t _nextKnownFont = 0;
};

} // namespace Drawing
