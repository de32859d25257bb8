#pragma once

#include <cstdint>

class ThreadActivityTable;
struct ThreadActivityRecord;

// One routine's record in the activity table, written only by the thread
// that opened the scope. Without a record (no table, table full) every
// operation does nothing. A scope left without Finish (an exception, say)
// keeps its record occupied with the progress raised by 100000, so a crash
// dump shows where the routine was.
class ThreadActivityScope {
public:
    // Records in the process's table, made on first use.
    explicit ThreadActivityScope(const char* routine);
    ThreadActivityScope(ThreadActivityTable* table, const char* routine);
    ~ThreadActivityScope();
    ThreadActivityScope(const ThreadActivityScope&) = delete;
    ThreadActivityScope& operator=(const ThreadActivityScope&) = delete;

    void SetSleep(const char* status = "sleep");
    void SetActive(const char* status = "active");
    void SetWait();
    void SetState(int32_t state, const char* status);
    void SetProgress(int32_t progress);
    void Finish();

    bool HasRecord() const { return _record != nullptr; }
    const ThreadActivityRecord* GetRecord() const { return _record; }

private:
    void Begin(const char* routine);
    void Touch();

    ThreadActivityTable* _table;
    ThreadActivityRecord* _record = nullptr;
};
