#pragma once

#include "app/AppTestFolder.h"
#include "app/ClientTables.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A test folder with helpers to make and inspect SQLite files directly,
// beside the class under test; the start-up tests use the helpers too.
class ConfigDatabaseTestFolder : public AppTestFolder {
public:
    // An empty SQLite database file (no tables).
    static void MakeEmptyDatabase(const std::filesystem::path& file)
    {
        std::filesystem::create_directories(file.parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // A database with every table the client reads, each with its columns.
    static void MakeClientDatabase(const std::filesystem::path& file)
    {
        MakeEmptyDatabase(file);
        ExecuteSql(file, ClientTablesSql());
    }

    static void ExecuteSql(const std::filesystem::path& file, const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        char* error = nullptr;
        const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(result, SQLITE_OK) << message;
    }

    // The first column of the first row of a query, or -1.
    static long long QueryNumber(const std::filesystem::path& file, const std::string& sql)
    {
        sqlite3* db = nullptr;
        long long value = -1;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return value;
    }
};
