/*
 * Opens one archive member at a time, checks its declaration and root element, and walks the body
 * forward only, without building a tree. ReadSheetList comes first in practice: it yields the
 * member paths that ReadSharedStrings and ReadCells take. Cells are handed out with their raw
 * text, so a shared-string cell carries an index that the caller looks up in SharedStrings.
 * Failures found here leave their text in _errorText, while _row and _column carry the position
 * from one cell to the next during ReadCells.
 */
#include "Mimics/DrawingLib/Text/XlsxWorkbookReader.h"

#include "Mimics/DrawingLib/Host/IArchiveMemberReader.h"
#include "Mimics/DrawingLib/Xml/XmlReader.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace Drawing {

namespace {

constexpr char16_t kWorkbookMember[] = u"xl/workbook.xml";
constexpr char16_t kWorkbookRelationsMember[] = u"xl/_rels/workbook.xml.rels";
// Relationship types are compared by their ending, because the transitional and strict forms of
// the format use different URI prefixes. The leading slash makes the whole last segment match, so
// a type ending in "/chartsheet" is not taken for a worksheet.
constexpr std::u16string_view kWorksheetType = u"/worksheet";
constexpr std::u16string_view kSharedStringsType = u"/sharedStrings";

bool EndsWith(std::u16string_view text, std::u16string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Calls read(tag) for each direct child element named child, its start tag
// read; text and every other element up to name's end tag are skipped whole.
template <typename ReadChild>
void ForEachChildNamed(XmlReader& reader, TextRange name, std::u16string_view child, ReadChild read)
{
    while (!reader.ReadEndTag(name)) {
        if (reader.SkipText())
            continue;
        const TextRange tag = reader.ReadStartTag();
        if (tag.IsEmpty())
            reader.SkipElement(); // raises the format error
        if (tag.View() == child)
            read(tag);
        else
            reader.SkipElementBody(tag);
    }
}

// Reads the rest of the start tag, then the element's text into text.
void AppendElementText(XmlReader& reader, TextRange tag, StringBuffer& text)
{
    // The attributes are passed over, but they must be read before the end of the start tag can
    // be. A self-closing element has no end tag to wait for, hence the early return.
    reader.ReadAttributes(nullptr);
    if (reader.ReadEndOfStartTag())
        return;
    while (!reader.ReadEndTag(tag)) {
        if (!reader.ReadTextInto(text))
            reader.SkipElement();
    }
}

// Reads the element's body: the text of its direct children named child,
// every other element skipped whole.
StringBuffer ReadChildTexts(XmlReader& reader, TextRange name, const char16_t* child)
{
    StringBuffer text;
    reader.ReadAttributes(nullptr);
    if (reader.ReadEndOfStartTag())
        return text;
    ForEachChildNamed(reader, name, child, [&](TextRange tag) { AppendElementText(reader, tag, text); });
    return text;
}

// The rest of a start tag whose body does not matter: its attributes by
// name, the body skipped.
std::vector<XmlAttribute> ReadAttributesAndSkip(XmlReader& reader, TextRange tag)
{
    std::vector<XmlAttribute> attributes;
    reader.ReadAttributes(&attributes);
    if (!reader.ReadEndOfStartTag()) {
        while (!reader.ReadEndTag(tag)) {
            if (!reader.SkipText())
                reader.SkipElement();
        }
    }
    return attributes;
}

// A missing attribute and an empty one give the same empty text, so callers cannot tell them
// apart.
StringBuffer AttributeValue(const std::vector<XmlAttribute>& attributes, std::u16string_view name)
{
    for (const XmlAttribute& attribute : attributes) {
        if (attribute.name.View() == name)
            return StringBuffer(attribute.value.View());
    }
    return {};
}

std::u16string ToU16(std::size_t number)
{
    // Decimal digits are ASCII, so widening each char on its own gives valid UTF-16.
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// Accepts plain decimal digits for 1 to limit; a sign, a blank or an empty text fails. On failure
// value is left as it was, except that a text of zeros stores 0 and still answers false.
bool ParseNumber(std::u16string_view text, uint32_t limit, uint32_t& value)
{
    if (text.empty())
        return false;
    uint64_t number = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - u'0');
        // Checked after each digit, so number never exceeds limit * 10 + 9 and a digit string of
        // any length cannot overflow the 64 bits.
        if (number > limit)
            return false;
    }
    value = static_cast<uint32_t>(number);
    return value != 0;
}

// A relationship's target, relative to the workbook's folder or from the
// package root, as a member path; empty when it leaves the package.
StringBuffer MemberOfTarget(std::u16string_view target)
{
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
    // "/xl/worksheets/sheet1.xml" just loses its slash.
    std::u16string path = target.empty() || target[0] != u'/' ? std::u16string(u"xl/") + std::u16string(target)
                                                              : std::u16string(target.substr(1));
    for (char16_t& c : path) {
        if (c == u'\\')
            c = u'/';
    }
    // Nothing is resolved here: two dots in a row anywhere in the path give an empty member, even
    // where the path would stay inside the package.
    if (path.find(u"..") != std::u16string::npos)
        return {};
    return StringBuffer(std::u16string_view(path));
}

XlsxCell::Kind CellKindOf(std::u16string_view type)
{
    if (type == u"s")
        return XlsxCell::Kind::SharedString;
    if (type == u"inlineStr")
        return XlsxCell::Kind::InlineString;
    if (type == u"str")
        return XlsxCell::Kind::FormulaString;
    if (type == u"b")
        return XlsxCell::Kind::Boolean;
    if (type == u"e")
        return XlsxCell::Kind::Error;
    if (type == u"d")
        return XlsxCell::Kind::Date;
    // A cell without a type is a number by the format's default; an explicit "n" and unknown types
    // end here too.
    return XlsxCell::Kind::Number;
}

} // namespace

