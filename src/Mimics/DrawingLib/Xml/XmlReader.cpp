#include "Mimics/DrawingLib/Xml/XmlReader.h"

#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace Drawing {

namespace {

bool AttributeStop(char16_t unit, bool fromReference) { return !fromReference && (unit == u'"' || unit == u'\''); }

bool TextStop(char16_t unit, bool fromReference) { return !fromReference && unit == u'<'; }

// The stop rules as function objects, inlined into the scans.
constexpr auto kAttributeStop = [](char16_t unit, bool fromReference) { return AttributeStop(unit, fromReference); };
constexpr auto kTextStop = [](char16_t unit, bool fromReference) { return TextStop(unit, fromReference); };

struct EntityReference {
    std::u16string_view name; // after the ampersand, with the semicolon
    char16_t unit;
};

constexpr EntityReference kEntityReferences[] = {
    {u"quot;", u'"'}, {u"apos;", u'\''}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"amp;", u'&'},
};

// The units below 64 each scan looks at: the terminator, the line ends, the
// ampersand and the stops.
constexpr uint64_t UnitBits(std::initializer_list<char16_t> units)
{
    uint64_t bits = 0;
    for (char16_t unit : units)
        bits |= uint64_t(1) << unit;
    return bits;
}

constexpr uint64_t kScanBits = UnitBits({u'\0', u'\r', u'\n', u'&'});
constexpr uint64_t kAttributeScanBits = kScanBits | UnitBits({u'"', u'\''});
static_assert(kAttributeScanBits == XmlReader::kAttributeValueStopBits);
constexpr uint64_t kTextScanBits = kScanBits | UnitBits({u'<'});

const EntityReference& FindEntityReference(const XmlReader& reader, const char16_t* ampersand)
{
    for (const EntityReference& reference : kEntityReferences) {
        // Unit by unit: the text's terminator ends a short tail.
        std::size_t i = 0;
        while (i < reference.name.size() && ampersand[1 + i] == reference.name[i])
            ++i;
        if (i == reference.name.size())
            return reference;
    }
    reader.ThrowLineError();
}

} // namespace

XmlReader::XmlReader(const std::vector<uint8_t>& bytes, StringBuffer fileName)
    : Parser(bytes, std::move(fileName))
{}

XmlReader::XmlReader(const uint8_t* bytes, std::size_t count, StringBuffer fileName)
    : Parser(bytes, count, std::move(fileName))
{}

XmlReader::DepthGuard::DepthGuard(XmlReader& reader)
    : _reader(reader)
{
    if (_reader._depth >= kMaxElementDepth)
        _reader.ThrowLineError();
    ++_reader._depth;
}

void XmlReader::ReadXmlDeclaration(std::vector<XmlAttribute>* attributes)
{
    MatchLiteral(u"\uFEFF");
    ExpectLiteral(u"<?xml");
    SkipSpaceAndComments();
    ReadAttributes(attributes);
    ExpectLiteral(u"?>");
    SkipSpaceAndComments();
}

// One pass with a running count; the cursor moves (counting lines) only at
// the end, so an error names the line where the run began. A template so
// that the reader's own stop rules are inlined into the scan and the units
// none of them looks at are passed in a tight loop.
template <bool kAnyUnit, uint64_t kSpecial, class Stop>
TextRange XmlReader::ScanText(Stop stop, StringBuffer& decoded, bool& isDecoded)
{
    const char16_t* const begin = _readPtr;
    const char16_t* p = begin;
    // decoded holds the text before copied.
    const char16_t* copied = begin;
    bool lineEnd = false;
    isDecoded = false;
    for (;;) {
        if constexpr (!kAnyUnit) {
            while (*p >= 64 || ((kSpecial >> *p) & 1) == 0)
                ++p;
        }
        char16_t unit = *p;
        // The end of the text ends every run.
        if (unit == 0)
            break;
        std::size_t length = 1;
        const bool fromReference = unit == u'&';
        if (fromReference) {
            const EntityReference& found = FindEntityReference(*this, p);
            unit = found.unit;
            length = 1 + found.name.size();
        }
        if (stop(unit, fromReference))
            break;
        if (fromReference) {
            if (!isDecoded) {
                decoded.Clear();
                isDecoded = true;
            }
            if (p != copied) // a count of 0 would mean "up to the NUL"
                decoded.Append(copied, static_cast<uint32_t>(p - copied));
            decoded.AppendChar(unit);
            copied = p + length;
        } else if (unit == u'\r' || unit == u'\n') {
            lineEnd = true;
        }
        p += length;
    }
    if (isDecoded && p != copied)
        decoded.Append(copied, static_cast<uint32_t>(p - copied));
    return lineEnd ? Advance(static_cast<std::size_t>(p - begin)) : MoveOnLine(p);
}

