/*
 * Fetches the colour rows of one client through a database connection opened for this call alone,
 * and converts them to the reader interface's row type. Rows are appended, and those read before a
 * failure stay in the caller's vector.
 */
#include "app/station/ConfigColorTable.h"

#include "app/station/ConfigDatabase.h"
#include "app/station/ConfigDatabaseAccess.h"

#include <algorithm>

ConfigColorTable::ConfigColorTable(const ConfigDatabaseAccess& access)
    : _access(access)
{}

bool ConfigColorTable::ReadColorTable(int32_t clientId, int32_t clientIndex, std::vector<Row>& rows, std::string& error)
{
    ConfigDatabase database;
    if (!database.Open(_access.LocalDatabasePath())) {
        error = database.LastError();
        return false;
    }
    std::vector<ConfigDatabase::ColorRow> read;
    const bool whole = database.ReadColorTable(clientId, clientIndex, read);
    error = whole ? std::string() : database.LastError();
    for (const ConfigDatabase::ColorRow& row : read) {
        // Columns the source row lacks stay 0; surplus ones are dropped.
        Row converted{};
        std::copy_n(row.begin(), std::min(row.size(), converted.size()), converted.begin());
        rows.push_back(converted);
    }
    return whole;
}
