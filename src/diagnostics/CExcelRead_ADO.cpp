#include "diagnostics/CExcelRead_ADO.h"

#include "Mimics/DrawingD2D/HostFileOperations.h"
#include "Mimics/DrawingLib/Text/XlsxWorkbookReader.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "SystemUtilities/CQORLog.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <memory>

namespace {

constexpr char kOpenSource[] = "CExcelRead_ADO::OpenFile";
constexpr int kCountRow = 3;

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// A workbook name from a page stays inside the folder: relative, no "..".
bool StaysInsideFolder(const QString& fileName)
{
    if (fileName.isEmpty() || IsSeparator(fileName.front()) || (fileName.size() > 1 && fileName.at(1) == u':'))
        return false;
    QString normalised = fileName;
    normalised.replace(u'\\', u'/');
    const QStringList parts = normalised.split(u'/');
    return !parts.contains(QStringLiteral(".."));
}

// One cell placed while a sheet is read, before the sheet's size is known.
struct PlacedCell {
    uint32_t column;
    uint32_t row;
    CExcelRead_ADO::Cell cell;
};

// Lays the cells out row after row; false when the sheet is larger than
// the cells the workbook has left.
bool LayOut(CExcelRead_ADO::Sheet& sheet, const std::vector<PlacedCell>& placed, uint64_t& cellsLeft)
{
    uint64_t columns = 0;
    uint64_t rows = 0;
    for (const PlacedCell& p : placed) {
        columns = std::max<uint64_t>(columns, p.column);
        rows = std::max<uint64_t>(rows, p.row);
    }
    if (columns * rows > cellsLeft)
        return false;
    cellsLeft -= columns * rows;
    sheet.columns = static_cast<int>(columns);
    sheet.rows = static_cast<int>(rows);
    sheet.cells.assign(static_cast<std::size_t>(columns * rows), CExcelRead_ADO::Cell{});
    for (const PlacedCell& p : placed)
        sheet.cells[(p.row - 1) * columns + (p.column - 1)] = p.cell;
    return true;
}

bool ParseWholeNumber(const QString& text, double& number)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return false;
    const char* begin = bytes.constData();
    if (*begin == '+')
        ++begin;
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, error] = std::from_chars(begin, end, number);
    return error == std::errc() && ptr == end && std::isfinite(number);
}

QString NumberText(double number)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
    return QString::fromLatin1(digits, static_cast<int>(end - digits));
}

QString FreeXlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("file not found");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory");
    case FREEXL_BIFF_OBFUSCATED:
        return QStringLiteral("workbook is protected");
    default:
        return QStringLiteral("not a readable workbook (%1)").arg(code);
    }
}

struct FreeXlCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};

} // namespace

CExcelRead_ADO::CExcelRead_ADO() = default;

CExcelRead_ADO::~CExcelRead_ADO() = default;

void CExcelRead_ADO::SetFolder(const QString& folder)
{
    Close();
    QString trimmed = folder;
    while (!trimmed.isEmpty() && IsSeparator(trimmed.back()))
        trimmed.chop(1);
    _folder = trimmed + u'/';
}

void CExcelRead_ADO::Close()
{
    CloseSheet();
    _sheets.clear();
    _texts.clear();
    _nextSheet = 0;
    _open = false;
}

bool CExcelRead_ADO::Fail(const QString& path, const QString& reason)
{
    Close();
    _lastError = QStringLiteral("Failed Open %1 (%2)").arg(path, reason);
    CQORLog::AddLog(_lastError.toStdString(), CQORLog::kReportError, kOpenSource);
    return false;
}

bool CExcelRead_ADO::OpenFile(const QString& fileName)
{
    Close();
    const QString path = _folder + fileName;
    if (!StaysInsideFolder(fileName))
        return Fail(path, QStringLiteral("name leaves the folder"));
    if (path.size() > kMaxPathLength)
        return Fail(path, QStringLiteral("name longer than %1 characters").arg(kMaxPathLength));
    QString native = path;
    native.replace(u'\\', u'/');
    QFile file(native);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(path, file.exists() ? file.errorString() : QStringLiteral("file not found"));
    const QByteArray magic = file.read(4);
    file.close();
    QString reason;
    bool read = false;
    try {
        if (magic == QByteArrayLiteral("PK\x03\x04"))
            read = ReadXlsx(native, reason);
        else if (magic == QByteArrayLiteral("\xD0\xCF\x11\xE0"))
            read = ReadXls(native, reason);
        else
            reason = QStringLiteral("not a workbook");
    } catch (const Drawing::LineNumberError& error) {
        reason = QStringLiteral("XML format error on line %1").arg(error.GetLine());
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    }
    if (!read)
        return Fail(path, reason);
    _open = true;
    return true;
}

