/*
 * Reads and writes a station's SQLite configuration file through one connection held in _db. Open
 * comes first; the table reads and writes return false while the connection is closed. Reads
 * append to the caller's vector in rowid order, and SetNumberAt counts its positions in that same
 * order. Writes made of several statements run inside InTransaction, so they take effect whole or
 * not at all. Failures go through Fail, which leaves the reason in _lastError. CopyChecked stands
 * apart: it opens two connections of its own and reports through its error argument.
 */
#include "app/station/ConfigDatabase.h"

#include <sqlite3.h>

#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace {

// In bytes, the SQLite reason included; Fail shortens its text to fit.
constexpr std::size_t kMaxErrorLength = 255;

// Column kinds as the record sets bind them.
constexpr std::string_view kShort = "SMALLINT NOT NULL DEFAULT 0";
constexpr std::string_view kByte = "TINYINT NOT NULL DEFAULT 0";
constexpr std::string_view kLong = "INTEGER NOT NULL DEFAULT 0";
constexpr std::string_view kFlag = "BOOLEAN NOT NULL DEFAULT 0";
// SQLite does not enforce the length of 255: longer texts are stored whole.
constexpr std::string_view kText = "VARCHAR(255) NOT NULL DEFAULT ''";

// Ties a statement's life to its scope, so the early returns below cannot leave one open on the
// connection.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Gives null on failure and records nothing. The reason then sits on the connection, so the caller
// has to call Fail before using the connection again.
Statement Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// Table and column names cannot be bound as parameters, so they are put into the statement text as
// quoted identifiers. The name goes in as it stands, so it must not contain a double quote.
std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

} // namespace

// sqlite3_close refuses to close while a statement is unfinalised, so every Statement has to be
// gone before its connection. The methods here keep them as locals for that reason.
void ConfigDatabase::Closer::operator()(sqlite3* db) const { sqlite3_close(db); }

// The expected layout, built at the first call and shared afterwards. Column names here must agree
// with the SQL texts below. Some client tables have a Number column for the row's place and some
// do not, which decides whether an insert uses ?3 in ReplaceClientRows.
const std::vector<ConfigDatabase::Table>& ConfigDatabase::Tables()
{
    static const std::vector<Table> tables = {
        {"CL_ButtonDescriptions",
         {{"ClientID", kShort},
          {"ClientIndex", kByte},
          {"ButtonID", kShort},
          {"Description", kText},
          {"Description_Alt", kText}}},
        {"CL_ButtonFunctions",
         {{"ClientID", kShort},
          {"ClientIndex", kByte},
          {"ButtonID", kShort},
          {"FunctionNr", kShort},
          {"Function", kShort},
          {"FunctionData", kLong},
          {"FunctionParameters", kText}}},
        {"Changes",
         {{"Type", kLong},
          {"Number", kLong},
          {"LinkNumber", kLong},
          {"JyxunitNumber", kLong},
          {"BoardNumber", kLong},
          {"TypeNumber", kLong}}},
        {"CL_Groups",
         {{"ClientID", kShort},
          {"ClientIndex", kByte},
          {"Number", kLong},
          {"GroupNumber", kLong},
          {"ShowGroup", kShort},
          {"AddGroupToDemandLog", kFlag},
          {"ShowGroupChannel", kLong},
          {"AckGroup", kShort},
          {"AckGroupChannel", kLong}}},
        {"CL_KeyAssign",
         {{"ClientID", kShort},
          {"ClientIndex", kByte},
          {"KeyCode", kLong},
          {"FunctionCode", kLong},
          {"Parameters", kText}}},
        {"CL_ColorTable",
         {{"ClientID", kShort},
          {"ClientIndex", kByte},
          {"ColorNumber1", kLong},
          {"ColorNumber2", kLong},
          {"ColorNumber3", kLong},
          {"ColorNumber4", kLong},
          {"ColorNumber5", kLong},
          {"ColorNumber6", kLong},
          {"ColorNumber7", kLong}}},
        {"CL_Mimics",
         {{"ClientID", kShort},
          {"ClientIndex", kByte},
          {"Number", kLong},
          {"MimicNumber", kLong},
          {"AllowControl", kFlag},
          {"Level", kShort},
          {"LockChannel", kLong}}},
        // Nothing here reads or writes the schemes; the table only has to
        // exist, keyed like every client table.
        {"CL_ColorSchemas", {{"ClientID", kShort}, {"ClientIndex", kByte}}},
    };
    return tables;
}

