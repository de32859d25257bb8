/*
 * Rethrows the exception being handled inside a try block of its own, so that one function can
 * sort std::exception types from others; with none being handled, the default text is logged.
 */
#include "connection/LogCaughtException.h"

#include "SystemUtilities/CQORLog.h"

#include <exception>
#include <string>

void LogCaughtException(std::string_view context, std::string_view source)
{
    std::string text = "unknown exception";
    if (const std::exception_ptr caught = std::current_exception()) {
        try {
            std::rethrow_exception(caught);
        } catch (const std::exception& error) {
            text = error.what();
        } catch (...) {
            // Not a std::exception: the text stays as it is.
        }
    }
    CQORLog::AddLog(std::string(context) + ": " + text, CQORLog::kReportError, source);
}
