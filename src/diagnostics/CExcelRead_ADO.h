#pragma once

#include "diagnostics/XlsReadLimits.h"

#include <QString>

#include <sys/resource.h>

#include <cstdint>
#include <vector>

// Reads workbooks cell by cell for the tank-table grid: .xlsx through the
// engine's workbook reader, old binary .xls through libfreexl in a helper
// program (zentavial-xlsread, beside the running binary) started as a child
// of limited memory, CPU time and wall time for each file, so that a fault
// of the library on a crafted file ends the child, never the program. The whole
// workbook is read when it opens (within fixed limits), then one sheet at a
// time is read column by column from its first row. The program holds one;
// it holds one workbook at a time. GUI thread.
class CExcelRead_ADO {
public:
    // Far above any tank table: a workbook beyond them is refused whole.
    static constexpr uint64_t kMaxMemberBytes = uint64_t(16) << 20;
    static constexpr uint64_t kMaxWorkbookBytes = uint64_t(64) << 20; // all members of an .xlsx
    static constexpr uint64_t kMaxFileBytes = XlsReadLimits::kMaxFileBytes;
    static constexpr uint64_t kMaxCells = XlsReadLimits::kMaxCells; // rows x columns, all sheets
    static constexpr uint32_t kMaxSheets = XlsReadLimits::kMaxSheets;
    static constexpr int kMaxPathLength = 512;
    // The .xls reader child: its name beside the binary, and its limits.
    static constexpr char kXlsReaderName[] = "zentavial-xlsread";
    static constexpr rlim_t kXlsReaderMemoryBytes = rlim_t(1) << 30;
    static constexpr rlim_t kXlsReaderCpuSeconds = 4;
    // The GUI thread waits for the reader, and the operator's input with it,
    // so its wall time from start to end is kept well under a second: tank
    // tables of some thousand cells read in some tens of milliseconds on a
    // busy machine, and a workbook that takes longer is refused like one
    // past the limits. The CPU limit stays as a second bound.
    static constexpr int kXlsReaderTimeoutMs = 500;
    static constexpr uint64_t kMaxXlsReaderOutputBytes = uint64_t(128) << 20;

    CExcelRead_ADO();
    ~CExcelRead_ADO();
    CExcelRead_ADO(const CExcelRead_ADO&) = delete;
    CExcelRead_ADO& operator=(const CExcelRead_ADO&) = delete;

    // Closes everything; the folder keeps exactly one trailing separator.
    void SetFolder(const QString& folder);
    const QString& Folder() const { return _folder; }
    // Opens folder + file name; the name must stay inside the folder. A
    // failure is logged and kept as the last error text.
    bool OpenFile(const QString& fileName);
    void Close();
    bool IsOpen() const { return _open; }

    // The sheet names as the workbook holds them, in its order.
    bool NextSheetName(QString& name);
    bool RewindSheets();

    // The sheet's column count; 0 when it cannot be opened.
    int OpenSheet(const QString& sheetName);
    void CloseSheet();
    // 1 to the column count; anything else clears the selection.
    bool SelectColumn(int column);
    // The selected column's value at the current row, then the next row. An
    // empty cell gives false and still moves on.
    bool ReadNextText(QString& text);
    bool ReadNextNumber(double& number);
    // 1 + the columns, from 1 up to limit, filled in the sheet's third row
    // before the first empty one; 0 without an open sheet.
    int CountColumns(int limit);

    void SetLastErrorText(const QString& text) { _lastError = text; }
    // Another .xls reader program than the one beside the binary (empty:
    // that one), with another wall-time limit. For tests of a reader that
    // fails and of the reader's own limits.
    static void SetXlsReaderPath(const QString& path, int timeoutMs = kXlsReaderTimeoutMs);
    const QString& LastErrorText() const { return _lastError; }
    // The last OpenFile failed only because the .xls reader ran out of its
    // wall time: the same file may open once the machine is less busy.
    bool LastOpenOutOfTime() const { return _outOfTime; }

    struct Cell {
        enum class Kind : uint8_t { Empty, Number, Text };
        Kind kind = Kind::Empty;
        double number = 0.0;
        uint32_t text = 0; // index into the workbook's texts
    };
    struct Sheet {
        QString name;
        int columns = 0;
        int rows = 0;
        std::vector<Cell> cells; // row after row
    };

private:
    bool Fail(const QString& path, const QString& reason);
    bool ReadXlsx(const QString& path, QString& reason);
    bool ReadXls(const QString& path, QString& reason);
    static QString XlsReaderPath();
    // Runs the reader on the file and collects what it writes, within its
    // limits; false (with the reason) when it could not finish.
    // outOfTime: it was stopped by its wall time, which a loaded machine may
    // reach on a sound file.
    static bool RunXlsReader(const QString& helper, int timeoutMs, const QString& path, QByteArray& output,
                             int& exitCode, QString& reason, bool& outOfTime);
    bool ParseXlsReaderOutput(const QByteArray& output, QString& reason);
    uint32_t AddText(const QString& text);
    const Cell* CurrentCell() const;

    QString _folder;
    QString _lastError;
    bool _open = false;
    bool _outOfTime = false;
    std::vector<Sheet> _sheets;
    // Every text once, the cells naming it by index.
    std::vector<QString> _texts;
    std::size_t _nextSheet = 0;
    const Sheet* _sheet = nullptr;
    int _column = 0;
    int _row = 0;
};
