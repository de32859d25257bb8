/*
 * Turns calls for a declaration, elements and attributes into tab-indented XML text, with _state
 * asserting that a start tag is opened, filled and closed in that order. While buffering, a piece
 * is first tried as ASCII bytes written straight into room lent by the target; if that fails it is
 * gathered as UTF-16 units in _pending, and outside buffering it goes to the target directly.
 * CommitBytes and HandOver empty these two stores, and whichever route is about to be used first
 * empties the other, which keeps the output in order. A failed byte attempt leaves _bytesPos where
 * it was, so the same piece can simply be written again as units.
 */
#include "Mimics/DrawingLib/Xml/XmlWriter.h"

#include "Mimics/DrawingLib/Text/ICharWriteStream.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

namespace Drawing {

namespace {

// Whether text holds a unit of XmlWriter::kAttributeEscapes, told by one
// bit test per unit.
bool NeedsAttributeEscape(std::u16string_view text)
{
    constexpr uint64_t kEscapes
        = (uint64_t(1) << u'"') | (uint64_t(1) << u'\'') | (uint64_t(1) << u'<') | (uint64_t(1) << u'&');
    // Ties the mask to the string: changing kAttributeEscapes alone stops the build here.
    static_assert(XmlWriter::kAttributeEscapes == u"\"'<&");
    for (char16_t unit : text) {
        // The range test comes first because shifting a 64-bit value by 64 or more is undefined.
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
    // Seven units go as 4, then 2, then 1. The caller provides room for the whole text; nothing is
    // checked here.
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

// text as bytes at out while every unit is ASCII: the end of the bytes, or
// null when a unit is not (what was written then does not count).
uint8_t* NarrowAscii(std::u16string_view text, uint8_t* out)
{
    char16_t seen = 0;
    for (char16_t unit : text) {
        seen |= unit;
        *out++ = static_cast<uint8_t>(unit);
    }
    // One OR of all units replaces a test per unit: 0xFF80 covers bits 7 to 15, so a single 0xE9
    // among ASCII letters gives null. Empty text gives out back, which counts as success.
    return (seen & 0xFF80) == 0 ? out : nullptr;
}

// The units below 128 an attribute value cannot hold as they are.
constexpr auto kAttributeEscapeTable = [] {
    std::array<bool, 128> table{};
    // Evaluated at compile time, so an escape unit of 128 or more would not compile rather than
    // write past the table.
    for (char16_t unit : XmlWriter::kAttributeEscapes)
        table[unit] = true;
    return table;
}();

// The same for an attribute value, which also must hold nothing to escape.
// Values are a few units: a plain loop, out at the first unit that is not.
uint8_t* NarrowPlainAttributeValue(std::u16string_view text, uint8_t* out)
{
    for (char16_t unit : text) {
        // The 0x80 test also guards the table index, so it has to stay first.
        if (unit >= 0x80 || kAttributeEscapeTable[unit])
            return nullptr;
        *out++ = static_cast<uint8_t>(unit);
    }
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
    // BeginElement leaves the state at WritingAttributes, so a parent needs CloseStartTag before
    // its first child can begin.
    DRAWING_ASSERT(_state == State::WritingElement);
    DRAWING_ASSERT(IsValidXmlName(xmlElementName));
    WriteStartTag(xmlElementName);
}

void XmlWriter::BeginCheckedElement(std::u16string_view xmlElementName)
{
    DRAWING_ASSERT(_state == State::WritingElement);
    WriteStartTag(xmlElementName);
}

void XmlWriter::BeginCheckedElement(std::string_view paddedTag, std::size_t tagLength,
                                    std::u16string_view xmlElementName)
{
    DRAWING_ASSERT(_state == State::WritingElement);
    // CopyPadded moves 16 bytes and then 8 at a time without looking at tagLength, so a shorter or
    // uneven paddedTag would be read past its end.
    DRAWING_ASSERT(paddedTag.size() % 8 == 0 && paddedTag.size() >= kMinPaddedBytes && tagLength <= paddedTag.size());
    // Up to eight tabs as one word, the tag over the tabs beyond the indent.
    constexpr std::size_t kTabWord = 8;
    // With _indent 3 and a 5-byte tag padded to 16, tabs fill bytes 0 to 7, the tag is laid over
    // them from byte 3, and _bytesPos becomes 8; the next write covers the padding left behind. A
    // deeper indent than 8 would leave a gap after the tabs, so it takes the general path.
    if (_indent >= 0 && _indent <= static_cast<int32_t>(kTabWord)) {
        if (uint8_t* const bytes = ByteRoom(kTabWord + paddedTag.size())) {
            std::memcpy(bytes, "\t\t\t\t\t\t\t\t", kTabWord);
            uint8_t* const tag = bytes + _indent;
            CopyPadded(paddedTag, tag);
            _bytesPos = tag + tagLength;
            _state = State::WritingAttributes;
            return;
        }
    }
    WriteStartTag(xmlElementName);
}

void XmlWriter::WriteStartTag(std::u16string_view xmlElementName)
{
    // The indentation, "<" and a short name in one piece.
    constexpr std::size_t kShortUnits = 96;
    const auto indent = static_cast<std::size_t>(std::max<int32_t>(_indent, 0));
    if (uint8_t* const bytes = ByteRoom(indent + 1 + xmlElementName.size())) {
        uint8_t* out = std::fill_n(bytes, indent, uint8_t('\t'));
        *out++ = '<';
        // On a non-ASCII name _bytesPos has not moved, so the tabs and '<' just written do not
        // count and the tag is built anew below.
        if ((out = NarrowAscii(xmlElementName, out)) != nullptr) {
            _bytesPos = out;
            _state = State::WritingAttributes;
            return;
        }
    }
    if (indent + 1 + xmlElementName.size() <= kShortUnits) {
        char16_t local[kShortUnits];
        // Null when not buffering: the tag is then put together in local and still reaches the
        // target in one call.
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
    // Only tags of more than 96 units, indentation included, that could not go out as bytes get
    // here.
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

void XmlWriter::WriteCheckedAttribute(std::string_view paddedPrefix, std::size_t prefixLength,
                                      std::u16string_view attributeName, std::u16string_view value)
{
    DRAWING_ASSERT(_state == State::WritingAttributes);
    DRAWING_ASSERT(paddedPrefix.size() % 8 == 0 && paddedPrefix.size() >= kMinPaddedBytes
                   && prefixLength <= paddedPrefix.size());
    // Room is asked for the full padding, not just prefixLength, since the copy writes all of it.
    // A 7-byte prefix padded to 16 with the value 12 puts the digits at bytes 7 and 8, the quote
    // at 9, and leaves _bytesPos at 10.
    if (uint8_t* const bytes = ByteRoom(paddedPrefix.size() + value.size() + 1)) {
        // Whole words; the value overwrites the padding.
        CopyPadded(paddedPrefix, bytes);
        if (uint8_t* out = NarrowPlainAttributeValue(value, bytes + prefixLength)) {
            *out++ = '"';
            _bytesPos = out;
            return;
        }
    }
    // Also reached after a value turned out to need escaping or to be non-ASCII; nothing of the
    // attempt was counted, so the attribute is written whole from its start.
    WriteAttributeText(attributeName, value);
}

void XmlWriter::WriteAttributeText(std::u16string_view attributeName, std::u16string_view value)
{
    // A short attribute without units to escape, nearly every one of a
    // page, goes to the target in one call instead of five.
    if (uint8_t* const bytes = ByteRoom(attributeName.size() + value.size() + 4)) {
        // The 4 units beyond name and value are the space, the equals sign and the two quotes.
        uint8_t* out = bytes;
        *out++ = ' ';
        if ((out = NarrowAscii(attributeName, out)) != nullptr) {
            *out++ = '=';
            *out++ = '"';
            if ((out = NarrowPlainAttributeValue(value, out)) != nullptr) {
                *out++ = '"';
                _bytesPos = out;
                return;
            }
        }
    }
    constexpr std::size_t kShortUnits = 96;
    // Non-ASCII values are fine here, but entities would lengthen the text beyond the computed
    // size, so values needing them are kept out. A 4-unit name leaves room for a value of 88
    // units; 89 goes out in pieces.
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
    if (uint8_t* const bytes = ByteRoom(3)) {
        std::memcpy(bytes, ">\r\n", 3);
        _bytesPos = bytes + 3;
    } else {
        WriteRaw(u">\r\n");
    }
    // The level grows here and not when the element begins, so an element that ends without
    // CloseStartTag leaves the indentation untouched.
    ++_indent;
    _state = State::WritingElement;
}

void XmlWriter::EndElement(std::u16string_view name)
{
    // The start tag is still open, so the element has no children and closes itself; name is not
    // used.
    if (_state == State::WritingAttributes) {
        if (uint8_t* const bytes = ByteRoom(4)) {
            std::memcpy(bytes, "/>\r\n", 4);
            _bytesPos = bytes + 4;
            _state = State::WritingElement;
            return;
        }
        WriteRaw(u"/>\r\n");
        _state = State::WritingElement;
        return;
    }
    DRAWING_ASSERT(_state == State::WritingElement);
    DRAWING_ASSERT(_indent > 0);
    // Lowered before writing so that the end tag lines up with its start tag: begun at 1, children
    // at 2, ended at 1. No stack of open names is kept, so the caller must pass the name it began
    // with.
    if (_indent > 0)
        --_indent;
    // The indentation, "</", an ASCII name and ">\r\n" in one piece.
    const auto indent = static_cast<std::size_t>(std::max<int32_t>(_indent, 0));
    if (uint8_t* const bytes = ByteRoom(indent + name.size() + 5)) {
        uint8_t* out = std::fill_n(bytes, indent, uint8_t('\t'));
        *out++ = '<';
        *out++ = '/';
        if ((out = NarrowAscii(name, out)) != nullptr) {
            std::memcpy(out, ">\r\n", 3);
            _bytesPos = out + 3;
            return;
        }
    }
    WriteIndent();
    WriteRaw(u"</");
    WriteRaw(name);
    WriteRaw(u">\r\n");
}

void XmlWriter::Flush()
{
    // This closes the byte room but not the buffering; the next ByteRoom call opens a new room
    // through RefillByteRoom.
    CommitBytes();
    HandOver();
    _target->Flush();
}

void XmlWriter::BeginBuffering()
{
    // Allocated once and kept for later rounds. The units start uninitialized, which is fine
    // because only the first _pendingCount are ever read.
    if (!_pending)
        _pending = std::make_unique_for_overwrite<char16_t[]>(kPendingUnits);
    _buffering = true;
    // Asking for one byte finds out whether the target takes bytes at all; the answer stands until
    // the next BeginBuffering. Room that is offered stays open for the first write.
    const std::span<uint8_t> room = _target->GetAsciiRoom(1);
    _targetTakesBytes = !room.empty();
    if (_targetTakesBytes) {
        _bytesBegin = _bytesPos = room.data();
        _bytesEnd = room.data() + room.size();
    }
}

void XmlWriter::EndBuffering()
{
    _buffering = false;
    // CommitBytes also clears the room pointers. Were they left set, ByteRoom would go on handing
    // out the old room without looking at _buffering.
    CommitBytes();
    HandOver();
}

uint8_t* XmlWriter::RefillByteRoom(std::size_t count)
{
    // Tested before anything is handed over: with a target that takes no bytes, _pending would
    // otherwise be emptied at each attempt and never gather large pieces.
    if (!_buffering || !_targetTakesBytes)
        return nullptr;
    CommitBytes();
    HandOver();
    const std::span<uint8_t> room = _target->GetAsciiRoom(count);
    // The empty test matters for a count of 0, as from an empty run in WriteEscaped, where the
    // size test alone would accept a room without memory.
    if (room.size() < count || room.empty()) {
        // Handed in at once: the target is called again before any bytes.
        if (!room.empty())
            _target->AsciiWritten(0);
        return nullptr;
    }
    _bytesBegin = _bytesPos = room.data();
    _bytesEnd = room.data() + room.size();
    return _bytesPos;
}

void XmlWriter::CommitBytes()
{
    if (_bytesBegin == nullptr)
        return;
    // Closed first: a target that throws does not get the bytes twice.
    const auto count = static_cast<std::size_t>(_bytesPos - _bytesBegin);
    _bytesBegin = _bytesPos = _bytesEnd = nullptr;
    _target->AsciiWritten(count);
}

void XmlWriter::Put(const char16_t* units, std::size_t count)
{
    if (!_buffering) {
        _target->WriteUnits(units, count);
        return;
    }
    if (uint8_t* const bytes = ByteRoom(count)) {
        if (uint8_t* const end = NarrowAscii({units, count}, bytes)) {
            _bytesPos = end;
            return;
        }
    }
    // Bytes already in the room come before these units in the text, so they must reach the target
    // first.
    CommitBytes();
    // _pendingCount never exceeds kPendingUnits, so the subtraction cannot wrap. With 4000 units
    // pending, 200 more exceed the 96 left: the 4000 are handed over and the 200 start the buffer
    // again. A piece larger than the whole buffer goes directly, after what was pending.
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
    if (unit < 0x80) {
        if (uint8_t* const bytes = ByteRoom(1)) {
            *bytes = static_cast<uint8_t>(unit);
            ++_bytesPos;
            return;
        }
    }
    CommitBytes();
    // Makes space before the store, so the index stays below kPendingUnits.
    if (_pendingCount == kPendingUnits)
        HandOver();
    _pending[_pendingCount++] = unit;
}

// Only reserves: the caller adds what it really wrote to _pendingCount, and must do so before any
// other write, which would reuse the same place.
char16_t* XmlWriter::PendingRoom(std::size_t count)
{
    if (!_buffering || count > kPendingUnits)
        return nullptr;
    CommitBytes();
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
    // runBegin marks the first unit not yet written. For a<b the unit at 1 is escaped: a goes out,
    // then the entity, runBegin becomes 2, and b follows after the loop.
    std::size_t runBegin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool escaped = unit < 64 ? ((lowEscapes >> unit) & 1) != 0
                                       : highEscapes && escapes.find(unit) != std::u16string_view::npos;
        if (!escaped)
            continue;
        // Empty when two escaped units stand side by side or the text starts with one; Put takes a
        // count of 0.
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
    // The rest after the last escaped unit, or the whole text when none was found, as with the
    // default empty escapes.
    Put(text.data() + runBegin, text.size() - runBegin);
}

void XmlWriter::WriteRaw(std::u16string_view text) { Put(text.data(), text.size()); }

void XmlWriter::WriteIndent()
{
    static constexpr std::u16string_view kTabs = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // An indentation of 20 goes out as 16 tabs and then 4; zero writes nothing.
    for (int32_t left = _indent; left > 0; left -= static_cast<int32_t>(kTabs.size()))
        WriteRaw(
            kTabs.substr(0, static_cast<std::size_t>(std::min<int32_t>(left, static_cast<int32_t>(kTabs.size())))));
}

} // namespace Drawing
