#pragma once

#include <atomic>
#include <cstdint>

// The one process-wide reporter of failed checks, failed system calls and
// failed HRESULTs. Any thread may report; while a report is open, nested
// reports return at once and GUI-thread dispatchers stand still.
// The services it uses are installed through platform/FatalErrorServices.h.

enum FatalErrorKind : int32_t {
    kFatalErrorAssertion = 0,
    kFatalErrorSystemCode = 1,
    kFatalErrorHResult = 2,
};

// Returns only when the operator chose to ignore the error or to debug it;
// execution then goes on after the failed check.
void ReportFatalError(const char16_t* expression, const char16_t* sourceFile, int32_t line, int32_t kind,
                      uint32_t code);
void ReportAssertionFailure(const char16_t* expression, const char16_t* sourceFile, int32_t line);

extern std::atomic<bool> FatalReportActive;

#define ZV_WIDEN_IMPL(text) u"" text
#define ZV_WIDEN(text) ZV_WIDEN_IMPL(text)

// Checks an invariant; a failure names the expression, the file and the line.
#define DRAWING_ASSERT(expression)                                                                                     \
    do {                                                                                                               \
        if (!(expression))                                                                                             \
            ::ReportAssertionFailure(ZV_WIDEN(#expression), ZV_WIDEN(__FILE__), __LINE__);                             \
    } while (false)

// Checks an invariant and leaves the function when it fails: going on
// would work on a broken state. The optional second argument is returned.
#define DRAWING_CHECK_OR_RETURN(expression, ...)                                                                       \
    do {                                                                                                               \
        if (!(expression)) {                                                                                           \
            ::ReportAssertionFailure(ZV_WIDEN(#expression), ZV_WIDEN(__FILE__), __LINE__);                             \
            return __VA_ARGS__;                                                                                        \
        }                                                                                                              \
    } while (false)

// Reports a failed check under a fixed text ("Not implemented.", "false").
#define DRAWING_ASSERT_TEXT(text) ::ReportAssertionFailure(u"" text, ZV_WIDEN(__FILE__), __LINE__)
