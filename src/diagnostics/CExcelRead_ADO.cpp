/*
 * Loads a whole workbook into memory and then hands out its cells column by column. OpenFile picks
 * the format from the first four bytes: zip-based workbooks are parsed in this process, while the
 * older binary ones go to a helper program whose tab-separated output is parsed here. Both ways
 * fill the same sheet list and text table, and text cells hold an index into that table.
 * Afterwards the calls go in order: OpenSheet, SelectColumn, then ReadNextText or ReadNextNumber,
 * each moving one row down. A failed open clears everything that was loaded so far.
 */
#include "diagnostics/CExcelRead_ADO.h"

#include "Mimics/DrawingD2D/HostFileOperations.h"
#include "Mimics/DrawingLib/Host/IArchiveMemberReader.h"
#include "Mimics/DrawingLib/Text/XlsxWorkbookReader.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "SystemUtilities/CQORLog.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace {

constexpr char kOpenSource[] = "CExcelRead_ADO::OpenFile";
constexpr int kCountRow = 3;
// A killed reader ends at once; this only bounds a wait on one that cannot.
constexpr int kXlsReaderStopMs = 200;

// A sanitizer build's reader reserves terabytes of address space for its
// shadow memory at start, so it runs without the address-space limit there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZV_SANITIZER_SHADOW 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_SANITIZER_SHADOW 1
#endif
#ifdef ZV_SANITIZER_SHADOW
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// A workbook name from a page stays inside the folder: relative, no "..".
bool StaysInsideFolder(const QString& fileName)
{
    // Refuses an empty name, a leading separator and a drive prefix such as "C:", each of which
    // would not name a file below the folder.
    if (fileName.isEmpty() || IsSeparator(fileName.front()) || (fileName.size() > 1 && fileName.at(1) == u':'))
        return false;
    QString normalised = fileName;
    normalised.replace(u'\\', u'/');
    const QStringList parts = normalised.split(u'/');
    // Only a whole path part of ".." is refused: "sub\..\a.xls" fails, while "a..b.xls" passes.
    // Backslashes were turned into slashes first so that both spellings split alike.
    return !parts.contains(QStringLiteral(".."));
}

// One cell placed while a sheet is read, before the sheet's size is known.
struct PlacedCell {
    // Column and row count from 1; LayOut subtracts 1 from both, so a zero must be refused before
    // a cell is placed.
    uint32_t column;
    uint32_t row;
    CExcelRead_ADO::Cell cell;
};

// Lays the cells out row after row; false when the sheet is larger than
// the cells the workbook has left.
bool LayOut(CExcelRead_ADO::Sheet& sheet, const std::vector<PlacedCell>& placed, uint64_t& cellsLeft)
{
    // The sheet's size is the largest column and row in use. A single cell at column 3, row 2
    // makes a 3 by 2 sheet of 6 cells and lands at index (2 - 1) * 3 + (3 - 1) = 5.
    uint64_t columns = 0;
    uint64_t rows = 0;
    for (const PlacedCell& p : placed) {
        columns = std::max<uint64_t>(columns, p.column);
        rows = std::max<uint64_t>(rows, p.row);
    }
    // Checked before the allocation, since one cell far out can demand a huge grid. Two 32-bit
    // factors cannot overflow the 64-bit product.
    if (columns * rows > cellsLeft)
        return false;
    // The budget is shared by the sheets of a workbook, so each sheet leaves less for the next.
    cellsLeft -= columns * rows;
    sheet.columns = static_cast<int>(columns);
    sheet.rows = static_cast<int>(rows);
    // Positions that no placed cell fills stay as default cells; if a position is placed twice,
    // the later cell wins.
    sheet.cells.assign(static_cast<std::size_t>(columns * rows), CExcelRead_ADO::Cell{});
    for (const PlacedCell& p : placed)
        sheet.cells[(p.row - 1) * columns + (p.column - 1)] = p.cell;
    return true;
}

// "Whole" means that the entire text must be the number, not that it is an integer: " 12.5 "
// passes and "12 kg" fails. The number may already be overwritten when false is returned, so
// callers must look at the result first.
bool ParseWholeNumber(const QString& text, double& number)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return false;
    const char* begin = bytes.constData();
    // std::from_chars does not accept a leading plus sign.
    if (*begin == '+')
        ++begin;
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, error] = std::from_chars(begin, end, number);
    // The finite test is needed because from_chars also reads "inf" and "nan".
    return error == std::errc() && ptr == end && std::isfinite(number);
}

