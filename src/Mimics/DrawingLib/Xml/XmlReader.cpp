#include "Mimics/DrawingLib/Xml/XmlReader.h"

#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace Drawing {

namespace {

bool AttributeStop(char16_t unit, bool fromReference)
{
    return !fromReference && (unit == u'"' || unit == u'\'');
}

bool TextStop(char16_t unit, bool fromReference)
{
    return !fromReference && unit == u'<';
}

struct EntityReference {
    std::u16string_view name; // after the ampersand, with the semicolon
    char16_t unit;
};

constexpr EntityReference kEntityReferences[] = {
    {u"quot;", u'"'}, {u"apos;", u'\''}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"amp;", u'&'},
};

// One pass with a running count; the cursor moves (counting lines) only at
// the end, so an error names the line where the run began. A template so
// that the reader's own stop rules are inlined into the scan.
template <class Stop>
XmlValue ScanText(XmlReader& reader, Stop stop)
{
    const char16_t* const begin = reader.GetReadPtr();
    const char16_t* p = begin;
    StringBuffer decoded;
    bool isDecoded = false;
    for (;;) {
        char16_t unit = *p;
        // The end of the text ends every run.
        if (unit == 0)
            break;
        std::size_t length = 1;
        const bool fromReference = unit == u'&';
        if (fromReference) {
            const EntityReference* found = nullptr;
            for (const EntityReference& reference : kEntityReferences) {
                // Unit by unit: the text's terminator ends a short tail.
                std::size_t i = 0;
                while (i < reference.name.size() && p[1 + i] == reference.name[i])
                    ++i;
                if (i == reference.name.size()) {
                    found = &reference;
                    break;
                }
            }
            if (found == nullptr)
                reader.ThrowLineError();
            unit = found->unit;
            length = 1 + found->name.size();
        }
        if (stop(unit, fromReference))
            break;
        if (fromReference && !isDecoded) {
            decoded = StringBuffer(static_cast<uint32_t>(50));
            if (p != begin) // a count of 0 would mean "up to the NUL"
                decoded.Append(begin, static_cast<uint32_t>(p - begin));
            isDecoded = true;
        }
        if (isDecoded)
            decoded.AppendChar(unit);
        p += length;
    }
    const TextRange raw = reader.Advance(static_cast<std::size_t>(p - begin));
    return isDecoded ? XmlValue(std::move(decoded)) : XmlValue(raw);
}

} // namespace

XmlReader::XmlReader(const std::vector<uint8_t>& bytes, StringBuffer fileName)
    : Parser(bytes, std::move(fileName))
{
}

XmlReader::XmlReader(const uint8_t* bytes, std::size_t count, StringBuffer fileName)
    : Parser(bytes, count, std::move(fileName))
{
}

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

bool XmlReader::SkipSpaceAndComments()
{
    bool skippedSpace = false;
    for (;;) {
        const char16_t unit = *_readPtr;
        if (unit == u' ' || unit == u'\t') {
            // A run of blanks at once: indentation is most of it.
            const char16_t* end = _readPtr + 1;
            while (*end == u' ' || *end == u'\t')
                ++end;
            Advance(static_cast<std::size_t>(end - _readPtr));
            skippedSpace = true;
        } else if (unit == u'\r' || unit == u'\n') {
            MatchLineEnd();
            skippedSpace = true;
        } else if (unit == u'<' && !MatchLiteral(u"<!--").IsEmpty()) {
            // An unclosed comment runs to the end of the text.
            while (!IsAtEnd() && MatchLiteral(u"-->").IsEmpty()) {
                if (!MatchLineEnd())
                    Advance(1);
            }
        } else {
            return skippedSpace;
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
        while (IsXmlNameChar(*nameEnd))
            ++nameEnd;
    }
    Advance(static_cast<std::size_t>(nameEnd - _readPtr));
    SkipSpaceAndComments();
    return {nameBegin, nameEnd};
}

bool XmlReader::ReadAttributes(std::vector<XmlAttribute>* attributes)
{
    if (attributes != nullptr)
        attributes->clear();
    if (!IsXmlNameStartChar(*_readPtr))
        return false;
    while (IsXmlNameStartChar(*_readPtr)) {
        const TextRange name = ReadNameChars();
        SkipSpaceAndComments();
        ExpectLiteral(u"=");
        SkipSpaceAndComments();
        ExpectLiteral(u"\"");
        XmlValue value = ReadText(&AttributeStop);
        if (attributes != nullptr)
            attributes->push_back({name, std::move(value)});
        ExpectLiteral(u"\"");
        SkipSpaceAndComments();
    }
    return true;
}

bool XmlReader::ReadEndOfStartTag()
{
    const bool selfClosed = !MatchLiteral(u"/").IsEmpty();
    ExpectLiteral(u">");
    SkipSpaceAndComments();
    return selfClosed;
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
    if (MatchLiteral(u"</").IsEmpty())
        return false;
    if (name.IsEmpty())
        ThrowLineError();
    ExpectLiteral(name.begin, name.end);
    ExpectLiteral(u">");
    SkipSpaceAndComments();
    return true;
}

XmlValue XmlReader::ReadText(StopRule stopRule)
{
    if (stopRule == &AttributeStop)
        return ScanText(*this, [](char16_t unit, bool fromReference) { return AttributeStop(unit, fromReference); });
    if (stopRule == &TextStop)
        return ScanText(*this, [](char16_t unit, bool fromReference) { return TextStop(unit, fromReference); });
    return ScanText(*this, stopRule);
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

bool XmlReader::SkipText()
{
    return !ReadText(&TextStop).IsEmpty();
}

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