ConfigDatabase::ConfigDatabase() = default;
ConfigDatabase::~ConfigDatabase() = default;

// Replaces whatever connection was open. On failure the object is left closed, with the reason
// still in _lastError and _lastOpenFailureLasts telling whether trying again later could help.
bool ConfigDatabase::Open(const std::filesystem::path& file, Access access)
{
    Close();
    _lastError.clear();
    _lastOpenFailureLasts = false;
    sqlite3* db = nullptr;
    const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const int opened = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // SQLite usually hands back a connection even when opening fails. Taking it over before the
    // test lets Fail read its message and lets Close release it.
    _db.reset(db);
    if (opened != SQLITE_OK) {
        // Has to come before Close, since the message is read from the connection.
        Fail("open " + file.string());
        _lastOpenFailureLasts = FailureLasts(file, opened);
        Close();
        return false;
    }
    // From here on a locked file is waited for up to this time before a call reports it busy; that
    // covers the read of the table list just below.
    sqlite3_busy_timeout(_db.get(), kBusyTimeoutMs);
    // Reading the table list tells a file that is no database. Missing
    // tables are not made: the start-up check is to find them missing.
    std::vector<std::string> names;
    if (!ListTables(names)) {
        // ListTables has gone through Fail, so _lastErrorCode holds the code of this very failure.
        _lastOpenFailureLasts = FailureLasts(file, _lastErrorCode);
        Close();
        return false;
    }
    return true;
}

bool ConfigDatabase::FailureLasts(const std::filesystem::path& file, int code)
{
    // The low byte is the primary code; extended codes add detail above it. A read error of 266,
    // for example, is 0x10A and reduces to 10, SQLITE_IOERR.
    switch (code & 0xFF) {
    // Another program holds the file, or it is on its way.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
        return false;
    case SQLITE_CANTOPEN: {
        // Only a missing file may still come; a folder never opens.
        std::error_code error;
        // An existing path that cannot be opened counts as a lasting failure. If the existence
        // test itself fails, it answers false, and the failure counts as passing.
        return std::filesystem::exists(file, error);
    }
    default:
        // Not a database, damaged, of another format, read-only without
        // its tables.
        return true;
    }
}

void ConfigDatabase::Close() { _db.reset(); }

// Returns false in every case, so callers can write "return Fail(...)". It reads the connection's
// latest error, so no other call on the connection may come between the failure and this one.
bool ConfigDatabase::Fail(std::string_view what)
{
    _lastError = std::string(what);
    // Without a connection the general error code is stored, which FailureLasts would class as
    // lasting.
    _lastErrorCode = _db ? sqlite3_errcode(_db.get()) : SQLITE_ERROR;
    if (_db) {
        // A long statement is cut rather than the reason after it.
        const std::string reason = std::string(": ") + sqlite3_errmsg(_db.get());
        constexpr std::string_view kCut = "...";
        // With a statement of 300 characters and a reason of 20, the statement is cut to 255 - 20
        // - 3 = 232, and the whole comes to exactly 255. A reason too long to leave room skips
        // this step and is cut at the end instead.
        if (_lastError.size() + reason.size() > kMaxErrorLength && reason.size() + kCut.size() < kMaxErrorLength) {
            _lastError.resize(kMaxErrorLength - reason.size() - kCut.size());
            _lastError += kCut;
        }
        _lastError += reason;
    }
    if (_lastError.size() > kMaxErrorLength)
        _lastError.resize(kMaxErrorLength);
    return false;
}

