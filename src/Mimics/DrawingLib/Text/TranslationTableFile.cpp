#include "Mimics/DrawingLib/Text/TranslationTableFile.h"

#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Text/XlsxWorkbookReader.h"

#include <algorithm>

namespace Drawing {

namespace {

constexpr char16_t kSharedStringsMember[] = u"xl/sharedStrings.xml";
constexpr char16_t kSheet1Member[] = u"xl/worksheets/sheet1.xml";
constexpr uint32_t kHeaderRow = 10;
constexpr uint32_t kFirstColumn = 2; // B
constexpr uint32_t kLastColumn = 26; // Z
constexpr std::size_t kColumnCount = kLastColumn - kFirstColumn + 1;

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

} // namespace

TranslationTableFile::TranslationTableFile(Dictionary& dictionary, StringBuffer workbookPath)
    : _dictionary(dictionary)
    , _workbookPath(std::move(workbookPath))
{}

bool TranslationTableFile::ReadSheet1(IArchiveMemberReader& host)
{
    XlsxWorkbookReader workbook(host, _workbookPath);
    const bool read = workbook.ReadSharedStrings(StringBuffer(kSharedStringsMember))
        && workbook.ReadCells(StringBuffer(kSheet1Member),
                              [&](const XlsxCell& cell) { AddCell(cell, workbook.SharedStrings()); });
    if (!read) {
        _errorText = workbook.GetErrorText();
        return false;
    }
    // Only a whole sheet reaches the dictionary: a workbook that breaks off
    // (one caught while it is being written) leaves the texts it had.
    std::vector<int32_t> languages(_headedColumns, 0);
    for (const auto& [column, name] : _headerOrder)
        languages[column] = _dictionary.AddLanguage(name);
    for (const Phrase& phrase : _phrases)
        _dictionary.AddPhrase(languages[phrase.column], phrase.key, phrase.text);
    return true;
}

void TranslationTableFile::AddCell(const XlsxCell& cell, const std::vector<StringBuffer>& sharedStrings)
{
    if (!cell.referenced || cell.kind != XlsxCell::Kind::SharedString || cell.column < kFirstColumn
        || cell.column > kLastColumn || cell.row < kHeaderRow)
        return;
    uint64_t index = 0;
    // Only a cell typed as a shared string holds an index: the value of a
    // number or formula cell taken as one would put an unrelated text in.
    // A cell that names no shared string is ignored.
    if (!ParseDecimal(cell.value.View(), index) || index >= sharedStrings.size())
        return;
    const StringBuffer& text = sharedStrings[static_cast<std::size_t>(index)];
    const std::size_t column = cell.column - kFirstColumn;
    if (cell.row == kHeaderRow) {
        // A column left of a named one without a header cell of its own
        // takes the first language.
        _headedColumns = std::max(_headedColumns, std::min(kColumnCount, column + 1));
        _headerOrder.emplace_back(column, text);
        return;
    }
    if (column == 0)
        _currentKey = text;
    // A column right of every header cell has no language.
    if (column >= _headedColumns)
        return;
    _phrases.push_back(Phrase{column, _currentKey, text});
}

} // namespace Drawing
