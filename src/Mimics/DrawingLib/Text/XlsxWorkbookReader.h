#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Drawing {

class IArchiveMemberReader;
class XmlReader;
struct TextRange;

// One cell of a worksheet as the package holds it.
struct XlsxCell {
    enum class Kind : uint8_t { Number, SharedString, InlineString, FormulaString, Boolean, Error, Date };

    // 1 for column A and row 1; 0 when the reference is missing or lies
    // outside a worksheet's 16384 columns and 1048576 rows.
    uint32_t column = 0;
    uint32_t row = 0;
    // Whether the cell named its place; otherwise it follows the cell before.
    bool referenced = false;
    Kind kind = Kind::Number;
    // The <v> text, or the inline string's text.
    StringBuffer value;
};

// Reads the parts of an .xlsx workbook through the host's archive read and
// the engine's XML reader: the sheet list with each sheet's member, the
// shared strings and the cells of a worksheet. Every member must declare
// UTF-8. Malformed XML raises LineNumberError; every other failure is false
// with GetErrorText. GUI thread, like the archive read.
class XlsxWorkbookReader {
public:
    static constexpr uint32_t kMaxColumns = 16384;
    static constexpr uint32_t kMaxRows = 1048576;
    // Far above any workbook of the program; a list beyond it is refused
    // before any sheet is read.
    static constexpr std::size_t kMaxSheets = 256;

    struct Sheet {
        StringBuffer name;
        StringBuffer member;
    };

    XlsxWorkbookReader(IArchiveMemberReader& host, StringBuffer workbookPath);

    // The worksheets in the workbook's order, each with its member, and the
    // shared-strings member when the workbook names one. A sheet names its
    // relationship by id; of two relationships with one id the first counts.
    // False for a list of more than kMaxSheets sheets.
    bool ReadSheetList(std::vector<Sheet>& sheets, StringBuffer& sharedStringsMember);
    // Each item's direct <t> texts, rich-text runs left out.
    bool ReadSharedStrings(const StringBuffer& member);
    const std::vector<StringBuffer>& SharedStrings() const noexcept { return _sharedStrings; }
    // Calls onCell for each cell that holds a value or an inline string.
    bool ReadCells(const StringBuffer& member, const std::function<void(const XlsxCell&)>& onCell);

    const StringBuffer& GetErrorText() const noexcept { return _errorText; }

    // "AB12" into 28 and 12; false outside a worksheet's size.
    static bool ParseReference(std::u16string_view reference, uint32_t& column, uint32_t& row);

private:
    using ReadBody = std::function<bool(XmlReader&, TextRange)>;
    // Reads member up to its root's attributes, then its body with
    // readBody(reader, rootTag) unless the root is empty; false with the
    // error text, missingRootText when the root is not root.
    bool ReadMember(const StringBuffer& member, const char16_t* root, const char16_t* missingRootText,
                    const ReadBody& readBody);
    bool ReadDeclaration(XmlReader& reader);
    void ReadRow(XmlReader& reader, const std::function<void(const XlsxCell&)>& onCell);

    IArchiveMemberReader& _host;
    StringBuffer _workbookPath;
    StringBuffer _errorText;
    std::vector<StringBuffer> _sharedStrings;
    uint32_t _row = 0;
    uint32_t _column = 0;
};

} // namespace Drawing
