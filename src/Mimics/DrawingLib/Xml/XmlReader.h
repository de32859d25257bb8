#pragma once

#include "Mimics/DrawingLib/Text/Parser.h"
#include "Mimics/DrawingLib/Text/TextRange.h"
#include "Mimics/DrawingLib/Xml/ReadWarning.h"
#include "Mimics/DrawingLib/Xml/XmlAttribute.h"
#include "Mimics/DrawingLib/Xml/XmlValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Drawing {

// Pull reader of the engine's XML subset: a declaration, elements,
// double-quoted attributes, the five predefined entities, comments and, where
// asked for, text. Anything else raises LineNumberError with the current
// line; the reader is not used again after that. Read forward once.
class XmlReader : public Parser {
public:
    // Deeper element nesting is refused as a format error, so a hostile file
    // cannot exhaust the stack.
    static constexpr uint32_t kMaxElementDepth = 512;

    // Answers whether a run ends before unit; fromReference tells a unit
    // written as an entity.
    using StopRule = bool (*)(char16_t unit, bool fromReference);

    XmlReader(const std::vector<uint8_t>& bytes, StringBuffer fileName);
    XmlReader(const uint8_t* bytes, std::size_t count, StringBuffer fileName);

    void ReadXmlDeclaration(std::vector<XmlAttribute>* attributes);
    // True when white space was skipped; comments alone do not count.
    bool SkipSpaceAndComments()
    {
        // Most calls find nothing to skip: told here without a call.
        const char16_t unit = *_readPtr;
        if (unit != u' ' && unit != u'\t' && unit != u'\r' && unit != u'\n' && unit != u'<')
            return false;
        return SkipSpaceAndCommentsHere();
    }
    // Empty, consuming nothing, when no start tag (of that name) is here.
    TextRange ReadStartTag(const char16_t* expectedName = nullptr);
    bool ReadAttributes(std::vector<XmlAttribute>* attributes);
    // True for a self-closed element.
    bool ReadEndOfStartTag()
    {
        const bool selfClosed = *_readPtr == u'/';
        if (selfClosed)
            MoveOnLine(_readPtr + 1);
        ExpectUnit(u'>');
        SkipSpaceAndComments();
        return selfClosed;
    }
    bool ReadEndTag(const char16_t* name);
    bool ReadEndTag(TextRange name);
    XmlValue ReadText(StopRule stopRule);
    bool ReadTextInto(StringBuffer& text);
    bool SkipText();
    void SkipElementBody(TextRange name);
    void SkipElement();

    std::vector<ReadWarning>& GetWarnings() noexcept { return _warnings; }
    const std::vector<ReadWarning>& GetWarnings() const noexcept { return _warnings; }

    // The units below 64 that end a plain run of an attribute value: NUL,
    // the line ends, the ampersand and both quotes.
    static constexpr uint64_t kAttributeValueStopBits = (uint64_t(1) << u'\0') | (uint64_t(1) << u'\r')
        | (uint64_t(1) << u'\n') | (uint64_t(1) << u'&') | (uint64_t(1) << u'"') | (uint64_t(1) << u'\'');

protected:
    // Reads one attribute when a name starts here. value points into the
    // file's text or, when it held an entity reference (isDecoded), into
    // decoded; both stay valid until decoded or the reader change.
    [[gnu::always_inline]] bool ReadAttribute(TextRange& name, TextRange& value, StringBuffer& decoded, bool& isDecoded)
    {
        // Fast path, inlined into the readers' attribute loops, for what the
        // writer writes: an ASCII name, =" right after it, a value without
        // line end or entity reference, and its closing quote. Anything else
        // is read again from the start by the general path.
        const char16_t* const nameBegin = _readPtr;
        if (*nameBegin >= 0x80)
            return ReadAttributeGeneral(name, value, decoded, isDecoded);
        // No name here: the end of the start tag, nearly always.
        if ((XmlNameClasses::kAscii[*nameBegin] & XmlNameClasses::kStart) == 0)
            return false;
        const char16_t* const nameEnd = SkipAsciiNameChars(nameBegin + 1);
        if (nameEnd[0] != u'=' || nameEnd[1] != u'"')
            return ReadAttributeGeneral(name, value, decoded, isDecoded);
        if (!ReadPlainValue(nameEnd + 2, value))
            return ReadAttributeGeneral(name, value, decoded, isDecoded);
        name = {nameBegin, nameEnd};
        isDecoded = false;
        return true;
    }
    // head and tail, padded for the pattern comparisons.
    static std::u16string MakePattern(std::u16string_view head, std::u16string_view tail)
    {
        std::u16string pattern(head);
        pattern += tail;
        pattern.resize((pattern.size() + kPatternBlock - 1) / kPatternBlock * kPatternBlock, u'\0');
        return pattern;
    }
    // What ReadExpectedAttribute compares: name, =" and the padding.
    static std::u16string MakeExpectedPattern(std::u16string_view name) { return MakePattern(name, u"=\""); }
    // What ReadStartTagNamed compares: '<', name and the padding.
    static std::u16string MakeStartTagPattern(std::u16string_view name) { return MakePattern(u"<", name); }
    // ReadAttribute's fast path for an attribute the caller expects by
    // name, as the elements of a page repeat theirs: true with the value
    // when the attribute here has that name and the fast path's form;
    // otherwise false, having consumed nothing. pattern comes from
    // MakeExpectedPattern; length is the name's length plus 2.
    [[gnu::always_inline]] bool ReadExpectedAttribute(const char16_t* pattern, std::size_t length, TextRange& value)
    {
        if (!StartsWithPattern(_readPtr, pattern, length))
            return false;
        return ReadPlainValue(_readPtr + length, value);
    }

