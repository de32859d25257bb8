#pragma once

#include "Mimics/DrawingLib/Text/Parser.h"
#include "Mimics/DrawingLib/Text/TextRange.h"
#include "Mimics/DrawingLib/Xml/ReadWarning.h"
#include "Mimics/DrawingLib/Xml/XmlAttribute.h"
#include "Mimics/DrawingLib/Xml/XmlValue.h"

#include <cstdint>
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
    bool ReadEndOfStartTag();
    bool ReadEndTag(const char16_t* name);
    bool ReadEndTag(TextRange name);
    XmlValue ReadText(StopRule stopRule);
    bool ReadTextInto(StringBuffer& text);
    bool SkipText();
    void SkipElementBody(TextRange name);
    void SkipElement();

    std::vector<ReadWarning>& GetWarnings() noexcept { return _warnings; }
    const std::vector<ReadWarning>& GetWarnings() const noexcept { return _warnings; }

protected:
    // Reads one attribute when a name starts here. value points into the
    // file's text or, when it held an entity reference (isDecoded), into
    // decoded; both stay valid until decoded or the reader change.
    bool ReadAttribute(TextRange& name, TextRange& value, StringBuffer& decoded, bool& isDecoded);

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
