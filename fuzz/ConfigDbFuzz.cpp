// The station's configuration database (Config.db): the bytes are the file,
// opened read-only as a station that may not write the share opens it; every
// client table is read for the station's client ids, and the key table is
// loaded through the function library as start-up loads it.

#include "FuzzSupport.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/KeyAssignment.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto path = ZvFuzz::WriteScratchFile("Config.db", data, size);
    ConfigDatabase database;
    if (!database.Open(path, ConfigDatabase::Access::ReadOnly))
        return 0;
    std::vector<std::string> names;
    database.ListTables(names);
    for (const ConfigDatabase::Table& table : ConfigDatabase::Tables())
        database.HasTable(table.name);
    for (const int32_t client : {101, 110, 111}) {
        for (const int32_t index : {0, 1}) {
            std::vector<ConfigDatabase::ColorRow> colours;
            database.ReadColorTable(client, index, colours);
            std::vector<ConfigDatabase::GroupRow> groups;
            database.ReadGroupRows(client, index, 1000, groups);
            std::vector<ConfigDatabase::MimicRow> mimics;
            database.ProbeMimicRows(client, index);
            database.ReadMimicRows(client, index, 1000, mimics);
            std::vector<ConfigDatabase::KeyAssignRow> keys;
            database.ReadKeyAssignRows(client, index, 1000, keys);
            std::vector<ConfigDatabase::ButtonFunctionRow> functions;
            database.ReadButtonFunctionRows(client, index, 1000, functions);
            std::vector<ConfigDatabase::ButtonDescriptionRow> descriptions;
            database.ReadButtonDescriptionRows(client, index, 1000, descriptions);
        }
    }
    database.Close();
    KeyAssignment keys;
    keys.LoadKeyAssignments(path, 101, 1);
    return 0;
}
