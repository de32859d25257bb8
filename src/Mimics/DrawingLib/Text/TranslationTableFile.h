#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <vector>

namespace Drawing {

class Dictionary;
class IArchiveMemberReader;
class XmlReader;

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
    // Reads member of the workbook up to its root's attributes, then its body
    // with readBody(reader, rootTag) unless the root is empty; false with the
    // error text, missingRootText when the root is not root.
    template <typename ReadBody>
    bool ReadMember(IArchiveMemberReader& host, const char16_t* member, const char16_t* root,
                    const char16_t* missingRootText, ReadBody readBody);
    bool ReadSharedStrings(IArchiveMemberReader& host);
    // False with the error text when the declaration's encoding is not "UTF-8".
    bool ReadDeclaration(XmlReader& reader);
    void ReadSheetData(XmlReader& reader);
    void ReadRow(XmlReader& reader);
    void AddCell(const StringBuffer& reference, const StringBuffer& indexText);

    Dictionary& _dictionary;
    StringBuffer _workbookPath;
    StringBuffer _errorText;
    StringBuffer _currentKey;
    std::vector<StringBuffer> _sharedStrings;
    std::vector<int32_t> _columnLanguages;
};

} // namespace Drawing
