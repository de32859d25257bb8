// zentavial-xlsread FILE
//
// Reads an old binary workbook (.xls) with libfreexl and writes its cells to
// standard output. The program runs it as a short-lived child with limited
// memory and CPU time, so that a fault of the library on a crafted file ends
// this process only. The output is UTF-8 text, one record a line, fields
// separated by tabs; in texts a backslash, tab, line feed and carriage
// return are written as \\, \t, \n and \r:
//   zentavial-xlsread 1          first line
//   sheet NAME                   a sheet; the cells below are its own
//   text INDEX TEXT              a text, numbered from 0, written once
//   n ROW COLUMN NUMBER          a number cell (row and column from 1)
//   t ROW COLUMN INDEX           a text cell naming a text written before
//   end                          last line of a workbook read whole
// A workbook that cannot be read gives "error REASON" and exit status 1.

#include "diagnostics/XlsReadLimits.h"

#include <freexl.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

struct FreeXlCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using Handle = std::unique_ptr<const void, FreeXlCloser>;

std::string Reason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return "file not found";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "not enough memory";
    case FREEXL_BIFF_OBFUSCATED:
        return "workbook is protected";
    default:
        return "not a readable workbook (" + std::to_string(code) + ")";
    }
}

int Fail(const std::string& reason)
{
    std::fputs(("error\t" + reason + "\n").c_str(), stdout);
    std::fflush(stdout);
    return 1;
}

void WriteEscaped(std::string& out, const char* text)
{
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += *c;
        }
    }
}

void Emit(std::string& line)
{
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    line.clear();
}

// The sheet count and the cells the sheets claim, before any cell is read.
int CheckLimits(const char* path)
{
    const void* raw = nullptr;
    const int opened = freexl_open_info(path, &raw);
    const Handle handle(raw);
    if (opened != FREEXL_OK)
        return Fail(Reason(opened));
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return Fail(Reason(FREEXL_INVALID_INFO_ARG));
    if (sheets > XlsReadLimits::kMaxSheets)
        return Fail("more than " + std::to_string(XlsReadLimits::kMaxSheets) + " sheets");
    uint64_t claimed = 0;
    for (unsigned int index = 0; index < sheets; ++index) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(raw, static_cast<unsigned short>(index)) == FREEXL_OK
            && freexl_worksheet_dimensions(raw, &rows, &columns) == FREEXL_OK)
            claimed += static_cast<uint64_t>(rows) * columns;
    }
    if (claimed > XlsReadLimits::kMaxCells)
        return Fail("sheet larger than " + std::to_string(XlsReadLimits::kMaxCells) + " cells");
    return 0;
}

int Read(const char* path)
{
    if (const int refused = CheckLimits(path); refused != 0)
        return refused;
    const void* raw = nullptr;
    const int opened = freexl_open(path, &raw);
    const Handle handle(raw);
    if (opened != FREEXL_OK)
        return Fail(Reason(opened));
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return Fail(Reason(FREEXL_INVALID_INFO_ARG));
    if (sheets > XlsReadLimits::kMaxSheets)
        return Fail("more than " + std::to_string(XlsReadLimits::kMaxSheets) + " sheets");
    std::fputs("zentavial-xlsread 1\n", stdout);
    std::string line;
    uint64_t texts = 0;
    uint64_t cellsLeft = XlsReadLimits::kMaxCells;
    for (unsigned int index = 0; index < sheets; ++index) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        const auto sheet = static_cast<unsigned short>(index);
        int result = freexl_get_worksheet_name(raw, sheet, &name);
        if (result == FREEXL_OK)
            result = freexl_select_active_worksheet(raw, sheet);
        if (result == FREEXL_OK)
            result = freexl_worksheet_dimensions(raw, &rows, &columns);
        if (result != FREEXL_OK)
            return Fail(Reason(result));
        if (static_cast<uint64_t>(rows) * columns > cellsLeft)
            return Fail("sheet larger than " + std::to_string(XlsReadLimits::kMaxCells) + " cells");
        cellsLeft -= static_cast<uint64_t>(rows) * columns;
        line = "sheet\t";
        WriteEscaped(line, name != nullptr ? name : "");
        Emit(line);
        // Shared strings come as the same pointer: written once per sheet.
        std::map<const char*, uint64_t> shared;
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned int column = 0; column < columns; ++column) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(raw, row, static_cast<unsigned short>(column), &value) != FREEXL_OK)
                    continue;
                const std::string place = std::to_string(row + 1) + "\t" + std::to_string(column + 1) + "\t";
                switch (value.type) {
                case FREEXL_CELL_INT:
                    line = "n\t" + place + std::to_string(value.value.int_value);
                    Emit(line);
                    break;
                case FREEXL_CELL_DOUBLE: {
                    char digits[32];
                    const auto end = std::to_chars(digits, digits + sizeof(digits), value.value.double_value).ptr;
                    line = "n\t" + place + std::string(digits, end);
                    Emit(line);
                    break;
                }
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const char* text = value.value.text_value;
                    if (text == nullptr || *text == '\0')
                        break;
                    const auto [known, added] = shared.try_emplace(text, texts);
                    if (added || value.type != FREEXL_CELL_SST_TEXT) {
                        known->second = texts;
                        line = "text\t" + std::to_string(texts++) + "\t";
                        WriteEscaped(line, text);
                        Emit(line);
                    }
                    line = "t\t" + place + std::to_string(known->second);
                    Emit(line);
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    std::fputs("end\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: zentavial-xlsread FILE\n", stderr);
        return 2;
    }
    return Read(argv[1]);
}