QString NumberText(double number)
{
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // so 0.1 stays "0.1". Such a text needs at most 24 characters.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
    return QString::fromLatin1(digits, static_cast<int>(end - digits));
}

// The members of one workbook read within a budget for all of them, so that
// many members each under the member limit cannot make a long read.
class WorkbookMembers : public Drawing::IArchiveMemberReader {
public:
    WorkbookMembers(uint64_t memberBytes, uint64_t totalBytes)
        : _files(memberBytes)
        , _bytesLeft(totalBytes)
    {}

    bool ReadArchiveMember(const Drawing::StringBuffer& packagePath, const Drawing::StringBuffer& memberPath,
                           std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText) override
    {
        if (!_files.ReadArchiveMember(packagePath, memberPath, bytes, errorText))
            return false;
        // A member is charged after it has been read, so one read is bounded by the member limit
        // and the sum by this budget. With 100 bytes left, a member of 101 is refused and the
        // budget stays at 100.
        if (bytes.size() > _bytesLeft) {
            if (errorText != nullptr)
                *errorText = Drawing::StringBuffer(u"workbook larger than the limit of its members' bytes");
            return false;
        }
        _bytesLeft -= bytes.size();
        return true;
    }

private:
    Drawing::Windows::HostFileOperations _files;
    uint64_t _bytesLeft;
};

} // namespace

CExcelRead_ADO::CExcelRead_ADO() = default;

CExcelRead_ADO::~CExcelRead_ADO() = default;

void CExcelRead_ADO::SetFolder(const QString& folder)
{
    // A loaded workbook belongs to the old folder, so it is dropped before the folder changes.
    Close();
    QString trimmed = folder;
    // All trailing separators go and exactly one slash is added: "data//" becomes "data/".
    while (!trimmed.isEmpty() && IsSeparator(trimmed.back()))
        trimmed.chop(1);
    _folder = trimmed + u'/';
}

void CExcelRead_ADO::Close()
{
    // Goes first because _sheet points into _sheets, which is emptied next.
    CloseSheet();
    _sheets.clear();
    _texts.clear();
    _nextSheet = 0;
    _open = false;
}

// Returns false in every case, so that a caller can report and leave in one statement. Close also
// discards sheets and texts that a reader had added before it failed.
bool CExcelRead_ADO::Fail(const QString& path, const QString& reason)
{
    Close();
    // The two-argument arg fills both places in one pass, so a "%2" inside the path is not taken
    // for a placeholder.
    _lastError = QStringLiteral("Failed Open %1 (%2)").arg(path, reason);
    CQORLog::AddLog(_lastError.toStdString(), CQORLog::kReportError, kOpenSource);
    return false;
}

bool CExcelRead_ADO::OpenFile(const QString& fileName)
{
    Close();
    _outOfTime = false;
    const QString path = _folder + fileName;
    if (!StaysInsideFolder(fileName))
        return Fail(path, QStringLiteral("name leaves the folder"));
    if (path.size() > kMaxPathLength)
        return Fail(path, QStringLiteral("name longer than %1 characters").arg(kMaxPathLength));
    // Only the copy used for file access gets forward slashes; messages keep the path as it was
    // given.
    QString native = path;
    native.replace(u'\\', u'/');
    QFile file(native);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(path, file.exists() ? file.errorString() : QStringLiteral("file not found"));
    // The content decides the format, not the extension. A file shorter than four bytes matches
    // neither signature and ends as "not a workbook".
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
    // Set only after a complete read, so NextSheetName, RewindSheets and OpenSheet refuse a
    // workbook that did not load.
    _open = true;
    return true;
}