    // ReadStartTag's answer, read faster, when the start tag here has the
    // name pattern gives: '<' and the name, padded as MakeStartTagPattern
    // pads; length counts the '<' and the name. Otherwise false, having
    // consumed nothing.
    [[gnu::always_inline]] bool ReadStartTagNamed(const char16_t* pattern, std::size_t length, TextRange& name)
    {
        if (!StartsWithPattern(_readPtr, pattern, length))
            return false;
        const char16_t* const nameEnd = _readPtr + length;
        // Only the whole name: a longer one is another.
        if (IsXmlNameChar(*nameEnd))
            return false;
        name = {_readPtr + 1, nameEnd};
        MoveOnLine(nameEnd);
        SkipBlankBeforeAttribute();
        return true;
    }

    // Counts one level of element nesting while alive.
    class DepthGuard {
    public:
        explicit DepthGuard(XmlReader& reader);
        ~DepthGuard() { --_reader._depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        XmlReader& _reader;
    };

    std::vector<ReadWarning> _warnings;

private:
    bool SkipSpaceAndCommentsHere();
    // ReadAttribute for every form the subset allows, read from the start.
    bool ReadAttributeGeneral(TextRange& name, TextRange& value, StringBuffer& decoded, bool& isDecoded);
    // A value without line end or entity reference from valueBegin to its
    // closing quote: read, with the blank after it; otherwise false, the
    // cursor unmoved.
    bool ReadPlainValue(const char16_t* valueBegin, TextRange& value)
    {
        const char16_t* const valueEnd = SkipPlainAttributeUnits(valueBegin);
        if (*valueEnd != u'"')
            return false;
        value = {valueBegin, valueEnd};
        MoveOnLine(valueEnd + 1);
        SkipBlankBeforeAttribute();
        return true;
    }
    // Past the units of an attribute value that end no plain run: a block
    // at a time while all its units lie at or above '(' (every stop lies
    // below), then unit by unit from the first that does not.
    static const char16_t* SkipPlainAttributeUnits(const char16_t* p) noexcept
    {
        static_assert(kAttributeValueStopBits >> u'(' == 0);
#if defined(__SSE2__)
        for (const __m128i stops = _mm_set1_epi16(u'(');; p += 8) {
            // Compared as signed: a unit from 0x8000 on counts as below and
            // goes to the unit by unit test.
            const auto below = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi16(LoadEightUnits(p), stops)));
            if (below != 0) {
                p += std::countr_zero(below) / 2;
                // Nearly always the closing quote.
                if (*p == u'"')
                    return p;
                break;
            }
        }
#else
        for (;;) {
            // Bit 15 of each lane tells whether its low 15 bits reach '(':
            // a unit from 0x8000 on may go to the unit by unit test.
            const uint64_t reached = (LoadFourUnits(p) & 0x7FFF7FFF7FFF7FFFu) + 0x7FD87FD87FD87FD8u;
            const uint64_t below = ~reached & 0x8000800080008000u;
            if (below != 0) {
                p += FirstMarkedLane(below);
                // Nearly always the closing quote.
                if (*p == u'"')
                    return p;
                break;
            }
            p += 4;
        }
#endif
        while (*p >= 64 || ((kAttributeValueStopBits >> *p) & 1) == 0)
            ++p;
        return p;
    }

    // One blank before an attribute's name, nearly always what follows an
    // element's name or a value: passed without the general skip.
    void SkipBlankBeforeAttribute()
    {
        const char16_t next = _readPtr[1];
        if (_readPtr[0] == u' ' && next != u' ' && next != u'\t' && next != u'\r' && next != u'\n' && next != u'<')
            MoveOnLine(_readPtr + 1);
        else
            SkipSpaceAndComments();
    }
    // One unit that is neither a line end nor the terminator.
    void ExpectUnit(char16_t unit)
    {
        if (*_readPtr != unit)
            ThrowLineError();
        MoveOnLine(_readPtr + 1);
    }
    // kAnyUnit: stop may end the run at any unit; otherwise only at the
    // units below 64 that kSpecial names (with NUL, CR, LF and '&').
    template <bool kAnyUnit, uint64_t kSpecial, class Stop>
    TextRange ScanText(Stop stop, StringBuffer& decoded, bool& isDecoded);

    uint32_t _depth = 0;
};

} // namespace Drawing