bool XmlReader::SkipSpaceAndCommentsHere()
{
    // Fast path for what follows nearly every tag the writer writes: one
    // line end and the next line's indentation of tabs, then neither more
    // white space nor a comment.
    {
        const char16_t* p = _readPtr;
        if (p[0] == u'\r' && p[1] == u'\n')
            p += 2;
        else if (p[0] == u'\n')
            ++p;
        if (p != _readPtr) {
            const char16_t* const lineStart = p;
            while (*p == u'\t')
                ++p;
            if (*p > u' ' && (p[0] != u'<' || p[1] != u'!')) {
                MoveAcrossLines(p, 1, lineStart);
                return true;
            }
        }
    }
    bool skippedSpace = false;
    for (;;) {
        // Blanks and line ends in one run, counted as they pass; the cursor
        // moves once at the end. Indentation after a line end is most of it.
        const char16_t* p = _readPtr;
        const char16_t* lineStart = nullptr;
        uint32_t lineEnds = 0;
        for (;;) {
            const char16_t unit = *p;
            if (unit > u' ')
                break;
            if (unit == u' ' || unit == u'\t') {
                ++p;
            } else if (unit == u'\n') {
                lineStart = ++p;
                ++lineEnds;
            } else if (unit == u'\r') {
                p += p[1] == u'\n' ? 2 : 1;
                lineStart = p;
                ++lineEnds;
            } else {
                break;
            }
        }
        if (p != _readPtr) {
            if (lineEnds != 0)
                MoveAcrossLines(p, lineEnds, lineStart);
            else
                MoveOnLine(p);
            skippedSpace = true;
        }
        if (p[0] != u'<' || p[1] != u'!' || p[2] != u'-' || p[3] != u'-')
            return skippedSpace;
        MoveOnLine(p + 4);
        // An unclosed comment runs to the end of the text.
        while (!IsAtEnd() && MatchLiteral(u"-->").IsEmpty()) {
            if (!MatchLineEnd())
                Advance(1);
        }
    }
}

TextRange XmlReader::ReadStartTag(const char16_t* expectedName)
{
    if (_readPtr[0] != u'<' || !IsXmlNameStartChar(_readPtr[1]))
        return {};
    const char16_t* nameBegin = _readPtr + 1;
    const char16_t* nameEnd = nameBegin;
    if (expectedName != nullptr) {
        for (const char16_t* q = expectedName; *q != 0; ++q, ++nameEnd) {
            if (*nameEnd != *q)
                return {};
        }
        if (IsXmlNameChar(*nameEnd))
            return {};
    } else {
        nameEnd = SkipAsciiNameChars(nameBegin);
        while (IsXmlNameChar(*nameEnd))
            ++nameEnd;
    }
    MoveOnLine(nameEnd);
    SkipBlankBeforeAttribute();
    return {nameBegin, nameEnd};
}

bool XmlReader::ReadAttributeGeneral(TextRange& name, TextRange& value, StringBuffer& decoded, bool& isDecoded)
{
    if (!IsXmlNameStartChar(*_readPtr))
        return false;
    name = ReadNameChars();
    SkipSpaceAndComments();
    ExpectUnit(u'=');
    SkipSpaceAndComments();
    ExpectUnit(u'"');
    value = ScanText<false, kAttributeScanBits>(kAttributeStop, decoded, isDecoded);
    if (isDecoded) {
        const auto [begin, end] = decoded.GetRange();
        value = {begin, end};
    }
    ExpectUnit(u'"');
    SkipBlankBeforeAttribute();
    return true;
}

bool XmlReader::ReadAttributes(std::vector<XmlAttribute>* attributes)
{
    if (attributes != nullptr)
        attributes->clear();
    if (!IsXmlNameStartChar(*_readPtr))
        return false;
    for (;;) {
        TextRange name;
        TextRange value;
        StringBuffer decoded;
        bool isDecoded = false;
        if (!ReadAttribute(name, value, decoded, isDecoded))
            return true;
        if (attributes != nullptr)
            attributes->push_back({name, isDecoded ? XmlValue(std::move(decoded)) : XmlValue(value)});
    }
}

bool XmlReader::ReadEndTag(const char16_t* name)
{
    const char16_t* end = name;
    while (*end != 0)
        ++end;
    return ReadEndTag(TextRange{name, end});
}

bool XmlReader::ReadEndTag(TextRange name)
{
    if (_readPtr[0] != u'<' || _readPtr[1] != u'/')
        return false;
    MoveOnLine(_readPtr + 2);
    if (name.IsEmpty())
        ThrowLineError();
    ExpectLiteral(name.begin, name.end);
    ExpectUnit(u'>');
    SkipSpaceAndComments();
    return true;
}

XmlValue XmlReader::ReadText(StopRule stopRule)
{
    StringBuffer decoded;
    bool isDecoded = false;
    TextRange raw;
    if (stopRule == &AttributeStop)
        raw = ScanText<false, kAttributeScanBits>(kAttributeStop, decoded, isDecoded);
    else if (stopRule == &TextStop)
        raw = ScanText<false, kTextScanBits>(kTextStop, decoded, isDecoded);
    else
        raw = ScanText<true, 0>(stopRule, decoded, isDecoded);
    return isDecoded ? XmlValue(std::move(decoded)) : XmlValue(raw);
}

bool XmlReader::ReadTextInto(StringBuffer& text)
{
    const XmlValue value = ReadText(&TextStop);
    if (value.IsEmpty())
        return false;
    const TextRange range = value.GetRange();
    text.Append(range.begin, static_cast<uint32_t>(range.Length()));
    return true;
}

bool XmlReader::SkipText() { return !ReadText(&TextStop).IsEmpty(); }

void XmlReader::SkipElementBody(TextRange name)
{
    ReadAttributes(nullptr);
    if (ReadEndOfStartTag())
        return;
    while (!ReadEndTag(name)) {
        if (!SkipText())
            SkipElement();
    }
}

void XmlReader::SkipElement()
{
    const DepthGuard depth(*this);
    const TextRange name = ReadStartTag();
    if (name.IsEmpty())
        ThrowLineError();
    SkipElementBody(name);
}

} // namespace Drawing