bool CExcelRead_ADO::ReadXlsx(const QString& path, QString& reason)
{
    using Drawing::StringBuffer;
    using Drawing::XlsxCell;
    Drawing::Windows::HostFileOperations files(kMaxMemberBytes);
    Drawing::XlsxWorkbookReader workbook(files, StringBuffer(path.toStdU16String()));
    const auto failed = [&] {
        reason = platform::ToQString(workbook.GetErrorText().View()).simplified();
        return false;
    };
    std::vector<Drawing::XlsxWorkbookReader::Sheet> sheets;
    StringBuffer sharedStringsMember;
    if (!workbook.ReadSheetList(sheets, sharedStringsMember))
        return failed();
    if (!sharedStringsMember.IsEmpty() && !workbook.ReadSharedStrings(sharedStringsMember))
        return failed();
    const auto& shared = workbook.SharedStrings();
    const auto sharedBase = static_cast<uint32_t>(_texts.size());
    for (const StringBuffer& text : shared)
        AddText(platform::ToQString(text.View()));
    uint64_t cellsLeft = kMaxCells;
    for (const auto& entry : sheets) {
        Sheet sheet;
        sheet.name = platform::ToQString(entry.name.View());
        std::vector<PlacedCell> placed;
        bool outside = false;
        const bool cellsRead = workbook.ReadCells(entry.member, [&](const XlsxCell& cell) {
            if (cell.column == 0 || cell.row == 0) {
                outside = true;
                return;
            }
            Cell value;
            switch (cell.kind) {
            case XlsxCell::Kind::Number:
            case XlsxCell::Kind::Boolean:
                if (ParseWholeNumber(platform::ToQString(cell.value.View()), value.number))
                    value.kind = Cell::Kind::Number;
                break;
            case XlsxCell::Kind::SharedString: {
                double index = 0;
                if (ParseWholeNumber(platform::ToQString(cell.value.View()), index) && index >= 0
                    && index < static_cast<double>(shared.size())) {
                    value.kind = Cell::Kind::Text;
                    value.text = sharedBase + static_cast<uint32_t>(index);
                }
                break;
            }
            case XlsxCell::Kind::InlineString:
            case XlsxCell::Kind::FormulaString:
            case XlsxCell::Kind::Date:
                value.kind = Cell::Kind::Text;
                value.text = AddText(platform::ToQString(cell.value.View()));
                break;
            case XlsxCell::Kind::Error:
                break;
            }
            if (value.kind == Cell::Kind::Text && _texts[value.text].isEmpty())
                value.kind = Cell::Kind::Empty;
            if (value.kind != Cell::Kind::Empty)
                placed.push_back({cell.column, cell.row, value});
            // Each placed cell takes at least one cell of the limit.
            if (placed.size() > cellsLeft)
                outside = true;
        });
        if (!cellsRead)
            return failed();
        if (outside || !LayOut(sheet, placed, cellsLeft)) {
            reason = QStringLiteral("sheet larger than %1 cells").arg(kMaxCells);
            return false;
        }
        _sheets.push_back(std::move(sheet));
    }
    return true;
}

bool CExcelRead_ADO::ReadXls(const QString& path, QString& reason)
{
    if (static_cast<uint64_t>(QFileInfo(path).size()) > kMaxFileBytes) {
        reason = QStringLiteral("file larger than %1 bytes").arg(kMaxFileBytes);
        return false;
    }
    const QByteArray nativePath = QFile::encodeName(path);
    if (!XlsWithinLimits(nativePath, reason))
        return false;
    const void* raw = nullptr;
    const int opened = freexl_open(nativePath.constData(), &raw);
    std::unique_ptr<const void, FreeXlCloser> handle(raw);
    if (opened != FREEXL_OK) {
        reason = FreeXlReason(opened);
        return false;
    }
    unsigned int sheetCount = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) {
        reason = FreeXlReason(FREEXL_INVALID_INFO_ARG);
        return false;
    }
    uint64_t cellsLeft = kMaxCells;
    for (unsigned short index = 0; index < sheetCount; ++index) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        int result = freexl_get_worksheet_name(raw, index, &name);
        if (result == FREEXL_OK)
            result = freexl_select_active_worksheet(raw, index);
        if (result == FREEXL_OK)
            result = freexl_worksheet_dimensions(raw, &rows, &columns);
        if (result != FREEXL_OK) {
            reason = FreeXlReason(result);
            return false;
        }
        if (static_cast<uint64_t>(rows) * columns > cellsLeft) {
            reason = QStringLiteral("sheet larger than %1 cells").arg(kMaxCells);
            return false;
        }
        Sheet sheet;
        sheet.name = QString::fromUtf8(name);
        std::vector<PlacedCell> placed;
        // Shared strings come as the same pointer: kept once.
        std::map<const char*, uint32_t> sharedTexts;
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(raw, row, column, &value) != FREEXL_OK)
                    continue;
                Cell cell;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = Cell::Kind::Number;
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = Cell::Kind::Number;
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (value.value.text_value != nullptr && *value.value.text_value != '\0') {
                        cell.kind = Cell::Kind::Text;
                        const auto [known, added] = sharedTexts.try_emplace(value.value.text_value, 0);
                        if (added || value.type != FREEXL_CELL_SST_TEXT)
                            known->second = AddText(QString::fromUtf8(value.value.text_value));
                        cell.text = known->second;
                    }
                    break;
                default:
                    break;
                }
                if (cell.kind != Cell::Kind::Empty)
                    placed.push_back({column + 1u, row + 1u, cell});
            }
        }
        // The dimensions may count empty rows and columns at the end.
        if (!LayOut(sheet, placed, cellsLeft)) {
            reason = QStringLiteral("sheet larger than %1 cells").arg(kMaxCells);
            return false;
        }
        _sheets.push_back(std::move(sheet));
    }
    return true;
}