// The statement itself becomes the first part of the error text. The connection must be open;
// InTransaction's callers have tested that.
bool ConfigDatabase::Execute(const char* sql)
{
    if (sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(sql);
    return true;
}

// Runs body between BEGIN and COMMIT. IMMEDIATE takes the write lock at the start, so what body
// reads cannot be changed by another writer before body writes. Body returns false after calling
// Fail, and its statements, being its own locals, are finalised before COMMIT runs.
template <class Body>
bool ConfigDatabase::InTransaction(const Body& body)
{
    if (!Execute("BEGIN IMMEDIATE"))
        return false;
    if (body() && Execute("COMMIT"))
        return true;
    const std::string reason = _lastError;
    // Needed after a failed COMMIT too, since one refused as busy leaves the transaction open. The
    // result is ignored and Fail is not called, so the first failure remains the reported one.
    sqlite3_exec(_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    _lastError = reason;
    return false;
}

// False has two meanings: with a reason in _lastError the read failed, with none the table is
// missing or the database is not open. The comparison is case-sensitive.
bool ConfigDatabase::HasTable(std::string_view name)
{
    _lastError.clear();
    if (!_db)
        return false;
    Statement statement = Prepare(_db.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    if (!statement)
        return Fail("read the table list");
    // The length is passed because a string_view need not end in a null character.
    sqlite3_bind_text(statement.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const int step = sqlite3_step(statement.get());
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return Fail("read the table list");
    return step == SQLITE_ROW;
}

// Also serves Open as its test of the file: SQLite opens lazily, so a file of another kind shows
// itself at the first read. Names gathered before a failing step stay in the vector.
bool ConfigDatabase::ListTables(std::vector<std::string>& names)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    Statement statement = Prepare(_db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    if (!statement)
        return Fail("read the table list");
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE)
            return true;
        if (step != SQLITE_ROW)
            return Fail("read the table list");
        const unsigned char* name = sqlite3_column_text(statement.get(), 0);
        names.emplace_back(name != nullptr ? reinterpret_cast<const char*>(name) : "");
    }
}

// Adds the change unless a row with the same six values is already there; both cases return true.
// The arguments do not follow the column order of the table: the board comes before the jyxunit,
// and the link after it.
bool ConfigDatabase::SaveToTableChanges(int32_t type, int32_t number, int32_t boardNumber, int32_t jyxunitNumber,
                                        int32_t linkNumber, int32_t typeNumber)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    // One transaction, so two stations marking at once still leave one row.
    const int32_t values[] = {type, number, boardNumber, jyxunitNumber, linkNumber, typeNumber};
    // The order of values must match ?1 to ?6 in both statements below; a column moved in one has
    // to be moved in all three places.
    const auto bindAll = [&values](sqlite3_stmt* statement) {
        for (int i = 0; i < 6; ++i)
            sqlite3_bind_int(statement, i + 1, values[i]);
    };
    return InTransaction([&] {
        Statement find = Prepare(_db.get(),
                                 "SELECT 1 FROM \"Changes\" WHERE Type = ?1 AND Number = ?2 AND BoardNumber = ?3"
                                 " AND JyxunitNumber = ?4 AND LinkNumber = ?5 AND TypeNumber = ?6 LIMIT 1");
        if (!find)
            return Fail("read [Changes]");
        bindAll(find.get());
        const int step = sqlite3_step(find.get());
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return Fail("read [Changes]");
        // The change is already marked: the transaction commits without having written.
        if (step == SQLITE_ROW)
            return true;
        // Finalises the search before the insert is prepared, so no read is still open on the
        // table being changed.
        find.reset();
        Statement add = Prepare(_db.get(),
                                "INSERT INTO \"Changes\" (Type, Number, BoardNumber, JyxunitNumber, LinkNumber,"
                                " TypeNumber) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        if (!add)
            return Fail("add to [Changes]");
        bindAll(add.get());
        // Fail returns false, so the expression is true for a finished insert and false, with the
        // reason stored, for any other result.
        return sqlite3_step(add.get()) == SQLITE_DONE || Fail("add to [Changes]");
    });
}

// Puts no limit on the number of rows. On false, rows may already hold part of the table, so the
// caller must go by the result and not by what arrived.
bool ConfigDatabase::ReadColorTable(int32_t clientId, int32_t clientIndex, std::vector<ColorRow>& rows)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    Statement statement = Prepare(_db.get(),
                                  "SELECT ColorNumber1, ColorNumber2, ColorNumber3, ColorNumber4, ColorNumber5,"
                                  " ColorNumber6, ColorNumber7 FROM \"CL_ColorTable\""
                                  " WHERE ClientID = ?1 AND ClientIndex = ?2 ORDER BY rowid");
    if (!statement)
        return Fail("read [CL_ColorTable]");
    sqlite3_bind_int(statement.get(), 1, clientId);
    sqlite3_bind_int(statement.get(), 2, clientIndex);
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE)
            return true;
        if (step != SQLITE_ROW)
            return Fail("read [CL_ColorTable]");
        // Read as 64 bits and cut to 32, so a colour stored signed or unsigned gives the same
        // bits: -1 and 4294967295 both become 0xFFFFFFFF.
        ColorRow row{};
        for (int column = 0; column < kColorTableColumns; ++column)
            row[static_cast<std::size_t>(column)]
                = static_cast<uint32_t>(sqlite3_column_int64(statement.get(), column));
        rows.push_back(row);
    }
}

