#pragma once

#include "platform/FatalErrorReporter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace Drawing {

class ICharWriteStream;

// Streaming writer of the engine's XML subset: the declaration, then
// elements with attributes, one per line, indented with tabs, lines ending
// in CR LF. Writes no text content and no comments. Calls out of order are
// internal errors.
class XmlWriter {
public:
    enum class State : int32_t {
        WritingXmlDeclaration = 0,
        WritingElement = 1,
        WritingAttributes = 2,
    };

    // Units escaped in attribute values; ">" stays as it is.
    static constexpr std::u16string_view kAttributeEscapes = u"\"'<&";
    // The least size of a padded prefix or tag (below).
    static constexpr std::size_t kMinPaddedBytes = 16;

    // The stream must outlive the writer; no reference is held on it.
    explicit XmlWriter(ICharWriteStream* target) noexcept
        : _target(target)
    {}
    virtual ~XmlWriter() = default;
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void WriteXmlDeclaration();
    void BeginElement(std::u16string_view name);
    void WriteAttribute(std::u16string_view name, std::u16string_view value);
    void CloseStartTag();
    void EndElement(std::u16string_view name);
    void Flush();
    // Units in escapes are written as their entity references.
    void WriteEscaped(std::u16string_view text, std::u16string_view escapes = {});

    int32_t GetIndent() const noexcept { return _indent; }

protected:
    // For names the caller has found valid before: not checked again.
    void BeginCheckedElement(std::u16string_view name);
    // The same with '<' and the name as ASCII bytes, the first tagLength of
    // paddedTag, padded as paddedPrefix below.
    void BeginCheckedElement(std::string_view paddedTag, std::size_t tagLength, std::u16string_view name);
    void WriteCheckedAttribute(std::u16string_view name, std::u16string_view value);
    // The same with the name's ' name="' already as ASCII bytes, the first
    // prefixLength of paddedPrefix, which is whole 8-byte words, at least
    // kMinPaddedBytes.
    void WriteCheckedAttribute(std::string_view paddedPrefix, std::size_t prefixLength, std::u16string_view name,
                               std::u16string_view value);

    // An attribute whose value the caller puts in as ASCII bytes with
    // nothing to escape: writes ' name="' from paddedPrefix as above and
    // answers where at most maxValueBytes of value go, then EndAsciiValue
    // takes the end of the value. Null, with nothing written, when bytes
    // cannot go straight out; the caller then writes the attribute as text.
    uint8_t* BeginAsciiValue(std::string_view paddedPrefix, std::size_t prefixLength, std::size_t maxValueBytes)
    {
        DRAWING_ASSERT(_state == State::WritingAttributes);
        uint8_t* const bytes = ByteRoom(paddedPrefix.size() + maxValueBytes + 1);
        if (bytes == nullptr)
            return nullptr;
        CopyPadded(paddedPrefix, bytes);
        return bytes + prefixLength;
    }
    void EndAsciiValue(uint8_t* valueEnd)
    {
        *valueEnd++ = '"';
        _bytesPos = valueEnd;
    }

    // Between the two, what is written gathers here and goes to the target
    // in large pieces (and at Flush) instead of a call per attribute. The
    // owner must not write to the target directly in between.
    void BeginBuffering();
    void EndBuffering();
    bool IsBuffering() const noexcept { return _buffering; }

private:
    static constexpr std::size_t kPendingUnits = 4096;

    void Put(const char16_t* units, std::size_t count);
    void PutUnit(char16_t unit);
    // Room for count units in the gathered text, or null when not gathering
    // or count is too large.
    char16_t* PendingRoom(std::size_t count);
    void HandOver();

    // While gathering, ASCII goes as bytes straight into the room the target
    // offers, other text as units into _pending; at most one of the two
    // holds anything at a time, so the order stays. Room for count bytes, or
    // null: then units are written.
    uint8_t* ByteRoom(std::size_t count)
    {
        if (static_cast<std::size_t>(_bytesEnd - _bytesPos) >= count && _bytesPos != nullptr)
            return _bytesPos;
        return RefillByteRoom(count);
    }
    uint8_t* RefillByteRoom(std::size_t count);
    // Whole words of padded at out; the bytes past the text are for the
    // caller to overwrite.
    static void CopyPadded(std::string_view padded, uint8_t* out)
    {
        std::memcpy(out, padded.data(), kMinPaddedBytes);
        for (std::size_t i = kMinPaddedBytes; i < padded.size(); i += 8)
            std::memcpy(out + i, padded.data() + i, 8);
    }
    // Hands the bytes written into the room to the target and closes it.
    void CommitBytes();

    void WriteStartTag(std::u16string_view name);
    void WriteAttributeText(std::u16string_view name, std::u16string_view value);
    void WriteRaw(std::u16string_view text);
    void WriteIndent();

    ICharWriteStream* _target;
    std::unique_ptr<char16_t[]> _pending;
    std::size_t _pendingCount = 0;
    uint8_t* _bytesBegin = nullptr;
    uint8_t* _bytesPos = nullptr;
    uint8_t* _bytesEnd = nullptr;
    bool _buffering = false;
    bool _targetTakesBytes = false;
    int32_t _indent = 0;
    State _state = State::WritingXmlDeclaration;
};

} // namespace Drawing
