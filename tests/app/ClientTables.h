#pragma once

#include "app/station/ConfigDatabase.h"

#include <string>

// The SQL that makes every table the client reads, each with its columns,
// as the installation's database holds them; tables already there stay.
inline std::string ClientTablesSql()
{
    std::string sql;
    for (const ConfigDatabase::Table& table : ConfigDatabase::Tables()) {
        sql += "CREATE TABLE IF NOT EXISTS \"" + std::string(table.name) + "\" (";
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            sql += (i != 0 ? ", \"" : "\"") + std::string(table.columns[i].name) + "\" "
                + std::string(table.columns[i].type);
        sql += ");\n";
    }
    return sql;
}
