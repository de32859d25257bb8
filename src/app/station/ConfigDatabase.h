#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// The station's configuration database (an SQLite file, "Config.db"): the
// client tables selected by client id and screen, and the change markers.
// Opening never makes a new file or a missing table, so a missing database
// stays missing and the start-up check finds a table that is not there.
// Every statement binds its values. One thread at a time (the GUI thread).
class ConfigDatabase {
public:
    static constexpr std::string_view kFileName = "Config.db";
    static constexpr int32_t kColorTableColumns = 7;
    // Another station or a server may be writing; wait this long for its lock.
    static constexpr int kBusyTimeoutMs = 2000;

    struct Column {
        std::string_view name;
        std::string_view type;
    };
    struct Table {
        std::string_view name;
        std::vector<Column> columns;
    };
    using ColorRow = std::array<uint32_t, kColorTableColumns>;
    // The CL_Groups columns after the key and the slot number.
    struct GroupRow {
        int32_t groupNumber = 0;
        int32_t showGroup = 0;
        int32_t addGroupToDemandLog = 0;
        int32_t showGroupChannel = 0;
        int32_t ackGroup = 0;
        int32_t ackGroupChannel = 0;
    };
    // The CL_Mimics columns after the key and the slot number.
    struct MimicRow {
        int32_t mimicNumber = 0;
        int32_t allowControl = 0;
        int32_t level = 0; // kEmptyLevel for an empty cell
        int32_t lockChannel = 0;
    };
    static constexpr int32_t kEmptyLevel = 100;
    // A CL_KeyAssign row: the function-key code and what it runs.
    struct KeyAssignRow {
        int32_t keyCode = 0;
        int32_t functionCode = 0;
        std::string parameters;
    };
    // A CL_ButtonFunctions row of a configurable button.
    struct ButtonFunctionRow {
        int32_t buttonId = 0;
        int32_t functionNumber = 0;
        int32_t function = 0;
        int32_t functionData = 0;
        std::string parameters;
    };
    // A CL_ButtonDescriptions row: a configurable button's two captions.
    struct ButtonDescriptionRow {
        int32_t buttonId = 0;
        std::string description;
        std::string descriptionAlt;
    };

    // The client tables and Changes, columns in binding order.
    static const std::vector<Table>& Tables();

    ConfigDatabase();
    ~ConfigDatabase();
    ConfigDatabase(const ConfigDatabase&) = delete;
    ConfigDatabase& operator=(const ConfigDatabase&) = delete;

    // How the file is opened. SQLite falls back to reading a file the
    // process may not write (permissions, a read-only share); ReadOnly asks
    // for the same at once, whoever runs the program.
    enum class Access { ReadWrite, ReadOnly };

    // False, with LastError, for a missing file or one that is no
    // database; the database is closed then.
    bool Open(const std::filesystem::path& file, Access access = Access::ReadWrite);
    void Close();
    bool IsOpen() const { return _db != nullptr; }
    // The reason of the last failure, at most 255 characters.
    const std::string& LastError() const { return _lastError; }
    // Whether the last Open failed for a reason that waiting does not cure:
    // a file that is no database or is damaged, a folder in its place. A missing, locked or busy file may
    // be in the middle of a copy and is worth another try.
    bool LastOpenFailureLasts() const { return _lastOpenFailureLasts; }

    // The name as stored, letter case included.
    bool HasTable(std::string_view name);
    // Appends the names of every table as stored; false when the list
    // cannot be read (the names read so far stay appended).
    bool ListTables(std::vector<std::string>& names);

    // Adds the marker row unless an equal row is present; false when the
    // table cannot be read or written.
    bool SaveToTableChanges(int32_t type, int32_t number, int32_t boardNumber, int32_t jyxunitNumber,
                            int32_t linkNumber, int32_t typeNumber);

