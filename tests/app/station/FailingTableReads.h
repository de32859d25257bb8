#pragma once

#include "SystemUtilities/CQORLog.h"
#include "app/ConfigDatabaseTestFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// The ways a client table read fails on a running station, for the readers
// that must then keep what they had: the database gone while the server's
// copy is replaced, and a table whose columns the reader does not find.
struct FailingTableRead {
    const char* name;
    std::function<void(const std::filesystem::path& database)> breakIt;
};

inline std::vector<FailingTableRead> FailingTableReads(const std::string& table)
{
    return {
        {"no database", [](const std::filesystem::path& database) { std::filesystem::remove(database); }},
        {"the table without its columns",
         [table](const std::filesystem::path& database) {
             ConfigDatabaseTestFolder::ExecuteSql(
                 database, "DROP TABLE " + table + "; CREATE TABLE " + table + " (ClientID, ClientIndex);");
         }},
    };
}

// The diagnostic log kept in a folder of the test while it lives.
class CapturedLog {
public:
    explicit CapturedLog(std::filesystem::path folder)
        : _folder(std::move(folder))
    {
        CQORLog::SetLogPath(_folder);
    }
    ~CapturedLog() { CQORLog::SetLogPath({}); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::string Text() const
    {
        std::string text;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(_folder, error)) {
            std::ifstream in(entry.path(), std::ios::binary);
            text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return text;
    }

private:
    std::filesystem::path _folder;
};
