#include "Mimics/DrawingLib/Text/TranslationTableFile.h"

#include "Mimics/DrawingLib/Host/IArchiveMemberReader.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Xml/XmlReader.h"

#include <string_view>
#include <vector>

namespace Drawing {

namespace {

constexpr char16_t kSharedStringsMember[] = u"xl/sharedStrings.xml";
constexpr char16_t kSheet1Member[] = u"xl/worksheets/sheet1.xml";
constexpr int32_t kHeaderRow = 10;
constexpr std::size_t kColumnCount = 25; // B to Z

// Reads the whole text as a decimal number.
bool ParseDecimal(std::u16string_view text, uint64_t& value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - u'0');
        if (value > 0xFFFFFFFFull)
            return false;
    }
    return true;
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

} // namespace

TranslationTableFile::TranslationTableFile(Dictionary& dictionary, StringBuffer workbookPath)
    : _dictionary(dictionary)
    , _workbookPath(std::move(workbookPath))
{}

bool TranslationTableFile::ReadDeclaration(XmlReader& reader)
{
    std::vector<XmlAttribute> attributes;
    reader.ReadXmlDeclaration(&attributes);
    for (const XmlAttribute& attribute : attributes) {
        if (attribute.name.View() == u"encoding" && attribute.value.View() == u"UTF-8")
            return true;
    }
    _errorText = u"XML declaration encoding";
    return false;
}

template <typename ReadBody>
bool TranslationTableFile::ReadMember(IArchiveMemberReader& host, const char16_t* member, const char16_t* root,
                                      const char16_t* missingRootText, ReadBody readBody)
{
    std::vector<uint8_t> bytes;
    if (!host.ReadArchiveMember(_workbookPath, StringBuffer(member), bytes, &_errorText))
        return false;
    XmlReader reader(bytes, StringBuffer(member));
    if (!ReadDeclaration(reader))
        return false;
    const TextRange rootTag = reader.ReadStartTag(root);
    if (rootTag.IsEmpty()) {
        _errorText = missingRootText;
        return false;
    }
    reader.ReadAttributes(nullptr);
    if (reader.ReadEndOfStartTag())
        return true;
    return readBody(reader, rootTag);
}

bool TranslationTableFile::ReadSharedStrings(IArchiveMemberReader& host)
{
    return ReadMember(host, kSharedStringsMember, u"sst", u"sst", [this](XmlReader& reader, TextRange root) {
        while (!reader.ReadEndTag(root)) {
            if (reader.SkipText())
                continue;
            const TextRange item = reader.ReadStartTag(u"si");
            if (item.IsEmpty()) {
                _errorText = u"si";
                return false;
            }
            _sharedStrings.push_back(ReadChildTexts(reader, item, u"t"));
        }
        return true;
    });
}

bool TranslationTableFile::ReadSheet1(IArchiveMemberReader& host)
{
    if (!ReadSharedStrings(host))
        return false;
    return ReadMember(host, kSheet1Member, u"worksheet", u"XML <worksheet> not found",
                      [this](XmlReader& reader, TextRange root) {
                          ForEachChildNamed(reader, root, u"sheetData", [&](TextRange) { ReadSheetData(reader); });
                          return true;
                      });
}

void TranslationTableFile::ReadSheetData(XmlReader& reader)
{
    const TextRange name{u"sheetData", u"sheetData" + 9};
    reader.ReadAttributes(nullptr);
    if (reader.ReadEndOfStartTag())
        return;
    ForEachChildNamed(reader, name, u"row", [&](TextRange) { ReadRow(reader); });
}

void TranslationTableFile::ReadRow(XmlReader& reader)
{
    const TextRange name{u"row", u"row" + 3};
    reader.ReadAttributes(nullptr);
    if (reader.ReadEndOfStartTag())
        return;
    ForEachChildNamed(reader, name, u"c", [&](TextRange cell) {
        std::vector<XmlAttribute> attributes;
        reader.ReadAttributes(&attributes);
        StringBuffer reference;
        bool hasReference = false;
        for (const XmlAttribute& attribute : attributes) {
            if (attribute.name.View() == u"r") {
                const TextRange value = attribute.value.GetRange();
                reference.Assign(value.begin, value.end);
                hasReference = true;
            }
        }
        if (reader.ReadEndOfStartTag())
            return;
        ForEachChildNamed(reader, cell, u"v", [&](TextRange v) {
            StringBuffer value;
            AppendElementText(reader, v, value);
            if (hasReference)
                AddCell(reference, value);
        });
    });
}

void TranslationTableFile::AddCell(const StringBuffer& reference, const StringBuffer& indexText)
{
    const std::u16string_view r = reference.View();
    if (r.size() < 2 || r[0] < u'B' || r[0] > u'Z' || r[1] < u'0' || r[1] > u'9')
        return;
    uint64_t row = 0;
    uint64_t index = 0;
    if (!ParseDecimal(r.substr(1), row) || row < static_cast<uint64_t>(kHeaderRow))
        return;
    // A cell that names no shared string is ignored.
    if (!ParseDecimal(indexText.View(), index) || index >= _sharedStrings.size())
        return;
    const StringBuffer& text = _sharedStrings[static_cast<std::size_t>(index)];
    const auto column = static_cast<std::size_t>(r[0] - u'B');
    if (row == static_cast<uint64_t>(kHeaderRow)) {
        if (_columnLanguages.size() <= column)
            _columnLanguages.resize(std::min(kColumnCount, column + 1), 0);
        _columnLanguages[column] = _dictionary.AddLanguage(text);
        return;
    }
    if (column == 0)
        _currentKey = text;
    // A column without a header cell has no language.
    if (column >= _columnLanguages.size())
        return;
    _dictionary.AddPhrase(_columnLanguages[column], _currentKey, text);
}

} // namespace Drawing
