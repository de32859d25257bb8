// A translation workbook (.xlsx): the bytes are the file. The translation
// table reads its first sheet into a dictionary; the sheet list and every
// sheet's cells are read as well, as the tank tables read the same package.

#include "FuzzSupport.h"
#include "Mimics/DrawingD2D/HostFileOperations.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Text/TranslationTableFile.h"
#include "Mimics/DrawingLib/Text/XlsxWorkbookReader.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace Drawing;
    const StringBuffer path(ZvFuzz::WriteScratchFile("texts.xlsx", data, size).u16string());
    // The program's limit of one member.
    Windows::HostFileOperations files(uint64_t(16) << 20);
    try {
        Dictionary dictionary;
        TranslationTableFile table(dictionary, path);
        table.ReadSheet1(files);
    } catch (const LineNumberError&) {
    }
    try {
        XlsxWorkbookReader workbook(files, path);
        std::vector<XlsxWorkbookReader::Sheet> sheets;
        StringBuffer sharedStrings;
        if (workbook.ReadSheetList(sheets, sharedStrings)) {
            if (!sharedStrings.IsEmpty())
                workbook.ReadSharedStrings(sharedStrings);
            for (const XlsxWorkbookReader::Sheet& sheet : sheets)
                workbook.ReadCells(sheet.member, [](const XlsxCell&) {});
        }
    } catch (const LineNumberError&) {
    }
    return 0;
}
