// A tank-table workbook as the tank-table grid reads it: the bytes are the
// file, an .xlsx when they start as a ZIP package does, else an old .xls.
// Every sheet is opened and every column read as text and as numbers.

#include "FuzzQtApplication.h"
#include "FuzzSupport.h"
#include "diagnostics/CExcelRead_ADO.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZvFuzz::EnsureQtApplication();
    const bool package = size >= 2 && data[0] == 'P' && data[1] == 'K';
    const char* name = package ? "tanks.xlsx" : "tanks.xls";
    ZvFuzz::WriteScratchFile(name, data, size);
    CExcelRead_ADO reader;
    reader.SetFolder(QString::fromStdString(ZvFuzz::ScratchFolder().string()));
    if (!reader.OpenFile(QString::fromLatin1(name)))
        return 0;
    QString sheetName;
    for (int sheets = 0; sheets < 300 && reader.NextSheetName(sheetName); ++sheets) {
        const int columns = reader.OpenSheet(sheetName);
        reader.CountColumns(40);
        for (int column = 1; column <= columns && column <= 64; ++column) {
            if (!reader.SelectColumn(column))
                continue;
            QString text;
            for (int row = 0; row < 64; ++row)
                reader.ReadNextText(text);
            reader.SelectColumn(column);
            double number = 0;
            for (int row = 0; row < 64; ++row)
                reader.ReadNextNumber(number);
        }
        reader.CloseSheet();
    }
    reader.RewindSheets();
    reader.Close();
    return 0;
}
