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

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

uint32_t Read32(const std::string& bytes, std::size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]))
        | static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8
        | static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16
        | static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

uint16_t Read16(const std::string& bytes, std::size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at])
                                 | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The sheets the workbook globals list, counted straight from the file: the
// library takes time that grows with the square of that count before it
// answers it. None when the file is not laid out as expected (the library
// then has its say) or the workbook stream is small enough for any count.
std::optional<uint64_t> CountListedSheets(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.append(buffer, n);
        if (bytes.size() > XlsReadLimits::kMaxFileBytes)
            break;
    }
    std::fclose(file);
    if (bytes.size() < 512 || bytes.size() > XlsReadLimits::kMaxFileBytes
        || bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
        return std::nullopt;
    const uint16_t shift = Read16(bytes, 30);
    if (shift != 9 && shift != 12)
        return std::nullopt;
    const std::size_t sectorSize = std::size_t(1) << shift;
    const std::size_t sectors = bytes.size() / sectorSize; // the header's included
    const auto sectorAt = [&](uint32_t sector) -> std::optional<std::size_t> {
        if (sector + std::size_t(1) >= sectors)
            return std::nullopt;
        return (sector + std::size_t(1)) * sectorSize;
    };
    constexpr uint32_t kFree = 0xFFFFFFFF;
    constexpr uint32_t kEnd = 0xFFFFFFFE;
    std::vector<uint32_t> fatSectors;
    for (std::size_t i = 0; i < 109; ++i) {
        const uint32_t sector = Read32(bytes, 76 + 4 * i);
        if (sector != kFree)
            fatSectors.push_back(sector);
    }
    uint32_t difat = Read32(bytes, 68);
    for (std::size_t steps = 0; difat != kEnd && difat != kFree; ++steps) {
        const auto at = sectorAt(difat);
        if (!at || steps > sectors)
            return std::nullopt;
        for (std::size_t i = 0; i + 1 < sectorSize / 4; ++i) {
            const uint32_t sector = Read32(bytes, *at + 4 * i);
            if (sector != kFree)
                fatSectors.push_back(sector);
        }
        difat = Read32(bytes, *at + sectorSize - 4);
    }
    if (fatSectors.size() > sectors)
        return std::nullopt;
    std::vector<uint32_t> fat;
    for (const uint32_t sector : fatSectors) {
        const auto at = sectorAt(sector);
        if (!at)
            return std::nullopt;
        for (std::size_t i = 0; i < sectorSize / 4; ++i)
            fat.push_back(Read32(bytes, *at + 4 * i));
    }
    // A chain of sectors read whole, every step checked, no loop followed.
    const auto readChain = [&](uint32_t first, std::size_t limit) -> std::optional<std::string> {
        std::string out;
        uint32_t sector = first;
        for (std::size_t steps = 0; sector != kEnd && out.size() < limit; ++steps) {
            const auto at = sectorAt(sector);
            if (!at || steps > sectors || sector >= fat.size())
                return std::nullopt;
            out.append(bytes, *at, sectorSize);
            sector = fat[sector];
        }
        return out;
    };
    const auto directory = readChain(Read32(bytes, 48), bytes.size());
    if (!directory)
        return std::nullopt;
    for (std::size_t at = 0; at + 128 <= directory->size(); at += 128) {
        const uint16_t nameBytes = Read16(*directory, at + 64);
        if ((*directory)[at + 66] != 2 || nameBytes > 64)
            continue;
        std::string name;
        for (std::size_t i = 0; i + 2 < nameBytes; i += 2)
            name += static_cast<char>(std::toupper(static_cast<unsigned char>((*directory)[at + i])));
        if (name != "WORKBOOK" && name != "BOOK")
            continue;
        const uint32_t size = Read32(*directory, at + 120);
        // A stream in the mini stream is too small to list too many sheets.
        if (size < 4096)
            return std::nullopt;
        const auto stream = readChain(Read32(*directory, at + 116), size);
        if (!stream)
            return std::nullopt;
        uint64_t listed = 0;
        for (std::size_t record = 0; record + 4 <= stream->size() && record < size;) {
            const uint16_t type = Read16(*stream, record);
            if (type == 0x000A) // the end of the globals
                break;
            if (type == 0x0085)
                ++listed;
            record += 4 + Read16(*stream, record + 2);
        }
        return listed;
    }
    return std::nullopt;
}

// The sheet count and the cells the sheets claim, before any cell is read.
int CheckLimits(const char* path)
{
    if (const auto listed = CountListedSheets(path); listed && *listed > XlsReadLimits::kMaxSheets)
        return Fail("more than " + std::to_string(XlsReadLimits::kMaxSheets) + " sheets");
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

// The processor-time limit the program sets ends a read that would take too
// long; the program is told why on a line of its own.
extern "C" void OnProcessorTimeLimit(int)
{
    static const char kText[] = "\nerror\tthe workbook takes too long to read\n";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, kText, sizeof kText - 1);
    ::_exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGXCPU, &OnProcessorTimeLimit);
    if (argc != 2) {
        std::fputs("usage: zentavial-xlsread FILE\n", stderr);
        return 2;
    }
    return Read(argv[1]);
}
