/*
 * Moves the key table between memory and the key rows of one client and screen. LoadInto leaves
 * the reading to the table itself, whereas SaveFrom builds the rows here and opens the database
 * just for that write. Both set the last error, and a success clears it.
 */
#include "app/functions/CSetupKeyAssign.h"

#include "app/station/ConfigDatabase.h"
#include "app/station/KeyAssignment.h"
#include "platform/Utf.h"

#include <utility>
#include <vector>

CSetupKeyAssign::CSetupKeyAssign(std::string database, int32_t clientId, int32_t clientIndex)
    : _database(std::move(database))
    , _clientId(clientId)
    , _clientIndex(clientIndex)
{}

bool CSetupKeyAssign::LoadInto(KeyAssignment& keys)
{
    const bool loaded = keys.LoadKeyAssignments(_database, _clientId, _clientIndex);
    _lastError = loaded ? std::string() : "the key rows cannot be read";
    return loaded;
}

bool CSetupKeyAssign::SaveFrom(const KeyAssignment& keys)
{
    std::vector<ConfigDatabase::KeyAssignRow> rows;
    for (const auto& [keyCode, entry] : keys.Entries()) {
        // Parameters still held in their stored form are written back as they are; only entries
        // without it are converted from the parsed text to UTF-8.
        rows.push_back(ConfigDatabase::KeyAssignRow{
            .keyCode = keyCode,
            .functionCode = entry.functionCode,
            .parameters = entry.storedParameters ? *entry.storedParameters : platform::ToUtf8(entry.parameters)});
    }
    ConfigDatabase database;
    if (database.Open(_database) && database.WriteKeyAssignRows(_clientId, _clientIndex, rows)) {
        _lastError.clear();
        return true;
    }
    // Covers a failed open as well as a failed write, since the write is tried only after the open
    // succeeded.
    _lastError = database.LastError();
    return false;
}