bool CExcelRead_ADO::ReadXlsx(const QString& path, QString& reason)
{
    using Drawing::StringBuffer;
    using Drawing::XlsxCell;
    WorkbookMembers files(kMaxMemberBytes, kMaxWorkbookBytes);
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
    // Shared strings are copied into _texts as one block starting here, so shared string 3 is
    // found at sharedBase + 3. This must happen before cells are read, as they are turned into
    // such indexes at once.
    const auto sharedBase = static_cast<uint32_t>(_texts.size());
    for (const StringBuffer& text : shared)
        AddText(platform::ToQString(text.View()));
    uint64_t cellsLeft = kMaxCells;
    // Each worksheet member is read once: a second sheet naming it gets the
    // cells read for the first.
    std::map<std::u16string, std::size_t> readMembers;
    for (const auto& entry : sheets) {
        Sheet sheet;
        sheet.name = platform::ToQString(entry.name.View());
        // The stored number is the position this sheet will get in _sheets. That holds because a
        // pass either adds exactly one sheet or leaves the method.
        const auto [known, firstTime] = readMembers.try_emplace(std::u16string(entry.member.View()), _sheets.size());
        if (!firstTime) {
            const Sheet& same = _sheets[known->second];
            const auto cells = static_cast<uint64_t>(same.cells.size());
            // A repeated member costs its cells again, since the copy takes as much memory as the
            // first one.
            if (cells > cellsLeft) {
                reason = QStringLiteral("sheet larger than %1 cells").arg(kMaxCells);
                return false;
            }
            cellsLeft -= cells;
            sheet.columns = same.columns;
            sheet.rows = same.rows;
            sheet.cells = same.cells;
            // The reference to the earlier sheet must not be used after this, because push_back
            // may move the elements of _sheets.
            _sheets.push_back(std::move(sheet));
            continue;
        }
        std::vector<PlacedCell> placed;
        bool outside = false;
        const bool cellsRead = workbook.ReadCells(entry.member, [&](const XlsxCell& cell) {
            // The callback returns nothing, so it only sets a flag here; the test after ReadCells
            // turns the flag into a failure.
            if (cell.column == 0 || cell.row == 0) {
                outside = true;
                return;
            }
            Cell value;
            switch (cell.kind) {
            case XlsxCell::Kind::Number:
            case XlsxCell::Kind::Boolean:
                // A value that does not parse leaves the cell Empty, and it is then not placed.
                if (ParseWholeNumber(platform::ToQString(cell.value.View()), value.number))
                    value.kind = Cell::Kind::Number;
                break;
            case XlsxCell::Kind::SharedString: {
                double index = 0;
                // An index outside the shared strings also leaves the cell Empty instead of
                // failing the workbook.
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
            // An empty text counts as no cell at all: it neither widens the sheet nor counts as
            // filled in CountColumns.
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
        // The flag is tested first, so LayOut never sees cells from a sheet that already broke a
        // rule.
        if (outside || !LayOut(sheet, placed, cellsLeft)) {
            reason = QStringLiteral("sheet larger than %1 cells").arg(kMaxCells);
            return false;
        }
        _sheets.push_back(std::move(sheet));
    }
    return true;
}

namespace {

// A function-local static, so the value is shared by all readers in the process and is built on
// first use.
QString& XlsReaderOverride()
{
    static QString path;
    return path;
}

int& XlsReaderTimeoutMs()
{
    static int timeout = CExcelRead_ADO::kXlsReaderTimeoutMs;
    return timeout;
}

} // namespace

// Applies to every later read of the older format, by whichever object. An empty path goes back to
// the program beside the executable, but the timeout is replaced in either case.
void CExcelRead_ADO::SetXlsReaderPath(const QString& path, int timeoutMs)
{
    XlsReaderOverride() = path;
    XlsReaderTimeoutMs() = timeoutMs;
}

bool CExcelRead_ADO::ReadXls(const QString& path, QString& reason)
{
    // The size is tested before the helper starts, so an oversized file costs no process.
    if (static_cast<uint64_t>(QFileInfo(path).size()) > kMaxFileBytes) {
        reason = QStringLiteral("file larger than %1 bytes").arg(kMaxFileBytes);
        return false;
    }
    const QString helper = XlsReaderPath();
    // Tested apart from the start so that a missing helper gets a reason that names its path.
    if (!QFileInfo(helper).isExecutable()) {
        reason = QStringLiteral("the workbook reader %1 is missing").arg(helper);
        return false;
    }
    QByteArray output;
    int exitCode = 0;
    // The output is parsed before the exit code is looked at, so a reason written by the helper
    // itself wins over the bare code below. A complete answer with a nonzero code is still a
    // failure.
    if (!RunXlsReader(helper, XlsReaderTimeoutMs(), path, output, exitCode, reason, _outOfTime)
        || !ParseXlsReaderOutput(output, reason))
        return false;
    if (exitCode != 0) {
        reason = QStringLiteral("the workbook reader failed on this file (%1)").arg(exitCode);
        return false;
    }
    return true;
}

QString CExcelRead_ADO::XlsReaderPath()
{
    if (!XlsReaderOverride().isEmpty())
        return XlsReaderOverride();
    // Beside the running program (or test binary), wherever it was started from.
    std::error_code error;
    // The link names the running executable, so neither the working directory nor PATH matters. If
    // it cannot be read, the bare helper name is returned.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return QString::fromLatin1(kXlsReaderName);
    return QString::fromStdString((self.parent_path() / kXlsReaderName).string());
}

bool CExcelRead_ADO::RunXlsReader(const QString& helper, int timeoutMs, const QString& path, QByteArray& output,
                                  int& exitCode, QString& reason, bool& outOfTime)
{
    outOfTime = false;
    QProcess child;
    child.setProgram(helper);
    child.setArguments({path});
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    // Taken before the fork, so that the child can compare it with its own parent.
    const pid_t parent = ::getpid();
    // The processor-time bound is never the tighter one: a wall time widened
    // past it widens it too.
    const rlim_t cpuSeconds = std::max<rlim_t>(kXlsReaderCpuSeconds, static_cast<rlim_t>(timeoutMs / 1000 + 1));
    // In the child between fork and exec, so only calls that are safe there:
    // its limits, no core file, and its end with the program.
    child.setChildProcessModifier([parent, cpuSeconds] {
        const rlimit memory{kXlsReaderMemoryBytes, kXlsReaderMemoryBytes};
        // Reaching the soft limit sends SIGXCPU; the hard limit one second later kills a child
        // that survived it.
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        const rlimit none{0, 0};
        if (kLimitAddressSpace)
            ::setrlimit(RLIMIT_AS, &memory);
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &none);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the program ended before prctl took effect, no signal would follow, so the child
        // checks for a changed parent itself. _exit skips the exit handlers inherited from the
        // program.
        if (::getppid() != parent)
            ::_exit(127);
    });
    // One wall time for the start, the read and the stop.
    const QDeadlineTimer deadline(timeoutMs);
    child.start(QIODevice::ReadOnly);
    // At least 1 ms is passed, as QProcess takes a negative wait as endless.
    if (!child.waitForStarted(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
        outOfTime = child.error() == QProcess::Timedout;
        reason = QStringLiteral("the workbook reader did not start (%1)").arg(child.errorString());
        return false;
    }
    const auto stop = [&](const QString& why) {
        child.kill();
        // The wait after the kill lets QProcess collect the ended child before the object is
        // destroyed.
        child.waitForFinished(kXlsReaderStopMs);
        reason = why;
        return false;
    };
    while (child.state() != QProcess::NotRunning) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            outOfTime = true;
            return stop(QStringLiteral("the workbook reader took longer than %1 ms").arg(timeoutMs));
        }
        // Waits are cut into slices of at most 100 ms: with 250 ms left it waits up to 100, with
        // 40 left up to 40. The deadline and the output size are thus looked at regularly even if
        // the helper stays silent.
        child.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 100)));
        // Reading as it runs keeps the helper from blocking on a full pipe, and lets the size test
        // stop it early.
        output += child.readAllStandardOutput();
        if (static_cast<uint64_t>(output.size()) > kMaxXlsReaderOutputBytes)
            return stop(QStringLiteral("workbook larger than the reader's limit"));
    }
    // Picks up what arrived between the last read and the end of the process, hence the second
    // size test.
    output += child.readAllStandardOutput();
    if (static_cast<uint64_t>(output.size()) > kMaxXlsReaderOutputBytes) {
        reason = QStringLiteral("workbook larger than the reader's limit");
        return false;
    }
    // A child ended by a signal, such as that of the processor-time limit, comes here; outOfTime
    // stays false for it.
    if (child.exitStatus() != QProcess::NormalExit) {
        reason = QStringLiteral("the workbook reader failed on this file");
        return false;
    }
    exitCode = child.exitCode();
    return true;
}

