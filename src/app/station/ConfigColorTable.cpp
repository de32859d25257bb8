#include "app/station/ConfigColorTable.h"

#include "app/station/ConfigDatabase.h"
#include "app/station/ConfigDatabaseAccess.h"

#include <algorithm>

ConfigColorTable::ConfigColorTable(const ConfigDatabaseAccess& access)
    : _access(access)
{}

bool ConfigColorTable::ReadColorTable(int32_t clientId, int32_t clientIndex, std::vector<Row>& rows)
{
    ConfigDatabase database;
    if (!database.Open(_access.LocalDatabasePath()))
        return false;
    std::vector<ConfigDatabase::ColorRow> read;
    if (!database.ReadColorTable(clientId, clientIndex, read))
        return false;
    for (const ConfigDatabase::ColorRow& row : read) {
        Row converted{};
        std::copy_n(row.begin(), std::min(row.size(), converted.size()), converted.begin());
        rows.push_back(converted);
    }
    return true;
}
