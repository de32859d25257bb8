#pragma once

#include "platform/FatalErrorServices.h"
#include "platform/QtPlatform/QtClipboard.h"
#include "platform/QtPlatform/QtTaskDialog.h"

#include <string>

// How the running program reports a failed check. Besides what the reporter
// does itself (clipboard, the error log beside the program, the dialog),
// every report leaves one line in the diagnostic log, where the station's
// other errors are read. The dialog is shown only where someone can answer
// it: without a display a report ends the program at once instead of
// waiting on a window nobody sees.
// Lives from after the QApplication is made until before it goes; the
// reporter's previous configuration is put back when it goes.
class FatalErrorReporting {
public:
    explicit FatalErrorReporting(bool withDialog);
    ~FatalErrorReporting();
    FatalErrorReporting(const FatalErrorReporting&) = delete;
    FatalErrorReporting& operator=(const FatalErrorReporting&) = delete;

    // Whether the Qt platform shows windows to anyone (not "offscreen" or
    // "minimal"); false without a GUI application.
    static bool HasDisplay();
    // The diagnostic log's text of a report: expression, file, line and the
    // error code's detail, on one line.
    static std::string LogText(const FatalErrorReport& report);

    static constexpr const char* kLogSource = "ReportFatalError";

private:
    platform::QtClipboard _clipboard;
    platform::QtTaskDialog _dialog;
    FatalErrorReporterConfig _previous;
};