// The host is kept by reference and must outlive the reader.
XlsxWorkbookReader::XlsxWorkbookReader(IArchiveMemberReader& host, StringBuffer workbookPath)
    : _host(host)
    , _workbookPath(std::move(workbookPath))
{}

bool XlsxWorkbookReader::ParseReference(std::u16string_view reference, uint32_t& column, uint32_t& row)
{
    std::size_t letters = 0;
    uint32_t number = 0;
    while (letters < reference.size() && reference[letters] >= u'A' && reference[letters] <= u'Z') {
        // Base 26 without a zero digit, A being 1 and Z 26. "AB" gives 1, then 1 * 26 + 2 = 28;
        // "XFD" gives 24, 630 and 16384, the last column allowed, so "XFE" fails. Lower-case
        // letters are not accepted.
        number = number * 26 + static_cast<uint32_t>(reference[letters] - u'A' + 1);
        if (++letters > 3 || number > kMaxColumns)
            return false;
    }
    if (letters == 0)
        return false;
    if (!ParseNumber(reference.substr(letters), kMaxRows, row))
        return false;
    // Stored only once the row has parsed too, so a failed call leaves column untouched; row may
    // already have been set to 0, as for "A0".
    column = number;
    return true;
}

bool XlsxWorkbookReader::ReadDeclaration(XmlReader& reader)
{
    std::vector<XmlAttribute> attributes;
    reader.ReadXmlDeclaration(&attributes);
    for (const XmlAttribute& attribute : attributes) {
        // The comparison is exact, so a declaration without an encoding, or with "utf-8" in lower
        // case, is refused.
        if (attribute.name.View() == u"encoding" && attribute.value.View() == u"UTF-8")
            return true;
    }
    _errorText = u"XML declaration encoding";
    return false;
}

