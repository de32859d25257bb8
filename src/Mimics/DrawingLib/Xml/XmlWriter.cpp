#include "Mimics/DrawingLib/Xml/XmlWriter.h"

#include "Mimics/DrawingLib/Text/ICharWriteStream.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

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

// A name or value of a handful of units, in fixed-size pieces the compiler
// turns into plain moves instead of a library call.
char16_t* CopyShort(std::u16string_view text, char16_t* out)
{
    const char16_t* in = text.data();
    std::size_t left = text.size();
    for (; left >= 4; left -= 4, in += 4, out += 4)
        std::memcpy(out, in, 4 * sizeof(char16_t));
    if (left >= 2) {
        std::memcpy(out, in, 2 * sizeof(char16_t));
        left -= 2;
        in += 2;
        out += 2;
    }
    if (left != 0)
        *out++ = *in;
    return out;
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
    // The indentation, "<" and a short name in one piece.
    constexpr std::size_t kShortUnits = 96;
    const auto indent = static_cast<std::size_t>(std::max<int32_t>(_indent, 0));
    if (indent + 1 + xmlElementName.size() <= kShortUnits) {
        char16_t local[kShortUnits];
        char16_t* const room = PendingRoom(kShortUnits);
        char16_t* const units = room != nullptr ? room : local;
        char16_t* out = std::fill_n(units, indent, u'\t');
        *out++ = u'<';
        out = CopyShort(xmlElementName, out);
        const auto count = static_cast<std::size_t>(out - units);
        if (room != nullptr)
            _pendingCount += count;
        else
            _target->WriteUnits(units, count);
        _state = State::WritingAttributes;
        return;
    }
    WriteIndent();
    PutUnit(u'<');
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
        char16_t local[kShortUnits];
        char16_t* const room = PendingRoom(kShortUnits);
        char16_t* const units = room != nullptr ? room : local;
        char16_t* out = units;
        *out++ = u' ';
        out = CopyShort(attributeName, out);
        *out++ = u'=';
        *out++ = u'"';
        out = CopyShort(value, out);
        *out++ = u'"';
        const auto count = static_cast<std::size_t>(out - units);
        if (room != nullptr)
            _pendingCount += count;
        else
            _target->WriteUnits(units, count);
        return;
    }
    PutUnit(u' ');
    WriteRaw(attributeName);
    WriteRaw(u"=\"");
    WriteEscaped(value, kAttributeEscapes);
    PutUnit(u'"');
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
    HandOver();
    _target->Flush();
}

void XmlWriter::BeginBuffering()
{
    if (!_pending)
        _pending = std::make_unique_for_overwrite<char16_t[]>(kPendingUnits);
    _buffering = true;
}

void XmlWriter::EndBuffering()
{
    _buffering = false;
    HandOver();
}

void XmlWriter::Put(const char16_t* units, std::size_t count)
{
    if (!_buffering) {
        _target->WriteUnits(units, count);
        return;
    }
    if (count > kPendingUnits - _pendingCount) {
        HandOver();
        if (count > kPendingUnits) {
            _target->WriteUnits(units, count);
            return;
        }
    }
    std::copy_n(units, count, _pending.get() + _pendingCount);
    _pendingCount += count;
}

void XmlWriter::PutUnit(char16_t unit)
{
    if (!_buffering) {
        _target->Write(unit);
        return;
    }
    if (_pendingCount == kPendingUnits)
        HandOver();
    _pending[_pendingCount++] = unit;
}

char16_t* XmlWriter::PendingRoom(std::size_t count)
{
    if (!_buffering || count > kPendingUnits)
        return nullptr;
    if (count > kPendingUnits - _pendingCount)
        HandOver();
    return _pending.get() + _pendingCount;
}

void XmlWriter::HandOver()
{
    if (_pendingCount == 0)
        return;
    // Emptied first: a target that throws does not get the text twice.
    const std::size_t count = std::exchange(_pendingCount, std::size_t{0});
    _target->WriteUnits(_pending.get(), count);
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
        Put(text.data() + runBegin, i - runBegin);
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
    Put(text.data() + runBegin, text.size() - runBegin);
}

void XmlWriter::WriteRaw(std::u16string_view text)
{
    Put(text.data(), text.size());
}

void XmlWriter::WriteIndent()
{
    static constexpr std::u16string_view kTabs = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    for (int32_t left = _indent; left > 0; left -= static_cast<int32_t>(kTabs.size()))
        WriteRaw(kTabs.substr(0, static_cast<std::size_t>(std::min<int32_t>(left, static_cast<int32_t>(kTabs.size())))));
}

} // namespace Drawing
