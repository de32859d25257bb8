#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <vector>

namespace Drawing {

class Dictionary;
class IArchiveMemberReader;
struct XlsxCell;

// Reads one translation workbook (.xlsx) into a dictionary: row 10 of the
// first sheet names the language of each column B to Z, each later row holds
// a phrase keyed by its column-B text. Only shared-string cells count.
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
    StringBuffer _currentKey;
    std::vector<int32_t> _columnLanguages;
};

} // namespace Drawing