uint32_t CExcelRead_ADO::AddText(const QString& text)
{
    _texts.push_back(text);
    return static_cast<uint32_t>(_texts.size() - 1);
}

bool CExcelRead_ADO::XlsWithinLimits(const QByteArray& path, QString& reason)
{
    // Opening for the workbook's information reads no cells, so a sheet that
    // claims more than the limit is refused before its cells are made.
    const void* raw = nullptr;
    const int opened = freexl_open_info(path.constData(), &raw);
    std::unique_ptr<const void, FreeXlCloser> handle(raw);
    if (opened != FREEXL_OK) {
        reason = FreeXlReason(opened);
        return false;
    }
    unsigned int sheetCount = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        sheetCount = 0;
    uint64_t claimed = 0;
    for (unsigned short index = 0; index < sheetCount; ++index) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(raw, index) == FREEXL_OK
            && freexl_worksheet_dimensions(raw, &rows, &columns) == FREEXL_OK)
            claimed += static_cast<uint64_t>(rows) * columns;
    }
    if (claimed > kMaxCells) {
        reason = QStringLiteral("sheet larger than %1 cells").arg(kMaxCells);
        return false;
    }
    return true;
}

bool CExcelRead_ADO::NextSheetName(QString& name)
{
    if (!_open || _nextSheet >= _sheets.size())
        return false;
    name = _sheets[_nextSheet++].name;
    return true;
}

bool CExcelRead_ADO::RewindSheets()
{
    if (!_open)
        return false;
    _nextSheet = 0;
    return true;
}

int CExcelRead_ADO::OpenSheet(const QString& sheetName)
{
    CloseSheet();
    if (!_open)
        return 0;
    for (const Sheet& sheet : _sheets) {
        if (sheet.name == sheetName) {
            _sheet = &sheet;
            return sheet.columns;
        }
    }
    return 0;
}

void CExcelRead_ADO::CloseSheet()
{
    _sheet = nullptr;
    _column = 0;
    _row = 0;
}

bool CExcelRead_ADO::SelectColumn(int column)
{
    if (_sheet == nullptr || column < 1 || column > _sheet->columns) {
        _column = 0;
        return false;
    }
    _column = column;
    _row = 1;
    return true;
}

const CExcelRead_ADO::Cell* CExcelRead_ADO::CurrentCell() const
{
    if (_sheet == nullptr || _column == 0 || _row > _sheet->rows)
        return nullptr;
    return &_sheet->cells[static_cast<std::size_t>(_row - 1) * static_cast<std::size_t>(_sheet->columns)
                          + static_cast<std::size_t>(_column - 1)];
}

bool CExcelRead_ADO::ReadNextText(QString& text)
{
    const Cell* cell = CurrentCell();
    if (cell == nullptr)
        return false;
    ++_row;
    switch (cell->kind) {
    case Cell::Kind::Number:
        text = NumberText(cell->number);
        return true;
    case Cell::Kind::Text:
        text = _texts[cell->text];
        return true;
    case Cell::Kind::Empty:
        break;
    }
    return false;
}

bool CExcelRead_ADO::ReadNextNumber(double& number)
{
    const Cell* cell = CurrentCell();
    if (cell == nullptr)
        return false;
    ++_row;
    switch (cell->kind) {
    case Cell::Kind::Number:
        number = cell->number;
        return true;
    case Cell::Kind::Text:
        return ParseWholeNumber(_texts[cell->text], number);
    case Cell::Kind::Empty:
        break;
    }
    return false;
}

int CExcelRead_ADO::CountColumns(int limit)
{
    if (_sheet == nullptr)
        return 0;
    int count = 1;
    if (_sheet->rows < kCountRow)
        return count;
    const int last = std::min(limit, _sheet->columns);
    for (int column = 1; column <= last; ++column) {
        const Cell& cell = _sheet->cells[static_cast<std::size_t>(kCountRow - 1) * _sheet->columns + (column - 1)];
        if (cell.kind == Cell::Kind::Empty)
            break;
        ++count;
    }
    return count;
}