namespace {

// Runs a client-table selection with the key and the row limit bound and
// hands each row to take; false at the first failing step.
template <class Take>
bool SelectClientRows(sqlite3* db, const std::string& sql, int32_t clientId, int32_t clientIndex, int32_t maxRows,
                      const Take& take)
{
    // The SQL must use ?1 for the client, ?2 for its index and ?3 for the limit. A failure is not
    // recorded here; callers add "|| Fail(...)" with their own table name.
    Statement statement = Prepare(db, sql);
    if (!statement)
        return false;
    sqlite3_bind_int(statement.get(), 1, clientId);
    sqlite3_bind_int(statement.get(), 2, clientIndex);
    // SQLite takes a negative LIMIT as no limit at all. Turning it into 0 makes a negative count
    // read nothing.
    sqlite3_bind_int(statement.get(), 3, maxRows < 0 ? 0 : maxRows);
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE)
            return true;
        if (step != SQLITE_ROW)
            return false;
        take(statement.get());
    }
}

// Keeps the low 32 bits, so a stored 4294967295 gives -1. A null column gives 0.
int32_t ColumnInt(sqlite3_stmt* statement, int column)
{
    return static_cast<int32_t>(sqlite3_column_int64(statement, column));
}

} // namespace

// A limit of 0 succeeds without rows. If rows was empty on entry, a row's index in it is the
// position FreeGroupRow expects.
bool ConfigDatabase::ReadGroupRows(int32_t clientId, int32_t clientIndex, int32_t maxRows, std::vector<GroupRow>& rows)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const bool read = SelectClientRows(
        _db.get(),
        "SELECT GroupNumber, ShowGroup, AddGroupToDemandLog, ShowGroupChannel, AckGroup, AckGroupChannel"
        " FROM \"CL_Groups\" WHERE ClientID = ?1 AND ClientIndex = ?2 ORDER BY rowid LIMIT ?3",
        clientId, clientIndex, maxRows, [&rows](sqlite3_stmt* statement) {
            // The numbers are places in the SELECT list, counted from 0; changing that list means
            // changing these as well.
            rows.push_back(GroupRow{.groupNumber = ColumnInt(statement, 0),
                                    .showGroup = ColumnInt(statement, 1),
                                    .addGroupToDemandLog = ColumnInt(statement, 2),
                                    .showGroupChannel = ColumnInt(statement, 3),
                                    .ackGroup = ColumnInt(statement, 4),
                                    .ackGroupChannel = ColumnInt(statement, 5)});
        });
    return read || Fail("read [CL_Groups]");
}

bool ConfigDatabase::ReadMimicRows(int32_t clientId, int32_t clientIndex, int32_t maxRows, std::vector<MimicRow>& rows)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const bool read
        = SelectClientRows(_db.get(),
                           "SELECT MimicNumber, AllowControl, Level, LockChannel"
                           " FROM \"CL_Mimics\" WHERE ClientID = ?1 AND ClientIndex = ?2 ORDER BY rowid LIMIT ?3",
                           clientId, clientIndex, maxRows, [&rows](sqlite3_stmt* statement) {
                               // Asked before the value is converted: a null would read as 0 and
                               // could not be told from a stored level of 0, so it becomes
                               // kEmptyLevel.
                               const bool noLevel = sqlite3_column_type(statement, 2) == SQLITE_NULL;
                               rows.push_back(MimicRow{.mimicNumber = ColumnInt(statement, 0),
                                                       .allowControl = ColumnInt(statement, 1),
                                                       .level = noLevel ? kEmptyLevel : ColumnInt(statement, 2),
                                                       .lockChannel = ColumnInt(statement, 3)});
                           });
    return read || Fail("read [CL_Mimics]");
}

