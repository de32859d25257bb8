/*
 * Swaps the fatal error reporter's configuration for a headless one while a scope object lives,
 * and collects the expression of each reported failure for a test to inspect.
 */
#pragma once

#include "platform/FatalErrorServices.h"
#include "platform/HeadlessClipboard.h"
#include "platform/HeadlessTaskDialog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace DrawingTests {

// While alive, failed checks are recorded and ignored instead of shown: the
// headless dialog answers "Ignore" and no log is written.
class AssertionRecorder {
public:
    AssertionRecorder()
        : _dialog(kFatalErrorIgnoreButtonId)
    {
        FatalErrorReporterConfig config;
        config.clipboard = &_clipboard;
        config.taskDialog = &_dialog;
        // The observer captures this, so the recorder has to stay at one address while it is
        // installed; that is why copying is deleted below.
        config.observer = [this](const FatalErrorReport& report) { _expressions.push_back(report.expression); };
        config.programPath = std::filesystem::path();
        _previous = SetFatalErrorReporterConfig(std::move(config));
    }
    // Puts the saved configuration back before the members die, because the installed one points
    // at _clipboard and _dialog. Nested recorders must therefore end in reverse order of creation.
    ~AssertionRecorder() { SetFatalErrorReporterConfig(std::move(_previous)); }
    AssertionRecorder(const AssertionRecorder&) = delete;
    AssertionRecorder& operator=(const AssertionRecorder&) = delete;

    const std::vector<std::u16string>& Expressions() const { return _expressions; }
    void Clear() { _expressions.clear(); }

private:
    platform::HeadlessClipboard _clipboard;
    platform::HeadlessTaskDialog _dialog;
    std::vector<std::u16string> _expressions;
    FatalErrorReporterConfig _previous;
};

} // namespace DrawingTests