    // Appends ColorNumber1..7 of the client's CL_ColorTable rows in table
    // order; on an error the rows read so far stay appended.
    bool ReadColorTable(int32_t clientId, int32_t clientIndex, std::vector<ColorRow>& rows);
    // Append the client's first maxRows rows in table order (the slot
    // number is not read); on an error the rows read so far stay appended.
    bool ReadGroupRows(int32_t clientId, int32_t clientIndex, int32_t maxRows, std::vector<GroupRow>& rows);
    bool ReadMimicRows(int32_t clientId, int32_t clientIndex, int32_t maxRows, std::vector<MimicRow>& rows);
    // Reads the client's CL_Mimics rows to the end; false while the table
    // cannot be read (missing, locked, damaged).
    bool ProbeMimicRows(int32_t clientId, int32_t clientIndex);
    // Replace the client's rows with these, numbered from 0 in order, in one
    // transaction: on an error the table is left as it was.
    bool WriteGroupRows(int32_t clientId, int32_t clientIndex, const std::vector<GroupRow>& rows);
    bool WriteMimicRows(int32_t clientId, int32_t clientIndex, const std::vector<MimicRow>& rows);
    // Replaces the client's key rows with these in one transaction.
    bool WriteKeyAssignRows(int32_t clientId, int32_t clientIndex, const std::vector<KeyAssignRow>& rows);
    // Frees the client's row at position (0-based, in table order): group
    // number -1, mimic number 0. True also when there is no such row.
    bool FreeGroupRow(int32_t clientId, int32_t clientIndex, int32_t position);
    bool FreeMimicRow(int32_t clientId, int32_t clientIndex, int32_t position);
    bool ReadKeyAssignRows(int32_t clientId, int32_t clientIndex, int32_t maxRows, std::vector<KeyAssignRow>& rows);
    bool ReadButtonFunctionRows(int32_t clientId, int32_t clientIndex, int32_t maxRows,
                                std::vector<ButtonFunctionRow>& rows);
    bool ReadButtonDescriptionRows(int32_t clientId, int32_t clientIndex, int32_t maxRows,
                                   std::vector<ButtonDescriptionRow>& rows);
    // Updates the client's rows of each button, adding a row for a button
    // without one, in one transaction: on an error the table is left as it
    // was. written: how many buttons were updated or added.
    bool WriteButtonDescriptions(int32_t clientId, int32_t clientIndex, const std::vector<ButtonDescriptionRow>& rows,
                                 int32_t& written);
    // Replaces the client's rows of one button with these (their button id
    // is not read) in one transaction.
    bool WriteButtonFunctionRows(int32_t clientId, int32_t clientIndex, int32_t buttonId,
                                 const std::vector<ButtonFunctionRow>& rows);

    // Copies the database at from into a new file at to through SQLite's
    // backup, under the source's read lock (a writer's change in hand is not
    // copied half), then checks the copy. False with the reason, at most 255
    // characters, when either fails; the caller removes what was made at to.
    static bool CopyChecked(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };

    bool SetNumberAt(std::string_view table, std::string_view column, int32_t value, int32_t clientId,
                     int32_t clientIndex, int32_t position);
    static bool FailureLasts(const std::filesystem::path& file, int code);
    // Runs the deletion and one insertion per row (bind fills the values
    // after the key and the number) between BEGIN and COMMIT.
    template <class Row, class Bind>
    bool ReplaceClientRows(std::string_view table, const std::string& insert, int32_t clientId, int32_t clientIndex,
                           const std::vector<Row>& rows, const Bind& bind);
    // Runs body between BEGIN IMMEDIATE and COMMIT; a body that answers
    // false (after Fail) or a failed COMMIT rolls everything back and keeps
    // the first failure's reason.
    template <class Body>
    bool InTransaction(const Body& body);
    bool Execute(const char* sql);
    bool Fail(std::string_view what);

    std::unique_ptr<sqlite3, Closer> _db;
    std::string _lastError;
    // SQLite's code of the last failure.
    int _lastErrorCode = 0;
    bool _lastOpenFailureLasts = false;
};