// Steps through all matching rows and throws them away, so an error in any of them shows up. True
// says the rows can be read, not that there are any.
bool ConfigDatabase::ProbeMimicRows(int32_t clientId, int32_t clientIndex)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const bool read
        = SelectClientRows(_db.get(), "SELECT 1 FROM \"CL_Mimics\" WHERE ClientID = ?1 AND ClientIndex = ?2 LIMIT ?3",
                           clientId, clientIndex, std::numeric_limits<int32_t>::max(), [](sqlite3_stmt*) {});
    return read || Fail("read [CL_Mimics]");
}

// Deletes all rows of the client and inserts the given ones in a single transaction, so a failure
// on the last row still leaves the old set in place. An empty vector just clears the client's
// rows. The first three parameters are bound here; bind fills in those from ?4 on.
template <class Row, class Bind>
bool ConfigDatabase::ReplaceClientRows(std::string_view table, const std::string& insert, int32_t clientId,
                                       int32_t clientIndex, const std::vector<Row>& rows, const Bind& bind)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const std::string what = "write [" + std::string(table) + "]";
    return InTransaction([&] {
        Statement remove
            = Prepare(_db.get(), "DELETE FROM " + Quoted(table) + " WHERE ClientID = ?1 AND ClientIndex = ?2");
        if (!remove)
            return Fail(what);
        sqlite3_bind_int(remove.get(), 1, clientId);
        sqlite3_bind_int(remove.get(), 2, clientIndex);
        if (sqlite3_step(remove.get()) != SQLITE_DONE)
            return Fail(what);
        // Ends the delete before the insert is prepared.
        remove.reset();
        Statement add = Prepare(_db.get(), insert);
        if (!add)
            return Fail(what);
        for (std::size_t number = 0; number < rows.size(); ++number) {
            // A statement that has been stepped refuses new values until it is reset. Resetting
            // keeps the old bindings, so bind has to set every parameter that differs between
            // rows.
            sqlite3_reset(add.get());
            sqlite3_bind_int(add.get(), 1, clientId);
            sqlite3_bind_int(add.get(), 2, clientIndex);
            // The row's place in the vector, from 0: three rows get 0, 1 and 2.
            sqlite3_bind_int(add.get(), 3, static_cast<int>(number));
            bind(add.get(), rows[number]);
            if (sqlite3_step(add.get()) != SQLITE_DONE)
                return Fail(what);
        }
        return true;
    });
}

bool ConfigDatabase::WriteGroupRows(int32_t clientId, int32_t clientIndex, const std::vector<GroupRow>& rows)
{
    return ReplaceClientRows(
        "CL_Groups",
        "INSERT INTO \"CL_Groups\" (ClientID, ClientIndex, Number, GroupNumber, ShowGroup, AddGroupToDemandLog,"
        " ShowGroupChannel, AckGroup, AckGroupChannel) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        clientId, clientIndex, rows, [](sqlite3_stmt* statement, const GroupRow& row) {
            // Numbering starts at 4 because ReplaceClientRows has bound the client, its index and
            // the row number.
            sqlite3_bind_int(statement, 4, row.groupNumber);
            sqlite3_bind_int(statement, 5, row.showGroup);
            sqlite3_bind_int(statement, 6, row.addGroupToDemandLog);
            sqlite3_bind_int(statement, 7, row.showGroupChannel);
            sqlite3_bind_int(statement, 8, row.ackGroup);
            sqlite3_bind_int(statement, 9, row.ackGroupChannel);
        });
}

bool ConfigDatabase::WriteMimicRows(int32_t clientId, int32_t clientIndex, const std::vector<MimicRow>& rows)
{
    return ReplaceClientRows(
        "CL_Mimics",
        "INSERT INTO \"CL_Mimics\" (ClientID, ClientIndex, Number, MimicNumber, AllowControl, Level, LockChannel)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        clientId, clientIndex, rows, [](sqlite3_stmt* statement, const MimicRow& row) {
            sqlite3_bind_int(statement, 4, row.mimicNumber);
            sqlite3_bind_int(statement, 5, row.allowControl);
            // Written as a plain number, so a level that was null when read is stored as
            // kEmptyLevel and reads back as the same value.
            sqlite3_bind_int(statement, 6, row.level);
            sqlite3_bind_int(statement, 7, row.lockChannel);
        });
}

