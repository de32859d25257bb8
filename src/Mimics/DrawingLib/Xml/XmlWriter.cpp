#include "Mimics/DrawingLib/Xml/XmlWriter.h"

#include "Mimics/DrawingLib/Text/ICharWriteStream.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Drawing {

namespace {

// Whether text holds a unit of XmlWriter::kAttributeEscapes, told by one
// bit test per unit.
bool NeedsAttributeEscape(std::u16string_view text)
{
    constexpr uint64_t kEscapes = (uint64_t(1) << u'"') | (uint64_t(1) << u'\'') | (uint64_t(1) << u'<') |
                                  (uint64_t(1) << u'&');
    static_assert(XmlWriter::kAttributeEscapes == u"\"'<&");
    for (char16_t unit : text) {
        if (unit < 64 && ((kEscapes >> unit) & 1) != 0)
            return true;
    }
    return false;
}

} // namespace

void XmlWriter::WriteXmlDeclaration()
{
    DRAWING_ASSERT(_state == State::WritingXmlDeclaration);
    DRAWING_ASSERT(_indent == 0);
    WriteRaw(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    _state = State::WritingElement;
}

void XmlWriter::BeginElement(std::u16string_view xmlElementName)
{
    DRAWING_ASSERT(_state == State::WritingElement);
    DRAWING_ASSERT(IsValidXmlName(xmlElementName));
    WriteStartTag(xmlElementName);
}

void XmlWriter::BeginCheckedElement(std::u16string_view xmlElementName)
{
    DRAWING_ASSERT(_state == State::WritingElement);
    WriteStartTag(xmlElementName);
}

void XmlWriter::WriteStartTag(std::u16string_view xmlElementName)
{
    // The indentation, "<" and a short name in one call to the target.
    constexpr std::size_t kShortUnits = 96;
    const auto indent = static_cast<std::size_t>(std::max<int32_t>(_indent, 0));
    if (indent + 1 + xmlElementName.size() <= kShortUnits) {
        char16_t units[kShortUnits];
        char16_t* out = std::fill_n(units, indent, u'\t');
        *out++ = u'<';
        out = std::copy(xmlElementName.begin(), xmlElementName.end(), out);
        _target->WriteUnits(units, static_cast<std::size_t>(out - units));
        _state = State::WritingAttributes;
        return;
    }
    WriteIndent();
    _target->Write(u'<');
    WriteRaw(xmlElementName);
    _state = State::WritingAttributes;
}

void XmlWriter::WriteAttribute(std::u16string_view attributeName, std::u16string_view value)
{
    DRAWING_ASSERT(_state == State::WritingAttributes);
    DRAWING_ASSERT(IsValidXmlName(attributeName));
    WriteAttributeText(attributeName, value);
}

void XmlWriter::WriteCheckedAttribute(std::u16string_view attributeName, std::u16string_view value)
{
    DRAWING_ASSERT(_state == State::WritingAttributes);
    WriteAttributeText(attributeName, value);
}

void XmlWriter::WriteAttributeText(std::u16string_view attributeName, std::u16string_view value)
{
    // A short attribute without units to escape, nearly every one of a
    // page, goes to the target in one call instead of five.
    constexpr std::size_t kShortUnits = 96;
    if (attributeName.size() + value.size() + 4 <= kShortUnits && !NeedsAttributeEscape(value)) {
        char16_t units[kShortUnits];
        char16_t* out = units;
        *out++ = u' ';
        out = std::copy(attributeName.begin(), attributeName.end(), out);
        *out++ = u'=';
        *out++ = u'"';
        out = std::copy(value.begin(), value.end(), out);
        *out++ = u'"';
        _target->WriteUnits(units, static_cast<std::size_t>(out - units));
        return;
    }
    _target->Write(u' ');
    WriteRaw(attributeName);
    WriteRaw(u"=\"");
    WriteEscaped(value, kAttributeEscapes);
    _target->Write(u'"');
}

void XmlWriter::CloseStartTag()
{
    DRAWING_ASSERT(_state == State::WritingAttributes);
    WriteRaw(u">\r\n");
    ++_indent;
    _state = State::WritingElement;
}

void XmlWriter::EndElement(std::u16string_view name)
{
    if (_state == State::WritingAttributes) {
        WriteRaw(u"/>\r\n");
        _state = State::WritingElement;
        return;
    }
    DRAWING_ASSERT(_state == State::WritingElement);
    DRAWING_ASSERT(_indent > 0);
    if (_indent > 0)
        --_indent;
    WriteIndent();
    WriteRaw(u"</");
    WriteRaw(name);
    WriteRaw(u">\r\n");
}

void XmlWriter::Flush()
{
    _target->Flush();
}

void XmlWriter::WriteEscaped(std::u16string_view text, std::u16string_view escapes)
{
    // Units that need no entity are handed on in runs. The escapes below 64
    // (every unit that has an entity) are told by one bit each.
    uint64_t lowEscapes = 0;
    bool highEscapes = false;
    for (char16_t unit : escapes) {
        if (unit < 64)
            lowEscapes |= uint64_t(1) << unit;
        else
            highEscapes = true;
    }
    std::size_t runBegin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool escaped = unit < 64 ? ((lowEscapes >> unit) & 1) != 0
                                       : highEscapes && escapes.find(unit) != std::u16string_view::npos;
        if (!escaped)
            continue;
        _target->WriteUnits(text.data() + runBegin, i - runBegin);
        runBegin = i + 1;
        switch (unit) {
        case u'"':
            WriteRaw(u"&quot;");
            break;
        case u'&':
            WriteRaw(u"&amp;");
            break;
        case u'\'':
            WriteRaw(u"&apos;");
            break;
        case u'<':
            WriteRaw(u"&lt;");
            break;
        case u'>':
            WriteRaw(u"&gt;");
            break;
        default:
            DRAWING_ASSERT_TEXT("false");
            break;
        }
    }
    _target->WriteUnits(text.data() + runBegin, text.size() - runBegin);
}

void XmlWriter::WriteRaw(std::u16string_view text)
{
    _target->WriteUnits(text.data(), text.size());
}

void XmlWriter::WriteIndent()
{
    static constexpr std::u16string_view kTabs = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    for (int32_t left = _indent; left > 0; left -= static_cast<int32_t>(kTabs.size()))
        WriteRaw(kTabs.substr(0, static_cast<std::size_t>(std::min<int32_t>(left, static_cast<int32_t>(kTabs.size())))));
}

} // namespace Drawing
