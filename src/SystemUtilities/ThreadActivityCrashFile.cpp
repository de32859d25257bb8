/*
 * Turns the occupied records of a thread activity table into semicolon-separated lines of a text
 * file. Append makes the folder, decides from the file's size whether to continue or restart it,
 * then writes one line per occupied record in table order. Failures are silent: when the file
 * cannot be opened, nothing is written and the caller is not told.
 */
#include "SystemUtilities/ThreadActivityCrashFile.h"

#include "SystemUtilities/ThreadActivityRecord.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <system_error>

namespace {

constexpr std::uintmax_t kMaxCrashFileBytes = 2097152;

void AppendQuoted(std::string& line, std::string_view text)
{
    line += '"';
    line += text;
    line += '"';
}

template <class Number>
void AppendNumber(std::string& line, Number value)
{
    // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminator,
    // so the end comes from result.ptr.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    line.append(digits, result.ptr);
}

// A field filled to its last byte has no terminator, so size bounds the search. The view points
// into the record and must not outlive it.
std::string_view FieldText(const char* field, std::size_t size) { return {field, strnlen(field, size)}; }

// Local time as "%Y-%m-%d,%H:%M:%S"; a time the C library cannot convert is
// written as its second count.
std::string LocalTimeText(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32];
    if (localtime_r(&time, &parts) != nullptr && std::strftime(text, sizeof(text), "%Y-%m-%d,%H:%M:%S", &parts) != 0)
        return text;
    std::string fallback;
    AppendNumber(fallback, seconds);
    return fallback;
}

} // namespace

void ThreadActivityCrashFile::Append(const ThreadActivityRecord* records, const std::string& instanceName,
                                     const std::filesystem::path& crashFile)
{
    std::error_code error;
    // A fresh user's state folder may not exist yet; opening then fails.
    if (crashFile.has_parent_path())
        std::filesystem::create_directories(crashFile.parent_path(), error);
    // file_size sets error afresh, so a failure to make the folder does not count here. A missing
    // file reports an error and is started anew; one of exactly 2097152 bytes is still appended
    // to.
    const std::uintmax_t size = std::filesystem::file_size(crashFile, error);
    const bool append = !error && size <= kMaxCrashFileBytes;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(crashFile.c_str(), append ? "ab" : "wb"),
                                                         &std::fclose);
    if (!file)
        return;
    const auto writeLine = [&](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), file.get());
        // Flushing hands the line to the system at once, so lines already written survive if this
        // process dies midway.
        std::fflush(file.get());
    };
    if (!append) {
        writeLine("\"program\";\"creation time\";\"delta\";\"modification time\";\"thread\";\"routine\";"
                  "\"status\";\"progress\";\"state\"\n");
    }
    // Without a table, an existing file within the limit gains nothing.
    if (records == nullptr)
        return;
    for (std::size_t i = 0; i < kThreadActivityRecordCount; ++i) {
        const ThreadActivityRecord& record = records[i];
        if (IsFreeActivityState(record.state))
            continue;
        std::string line;
        AppendQuoted(line, instanceName);
        line += ';';
        AppendQuoted(line, LocalTimeText(record.creationTime));
        line += ';';
        AppendNumber(line, record.delta);
        line += ';';
        AppendQuoted(line, LocalTimeText(record.modificationTime));
        line += ';';
        AppendNumber(line, record.threadId);
        line += ';';
        AppendQuoted(line, FieldText(record.routine, sizeof(record.routine)));
        line += ';';
        AppendQuoted(line, FieldText(record.status, sizeof(record.status)));
        line += ';';
        AppendNumber(line, record.progress);
        line += ';';
        AppendNumber(line, record.state);
        line += '\n';
        writeLine(line);
    }
}