namespace {

// Copies the text, since SQLite's pointer holds only until the next step or finalise. A null
// column becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

// The table keeps no position number, so rowid order alone decides which rows a limit lets
// through.
bool ConfigDatabase::ReadKeyAssignRows(int32_t clientId, int32_t clientIndex, int32_t maxRows,
                                       std::vector<KeyAssignRow>& rows)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const bool read
        = SelectClientRows(_db.get(),
                           "SELECT KeyCode, FunctionCode, Parameters"
                           " FROM \"CL_KeyAssign\" WHERE ClientID = ?1 AND ClientIndex = ?2 ORDER BY rowid LIMIT ?3",
                           clientId, clientIndex, maxRows, [&rows](sqlite3_stmt* statement) {
                               rows.push_back(KeyAssignRow{.keyCode = ColumnInt(statement, 0),
                                                           .functionCode = ColumnInt(statement, 1),
                                                           .parameters = ColumnText(statement, 2)});
                           });
    return read || Fail("read [CL_KeyAssign]");
}

// One button may own several rows; they come back individually, each with its button number, and
// are not grouped here.
bool ConfigDatabase::ReadButtonFunctionRows(int32_t clientId, int32_t clientIndex, int32_t maxRows,
                                            std::vector<ButtonFunctionRow>& rows)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const bool read = SelectClientRows(
        _db.get(),
        "SELECT ButtonID, FunctionNr, Function, FunctionData, FunctionParameters"
        " FROM \"CL_ButtonFunctions\" WHERE ClientID = ?1 AND ClientIndex = ?2 ORDER BY rowid LIMIT ?3",
        clientId, clientIndex, maxRows, [&rows](sqlite3_stmt* statement) {
            rows.push_back(ButtonFunctionRow{.buttonId = ColumnInt(statement, 0),
                                             .functionNumber = ColumnInt(statement, 1),
                                             .function = ColumnInt(statement, 2),
                                             .functionData = ColumnInt(statement, 3),
                                             .parameters = ColumnText(statement, 4)});
        });
    return read || Fail("read [CL_ButtonFunctions]");
}

// Null texts arrive as empty strings, so a caller cannot tell a missing description from an empty
// one.
bool ConfigDatabase::ReadButtonDescriptionRows(int32_t clientId, int32_t clientIndex, int32_t maxRows,
                                               std::vector<ButtonDescriptionRow>& rows)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const bool read = SelectClientRows(
        _db.get(),
        "SELECT ButtonID, Description, Description_Alt"
        " FROM \"CL_ButtonDescriptions\" WHERE ClientID = ?1 AND ClientIndex = ?2 ORDER BY rowid LIMIT ?3",
        clientId, clientIndex, maxRows, [&rows](sqlite3_stmt* statement) {
            rows.push_back(ButtonDescriptionRow{.buttonId = ColumnInt(statement, 0),
                                                .description = ColumnText(statement, 1),
                                                .descriptionAlt = ColumnText(statement, 2)});
        });
    return read || Fail("read [CL_ButtonDescriptions]");
}