bool XlsxWorkbookReader::ReadMember(const StringBuffer& member, const char16_t* root, const char16_t* missingRootText,
                                    const ReadBody& readBody)
{
    std::vector<uint8_t> bytes;
    if (!_host.ReadArchiveMember(_workbookPath, member, bytes, &_errorText))
        return false;
    XmlReader reader(bytes, member);
    if (!ReadDeclaration(reader))
        return false;
    const TextRange rootTag = reader.ReadStartTag(root);
    if (rootTag.IsEmpty()) {
        _errorText = missingRootText;
        return false;
    }
    // An empty root counts as success and readBody is not called. An empty <workbook/> therefore
    // gives an empty sheet list, not an error.
    reader.ReadAttributes(nullptr);
    if (reader.ReadEndOfStartTag())
        return true;
    return readBody(reader, rootTag);
}

bool XlsxWorkbookReader::ReadSheetList(std::vector<Sheet>& sheets, StringBuffer& sharedStringsMember)
{
    struct Relationship {
        StringBuffer type;
        StringBuffer target;
    };
    // By id, the first of an id counting; a sheet looks its own up at once.
    std::unordered_map<std::u16string, Relationship> relationships;
    sharedStringsMember.Clear();
    // The relationships are read before the workbook because each sheet gives only an id, and its
    // type and target are found through this map.
    const bool relationsRead = ReadMember(
        StringBuffer(kWorkbookRelationsMember), u"Relationships", u"XML <Relationships> not found",
        [&](XmlReader& reader, TextRange root) {
            ForEachChildNamed(reader, root, u"Relationship", [&](TextRange tag) {
                const std::vector<XmlAttribute> attributes = ReadAttributesAndSkip(reader, tag);
                Relationship relationship{AttributeValue(attributes, u"Type"), AttributeValue(attributes, u"Target")};
                // Runs before the relationship is moved into the map. Unlike the map, where the
                // first entry of an id stays, the last shared-strings relationship wins here.
                if (EndsWith(relationship.type.View(), kSharedStringsType))
                    sharedStringsMember = MemberOfTarget(relationship.target.View());
                relationships.try_emplace(std::u16string(AttributeValue(attributes, u"Id").View()),
                                          std::move(relationship));
            });
            return true;
        });
    if (!relationsRead)
        return false;
    sheets.clear();
    std::size_t listed = 0;
    bool tooMany = false;
    const bool workbookRead = ReadMember(
        StringBuffer(kWorkbookMember), u"workbook", u"XML <workbook> not found",
        [&](XmlReader& reader, TextRange root) {
            ForEachChildNamed(reader, root, u"sheets", [&](TextRange list) {
                reader.ReadAttributes(nullptr);
                if (reader.ReadEndOfStartTag())
                    return;
                ForEachChildNamed(reader, list, u"sheet", [&](TextRange tag) {
                    const std::vector<XmlAttribute> attributes = ReadAttributesAndSkip(reader, tag);
                    // Counted before anything of the sheet is read.
                    if (++listed > kMaxSheets) {
                        tooMany = true;
                        return;
                    }
                    const auto found = relationships.find(std::u16string(AttributeValue(attributes, u"r:id").View()));
                    // Chart and dialog sheets hold no cells.
                    if (found != relationships.end() && EndsWith(found->second.type.View(), kWorksheetType))
                        sheets.push_back(
                            {AttributeValue(attributes, u"name"), MemberOfTarget(found->second.target.View())});
                });
            });
            return true;
        });
    if (!workbookRead)
        return false;
    if (tooMany) {
        // Drops the sheets gathered before the limit was hit, so the caller does not get a partial
        // list along with false.
        sheets.clear();
        const std::u16string text = u"more than " + ToU16(kMaxSheets) + u" sheets";
        _errorText = StringBuffer(std::u16string_view(text));
        return false;
    }
    return true;
}

