#pragma once

#include <cstdint>
#include <string>

class KeyAssignment;

// The station's CL_KeyAssign rows and its key table. Rows of functions the
// library does not know are left out on loading, so the next save no longer
// writes them. GUI thread.
class CSetupKeyAssign {
public:
    static constexpr int32_t kMaxRows = 1000;

    // database: the file the connection names; clientIndex: the screen.
    CSetupKeyAssign(std::string database, int32_t clientId, int32_t clientIndex);

    // Replaces the table's keys by the rows; false, the table kept as it
    // was, when they cannot be read.
    bool LoadInto(KeyAssignment& keys);
    // Replaces the rows by the table's keys in one transaction: a failure
    // leaves the old rows.
    bool SaveFrom(const KeyAssignment& keys);
    // The reason of the last failure.
    const std::string& LastError() const { return _lastError; }

private:
    std::string _database;
    int32_t _clientId;
    int32_t _clientIndex;
    std::string _lastError;
};