// Updates a button's row or adds it, and leaves buttons not named in rows alone, unlike the Write
// methods built on ReplaceClientRows. All rows share one transaction, so written ends as either
// the full count or 0.
bool ConfigDatabase::WriteButtonDescriptions(int32_t clientId, int32_t clientIndex,
                                             const std::vector<ButtonDescriptionRow>& rows, int32_t& written)
{
    written = 0;
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const std::string what = "write [CL_ButtonDescriptions]";
    const bool saved = InTransaction([&] {
        Statement update = Prepare(_db.get(),
                                   "UPDATE \"CL_ButtonDescriptions\" SET Description = ?4, Description_Alt = ?5"
                                   " WHERE ClientID = ?1 AND ClientIndex = ?2 AND ButtonID = ?3");
        Statement add = Prepare(_db.get(),
                                "INSERT INTO \"CL_ButtonDescriptions\""
                                " (ClientID, ClientIndex, ButtonID, Description, Description_Alt)"
                                " VALUES (?1, ?2, ?3, ?4, ?5)");
        if (!update || !add)
            return Fail(what);
        for (const ButtonDescriptionRow& row : rows) {
            // Both statements number their parameters alike, so one loop prepares the pair and the
            // insert is ready if the update finds no row.
            for (sqlite3_stmt* statement : {update.get(), add.get()}) {
                sqlite3_reset(statement);
                sqlite3_bind_int(statement, 1, clientId);
                sqlite3_bind_int(statement, 2, clientIndex);
                sqlite3_bind_int(statement, 3, row.buttonId);
                // An empty string is bound as empty text and not as null, because data() does not
                // return null; the columns are declared NOT NULL.
                sqlite3_bind_text(statement, 4, row.description.data(), static_cast<int>(row.description.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_text(statement, 5, row.descriptionAlt.data(), static_cast<int>(row.descriptionAlt.size()),
                                  SQLITE_TRANSIENT);
            }
            if (sqlite3_step(update.get()) != SQLITE_DONE)
                return Fail(what);
            // SQLite counts the rows the WHERE clause matched, even when their texts stay the
            // same, so 0 means the button has no row yet. A button given twice is added by its
            // first row and updated by its second.
            if (sqlite3_changes(_db.get()) == 0 && sqlite3_step(add.get()) != SQLITE_DONE)
                return Fail(what);
            ++written;
        }
        return true;
    });
    // The rollback has undone the rows counted so far.
    if (!saved)
        written = 0;
    return saved;
}

// Replaces the functions of a single button. ReplaceClientRows does not fit, as it would delete
// those of the client's other buttons too. An empty vector leaves the button without functions.
bool ConfigDatabase::WriteButtonFunctionRows(int32_t clientId, int32_t clientIndex, int32_t buttonId,
                                             const std::vector<ButtonFunctionRow>& rows)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const std::string what = "write [CL_ButtonFunctions]";
    return InTransaction([&] {
        Statement remove = Prepare(_db.get(),
                                   "DELETE FROM \"CL_ButtonFunctions\""
                                   " WHERE ButtonID = ?3 AND ClientID = ?1 AND ClientIndex = ?2");
        if (!remove)
            return Fail(what);
        sqlite3_bind_int(remove.get(), 1, clientId);
        sqlite3_bind_int(remove.get(), 2, clientIndex);
        sqlite3_bind_int(remove.get(), 3, buttonId);
        if (sqlite3_step(remove.get()) != SQLITE_DONE)
            return Fail(what);
        remove.reset();
        Statement add = Prepare(_db.get(),
                                "INSERT INTO \"CL_ButtonFunctions\" (ClientID, ClientIndex, ButtonID,"
                                " FunctionNr, Function, FunctionData, FunctionParameters)"
                                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        if (!add)
            return Fail(what);
        for (const ButtonFunctionRow& row : rows) {
            sqlite3_reset(add.get());
            sqlite3_bind_int(add.get(), 1, clientId);
            sqlite3_bind_int(add.get(), 2, clientIndex);
            // The argument is stored, not row.buttonId, so the new rows belong to the same button
            // whose rows were deleted above.
            sqlite3_bind_int(add.get(), 3, buttonId);
            sqlite3_bind_int(add.get(), 4, row.functionNumber);
            sqlite3_bind_int(add.get(), 5, row.function);
            sqlite3_bind_int(add.get(), 6, row.functionData);
            sqlite3_bind_text(add.get(), 7, row.parameters.data(), static_cast<int>(row.parameters.size()),
                              SQLITE_TRANSIENT);
            if (sqlite3_step(add.get()) != SQLITE_DONE)
                return Fail(what);
        }
        return true;
    });
}

bool ConfigDatabase::WriteKeyAssignRows(int32_t clientId, int32_t clientIndex, const std::vector<KeyAssignRow>& rows)
{
    // The table has no position column: ?3 is left unused.
    return ReplaceClientRows("CL_KeyAssign",
                             "INSERT INTO \"CL_KeyAssign\" (ClientID, ClientIndex, KeyCode, FunctionCode, Parameters)"
                             " VALUES (?1, ?2, ?4, ?5, ?6)",
                             clientId, clientIndex, rows, [](sqlite3_stmt* statement, const KeyAssignRow& row) {
                                 // The gap at ?3 does no harm: SQLite numbers parameters up to the
                                 // highest one used, here 6, so binding the unused number is
                                 // accepted.
                                 sqlite3_bind_int(statement, 4, row.keyCode);
                                 sqlite3_bind_int(statement, 5, row.functionCode);
                                 sqlite3_bind_text(statement, 6, row.parameters.data(),
                                                   static_cast<int>(row.parameters.size()), SQLITE_TRANSIENT);
                             });
}

// Changes one column of the row at the given place, counted from 0 in rowid order: position 2
// skips two rows and takes the third. A position past the end matches no row and still returns
// true. It should not be negative, since SQLite reads a negative OFFSET as 0 and would change the
// first row. A single statement is atomic by itself, so no transaction is opened.
bool ConfigDatabase::SetNumberAt(std::string_view table, std::string_view column, int32_t value, int32_t clientId,
                                 int32_t clientIndex, int32_t position)
{
    _lastError.clear();
    if (!_db)
        return Fail("the database is not open");
    const std::string what = "write [" + std::string(table) + "]";
    // The rows are placed by their order, as they are read.
    Statement update
        = Prepare(_db.get(),
                  "UPDATE " + Quoted(table) + " SET " + Quoted(column) + " = ?1 WHERE rowid = (SELECT rowid FROM "
                      + Quoted(table) + " WHERE ClientID = ?2 AND ClientIndex = ?3 ORDER BY rowid LIMIT 1 OFFSET ?4)");
    if (!update)
        return Fail(what);
    sqlite3_bind_int(update.get(), 1, value);
    sqlite3_bind_int(update.get(), 2, clientId);
    sqlite3_bind_int(update.get(), 3, clientIndex);
    sqlite3_bind_int(update.get(), 4, position);
    if (sqlite3_step(update.get()) != SQLITE_DONE)
        return Fail(what);
    return true;
}

// Overwrites the group number with -1 and keeps the row, so the positions of the rows after it do
// not shift.
bool ConfigDatabase::FreeGroupRow(int32_t clientId, int32_t clientIndex, int32_t position)
{
    return SetNumberAt("CL_Groups", "GroupNumber", -1, clientId, clientIndex, position);
}

// Works like FreeGroupRow, but the value that marks a free row is 0 here, not -1.
bool ConfigDatabase::FreeMimicRow(int32_t clientId, int32_t clientIndex, int32_t position)
{
    return SetNumberAt("CL_Mimics", "MimicNumber", 0, clientId, clientIndex, position);
}

// Copies a database with SQLite's backup functions and then checks the copy. It does not touch _db
// or _lastError. An existing target is overwritten, and after a failure the target file is left
// where it is, so the caller should use it only when the result is true.
bool ConfigDatabase::CopyChecked(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    // The connection is null only when SQLite could not allocate one, hence the fixed text.
    const auto failed = [&error](sqlite3* db, const std::string& what) {
        error = what + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        if (error.size() > 255)
            error.resize(255);
        return false;
    };
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(from.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Takes ownership before the result is tested, so a connection from a failed open is closed as
    // well. Being declared first, the source is also closed after the copy.
    const std::unique_ptr<sqlite3, Closer> source(raw);
    if (opened != SQLITE_OK)
        return failed(source.get(), "open " + from.string());
    sqlite3_busy_timeout(source.get(), kBusyTimeoutMs);
    raw = nullptr;
    const int created = sqlite3_open_v2(to.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const std::unique_ptr<sqlite3, Closer> copy(raw);
    if (created != SQLITE_OK)
        return failed(copy.get(), "create " + to.string());
    sqlite3_busy_timeout(copy.get(), kBusyTimeoutMs);
    // The backup functions leave their errors on the target connection, which is why the failures
    // below are reported from copy and not from source.
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (backup == nullptr)
        return failed(copy.get(), "copy " + from.string());
    // One step: the whole database under one read lock of the source.
    const int stepped = sqlite3_backup_step(backup, -1);
    // Called whatever the step returned, as it releases the backup object. Both results are
    // tested: a step stopped by a lock is not repeated in the result of finish.
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        return failed(copy.get(), "copy " + from.string());
    // Declared after copy, so it is finalised before that connection closes.
    Statement check = Prepare(copy.get(), "PRAGMA quick_check");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW)
        return failed(copy.get(), "check " + to.string());
    const unsigned char* answer = sqlite3_column_text(check.get(), 0);
    const std::string verdict = answer != nullptr ? reinterpret_cast<const char*>(answer) : "";
    // A sound database answers with the single word "ok"; otherwise the first row describes a
    // problem. The query itself has succeeded then, so the message is built from the verdict and
    // not from SQLite's error text.
    if (verdict != "ok") {
        error = ("check " + to.string() + ": " + verdict).substr(0, 255);
        return false;
    }
    return true;
}
