#pragma once

#include "platform/FatalErrorServices.h"
#include "platform/HeadlessClipboard.h"
#include "platform/HeadlessTaskDialog.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

// Installs itself as the fatal-error reporter's services for its lifetime:
// every report is recorded and answered "Ignore Error", so a failed check
// returns to the code under test instead of ending the process. No log file
// is written. Restores the previous services when destroyed.
//
//     TestSupport::RecordingFatalReporter reports;
//     DoSomethingThatFailsACheck();
//     EXPECT_TRUE(reports.HasExpression(u"_refCount > 0"));
class RecordingFatalReporter {
public:
    RecordingFatalReporter()
        : _dialog(kFatalErrorIgnoreButtonId)
    {
        FatalErrorReporterConfig config;
        config.clipboard = &_clipboard;
        config.taskDialog = &_dialog;
        config.observer = [this](const FatalErrorReport& report) {
            std::lock_guard lock(_mutex);
            _reports.push_back(report);
        };
        config.programPath = std::filesystem::path();
        _previous = SetFatalErrorReporterConfig(std::move(config));
    }
    ~RecordingFatalReporter() { SetFatalErrorReporterConfig(std::move(_previous)); }
    RecordingFatalReporter(const RecordingFatalReporter&) = delete;
    RecordingFatalReporter& operator=(const RecordingFatalReporter&) = delete;

    std::vector<FatalErrorReport> Reports() const
    {
        std::lock_guard lock(_mutex);
        return _reports;
    }
    bool Empty() const { return Reports().empty(); }
    // The failed expressions in the order reported.
    std::vector<std::u16string> Expressions() const
    {
        std::lock_guard lock(_mutex);
        std::vector<std::u16string> expressions;
        for (const FatalErrorReport& report : _reports)
            expressions.push_back(report.expression);
        return expressions;
    }
    bool HasExpression(std::u16string_view expression) const
    {
        const std::vector<FatalErrorReport> reports = Reports();
        return std::any_of(reports.begin(), reports.end(),
                           [&](const FatalErrorReport& r) { return r.expression == expression; });
    }
    void Clear()
    {
        std::lock_guard lock(_mutex);
        _reports.clear();
    }

    // The dialog answers kFatalErrorIgnoreButtonId unless told otherwise.
    platform::HeadlessTaskDialog& Dialog() { return _dialog; }
    platform::HeadlessClipboard& Clipboard() { return _clipboard; }

private:
    mutable std::mutex _mutex;
    std::vector<FatalErrorReport> _reports;
    platform::HeadlessClipboard _clipboard;
    platform::HeadlessTaskDialog _dialog;
    FatalErrorReporterConfig _previous;
};

} // namespace TestSupport