bool XlsxWorkbookReader::ReadSharedStrings(const StringBuffer& member)
{
    _sharedStrings.clear();
    return ReadMember(member, u"sst", u"sst", [this](XmlReader& reader, TextRange root) {
        while (!reader.ReadEndTag(root)) {
            if (reader.SkipText())
                continue;
            const TextRange item = reader.ReadStartTag(u"si");
            if (item.IsEmpty()) {
                _errorText = u"si";
                return false;
            }
            // An item without text is stored as an empty string as well. Cells refer to items by
            // position, so leaving one out would shift the index of those after it.
            _sharedStrings.push_back(ReadChildTexts(reader, item, u"t"));
        }
        return true;
    });
}

bool XlsxWorkbookReader::ReadCells(const StringBuffer& member, const std::function<void(const XlsxCell&)>& onCell)
{
    // The row position belongs to one worksheet; without the reset, an unnumbered first row would
    // continue from the sheet read before.
    _row = 0;
    return ReadMember(member, u"worksheet", u"XML <worksheet> not found", [&](XmlReader& reader, TextRange root) {
        ForEachChildNamed(reader, root, u"sheetData", [&](TextRange data) {
            reader.ReadAttributes(nullptr);
            if (reader.ReadEndOfStartTag())
                return;
            ForEachChildNamed(reader, data, u"row", [&](TextRange) { ReadRow(reader, onCell); });
        });
        return true;
    });
}

void XlsxWorkbookReader::ReadRow(XmlReader& reader, const std::function<void(const XlsxCell&)>& onCell)
{
    const TextRange name{u"row", u"row" + 3};
    std::vector<XmlAttribute> rowAttributes;
    reader.ReadAttributes(&rowAttributes);
    // A row without its number follows the row before.
    uint32_t number = 0;
    // An unusable number, such as 0 or one above kMaxRows, is treated like a missing one. After
    // row 5 such a row becomes 6; at the start of the sheet it becomes 1.
    _row = ParseNumber(AttributeValue(rowAttributes, u"r").View(), kMaxRows, number) ? number
        : _row != 0                                                                  ? _row + 1
                                                                                     : 1;
    _column = 0;
    if (reader.ReadEndOfStartTag())
        return;
    ForEachChildNamed(reader, name, u"c", [&](TextRange tag) {
        std::vector<XmlAttribute> attributes;
        reader.ReadAttributes(&attributes);
        XlsxCell cell;
        bool hasValue = false;
        cell.kind = CellKindOf(AttributeValue(attributes, u"t").View());
        const StringBuffer reference = AttributeValue(attributes, u"r");
        cell.referenced = !reference.IsEmpty();
        if (cell.referenced) {
            if (!ParseReference(reference.View(), cell.column, cell.row)) {
                // ParseReference may have set one of the two before it failed; both go back to 0
                // so that the caller sees a single form of "no valid place".
                cell.column = 0;
                cell.row = 0;
            }
        } else if (_row <= kMaxRows && _column < kMaxColumns) {
            cell.column = _column + 1;
            cell.row = _row;
        }
        // Done before the body is read, so a cell without a value, which is not reported, still
        // takes up its column.
        _column = cell.column;
        if (!reader.ReadEndOfStartTag()) {
            while (!reader.ReadEndTag(tag)) {
                if (reader.SkipText())
                    continue;
                const TextRange child = reader.ReadStartTag();
                if (child.IsEmpty())
                    reader.SkipElement(); // raises the format error
                if (child.View() == u"v") {
                    AppendElementText(reader, child, cell.value);
                    hasValue = true;
                } else if (child.View() == u"is") {
                    cell.value = ReadChildTexts(reader, child, u"t");
                    hasValue = true;
                } else {
                    reader.SkipElementBody(child);
                }
            }
        }
        // Cells with only a style or a formula are passed over, but an empty <v> is reported with
        // an empty value. The cell is a local of this callback, so onCell must copy what it wants
        // to keep.
        if (hasValue)
            onCell(cell);
    });
}

} // namespace Drawing