namespace {

// The tab-separated fields of one line of the reader.
std::vector<QByteArrayView> Fields(QByteArrayView line)
{
    std::vector<QByteArrayView> fields;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = line.indexOf('\t', start);
        if (tab < 0) {
            fields.push_back(line.sliced(start));
            return fields;
        }
        fields.push_back(line.sliced(start, tab - start));
        start = tab + 1;
    }
}

bool ParseIndex(QByteArrayView text, uint64_t limit, uint64_t& value)
{
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be digits: signs, blanks, trailing characters and values too large for
    // 64 bits are refused, as is anything above the limit.
    return !text.empty() && error == std::errc() && ptr == text.data() + text.size() && value <= limit;
}

// Undoes the reader's escapes; false on one it does not write.
bool Unescape(QByteArrayView text, QString& out)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            bytes += c;
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\':
            bytes += '\\';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        default:
            return false;
        }
    }
    // Decoded in one go at the end, because a UTF-8 character may span several of the bytes
    // collected; out is untouched on failure.
    out = QString::fromUtf8(bytes);
    return true;
}

} // namespace

// Expects a version line, then "sheet", "text" and cell lines, and a closing "end". Sheets and
// texts are added as they are read, so after a false result the members hold a partial workbook,
// which OpenFile clears through Fail.
bool CExcelRead_ADO::ParseXlsReaderOutput(const QByteArray& output, QString& reason)
{
    const auto malformed = [&reason] {
        reason = QStringLiteral("the workbook reader gave no readable answer");
        return false;
    };
    const QByteArrayView all(output);
    qsizetype at = 0;
    const auto nextLine = [&](QByteArrayView& line) {
        if (at >= all.size())
            return false;
        const qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            return false; // a last line without its end: cut off
        line = all.sliced(at, end - at);
        at = end + 1;
        return true;
    };
    // A refusal of the reader names its reason on a line of its own.
    const auto refused = [&reason](QByteArrayView text) {
        reason = QString::fromUtf8(text.first(std::min<qsizetype>(text.size(), 200)));
        return false;
    };
    // A reader stopped part way may still have said why, after what it wrote.
    qsizetype error = -1;
    // Searched for before anything else, so a refusal is reported even when the lines before it
    // are cut short. Line ends inside names and texts are escaped, so a raw match starts a real
    // line.
    if (all.startsWith("error\t"))
        error = 0;
    else if (const qsizetype at = all.indexOf("\nerror\t"); at >= 0)
        error = at + 1;
    if (error >= 0) {
        const qsizetype end = all.indexOf('\n', error);
        // Skips the 6 characters of "error" and its tab. For "error\tbad file\n" the line ends at
        // 14, which leaves 14 - 0 - 6 = 8 characters, "bad file".
        return refused(all.sliced(error + 6, (end < 0 ? all.size() : end) - error - 6));
    }
    QByteArrayView line;
    if (!nextLine(line))
        return malformed();
    if (line != QByteArrayView("zentavial-xlsread 1"))
        return malformed();
    const auto textBase = static_cast<uint64_t>(_texts.size());
    uint64_t cellsLeft = kMaxCells;
    std::vector<PlacedCell> placed;
    bool inSheet = false;
    // A sheet's size is known only once its last cell has come, so it is laid out when the next
    // "sheet" or the "end" line arrives. Before the first sheet there is nothing to do.
    const auto finishSheet = [&] {
        if (!inSheet)
            return true;
        if (!LayOut(_sheets.back(), placed, cellsLeft)) {
            reason = QStringLiteral("sheet larger than %1 cells").arg(kMaxCells);
            return false;
        }
        placed.clear();
        return true;
    };
    while (nextLine(line)) {
        const std::vector<QByteArrayView> fields = Fields(line);
        const QByteArrayView kind = fields[0];
        if (kind == QByteArrayView("end") && fields.size() == 1) {
            // Anything after the "end" line makes the whole answer malformed.
            if (at != all.size())
                return malformed();
            return finishSheet();
        }
        if (kind == QByteArrayView("sheet") && fields.size() == 2) {
            if (!finishSheet())
                return false;
            if (_sheets.size() >= kMaxSheets) {
                reason = QStringLiteral("more than %1 sheets").arg(kMaxSheets);
                return false;
            }
            Sheet sheet;
            if (!Unescape(fields[1], sheet.name))
                return malformed();
            _sheets.push_back(std::move(sheet));
            inSheet = true;
            continue;
        }
        if (kind == QByteArrayView("text") && fields.size() == 3) {
            uint64_t index = 0;
            QString text;
            // Texts must be numbered without gaps and in order: after two texts the next line must
            // carry index 2. That way a cell's index can be used directly as a position behind
            // textBase.
            if (!ParseIndex(fields[1], UINT32_MAX, index) || textBase + index != _texts.size()
                || !Unescape(fields[2], text))
                return malformed();
            AddText(text);
            continue;
        }
        // A cell line gives the row before the column, the reverse of PlacedCell. One that comes
        // before any sheet falls through to the malformed answer.
        if ((kind == QByteArrayView("n") || kind == QByteArrayView("t")) && fields.size() == 4 && inSheet) {
            uint64_t row = 0;
            uint64_t column = 0;
            if (!ParseIndex(fields[1], UINT32_MAX, row) || !ParseIndex(fields[2], UINT32_MAX, column) || row == 0
                || column == 0)
                return malformed();
            Cell cell;
            if (kind == QByteArrayView("n")) {
                const auto [ptr, error]
                    = std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), cell.number);
                if (fields[3].empty() || error != std::errc() || ptr != fields[3].data() + fields[3].size()
                    || !std::isfinite(cell.number))
                    return malformed();
                cell.kind = Cell::Kind::Number;
            } else {
                uint64_t index = 0;
                // A text must be sent before the first cell that uses it.
                if (!ParseIndex(fields[3], UINT32_MAX, index) || textBase + index >= _texts.size())
                    return malformed();
                cell.kind = Cell::Kind::Text;
                cell.text = static_cast<uint32_t>(textBase + index);
            }
            // Each placed cell takes at least one cell of the limit.
            if (placed.size() >= cellsLeft) {
                reason = QStringLiteral("sheet larger than %1 cells").arg(kMaxCells);
                return false;
            }
            placed.push_back({static_cast<uint32_t>(column), static_cast<uint32_t>(row), cell});
            continue;
        }
        return malformed();
    }
    // No "end": the reader stopped part way.
    return malformed();
}

