#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Drawing {

class Dictionary;
class IArchiveMemberReader;
struct XlsxCell;

// Reads one translation workbook (.xlsx) into a dictionary: row 10 of the
// first sheet names the language of each column B to Z, each later row holds
// a phrase keyed by its column-B text. Only shared-string cells count. The
// sheet is read aside and reaches the dictionary only when read whole.
// Built for one read.
class TranslationTableFile {
public:
    TranslationTableFile(Dictionary& dictionary, StringBuffer workbookPath);

    // Reads the shared strings, then the sheet; false with GetErrorText.
    bool ReadSheet1(IArchiveMemberReader& host);
    const StringBuffer& GetErrorText() const noexcept { return _errorText; }

private:
    void AddCell(const XlsxCell& cell, const std::vector<StringBuffer>& sharedStrings);

    Dictionary& _dictionary;
    StringBuffer _workbookPath;
    StringBuffer _errorText;
    struct Phrase {
        std::size_t column = 0;
        StringBuffer key;
        StringBuffer text;
    };

    StringBuffer _currentKey;
    // The columns up to the last one with a header cell.
    std::size_t _headedColumns = 0;
    // The header cells' columns and names in the order read.
    std::vector<std::pair<std::size_t, StringBuffer>> _headerOrder;
    std::vector<Phrase> _phrases;
};

} // namespace Drawing