// Returns a position rather than a pointer, so cells stay valid while the table grows. Equal texts
// are stored again, not merged.
uint32_t CExcelRead_ADO::AddText(const QString& text)
{
    _texts.push_back(text);
    return static_cast<uint32_t>(_texts.size() - 1);
}

bool CExcelRead_ADO::NextSheetName(QString& name)
{
    if (!_open || _nextSheet >= _sheets.size())
        return false;
    // Hands out names in workbook order. This position is separate from the open sheet, so opening
    // or closing a sheet does not disturb the listing.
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

// The name must match exactly, including case, and the first of two equal names wins. A result of
// 0 means no open workbook, no such sheet, or a sheet without cells.
int CExcelRead_ADO::OpenSheet(const QString& sheetName)
{
    CloseSheet();
    if (!_open)
        return 0;
    for (const Sheet& sheet : _sheets) {
        if (sheet.name == sheetName) {
            // Points into _sheets, so it holds only until Close empties that list.
            _sheet = &sheet;
            return sheet.columns;
        }
    }
    return 0;
}

void CExcelRead_ADO::CloseSheet()
{
    _sheet = nullptr;
    // Column 0 stands for "none selected"; CurrentCell then gives null and reads fail until
    // SelectColumn succeeds.
    _column = 0;
    _row = 0;
}

bool CExcelRead_ADO::SelectColumn(int column)
{
    if (_sheet == nullptr || column < 1 || column > _sheet->columns) {
        // A refused column also drops the earlier choice, so later reads fail instead of going on
        // in the old column.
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
    // Cells lie row after row: in a sheet of 4 columns, row 3 and column 2 give (3 - 1) * 4 + (2 -
    // 1) = 9.
    return &_sheet->cells[static_cast<std::size_t>(_row - 1) * static_cast<std::size_t>(_sheet->columns)
                          + static_cast<std::size_t>(_column - 1)];
}

bool CExcelRead_ADO::ReadNextText(QString& text)
{
    const Cell* cell = CurrentCell();
    if (cell == nullptr)
        return false;
    // The row advances before the cell is judged, so an empty cell returns false yet is passed
    // over. Past the last row the result is false too, but the position stays.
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
        // Text that is not a number returns false, and its row is used up all the same.
        return ParseWholeNumber(_texts[cell->text], number);
    case Cell::Kind::Empty:
        break;
    }
    return false;
}

// Returns one more than the run of filled cells at the start of row 3, and does not move the
// reading position. With columns 1 to 3 filled and column 4 empty the result is 4; a limit of 2
// would make it 3. A sheet with fewer than three rows gives 1, and no open sheet gives 0.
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
