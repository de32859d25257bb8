/*
 * Installs a reporter configuration for the lifetime of one object and puts the former one back
 * afterwards. Each report reaches the observer, which writes it to the diagnostic log as the text
 * LogText builds.
 */
#include "app/FatalErrorReporting.h"

#include "SystemUtilities/CQORLog.h"
#include "platform/Utf.h"

#include <QGuiApplication>
#include <QString>

#include <utility>

FatalErrorReporting::FatalErrorReporting(bool withDialog)
{
    // Starts from the configuration in force, so settings not replaced below carry over.
    FatalErrorReporterConfig config = GetFatalErrorReporterConfig();
    config.clipboard = &_clipboard;
    config.taskDialog = withDialog ? &_dialog : nullptr;
    config.observer
        = [](const FatalErrorReport& report) { CQORLog::AddLog(LogText(report), CQORLog::kReportError, kLogSource); };
    // The configuration points at this object's members, so the destructor must replace it before
    // they go.
    _previous = SetFatalErrorReporterConfig(std::move(config));
}

FatalErrorReporting::~FatalErrorReporting() { SetFatalErrorReporterConfig(std::move(_previous)); }

bool FatalErrorReporting::HasDisplay()
{
    // The cast gives null both without an application and with a console-only one.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

std::string FatalErrorReporting::LogText(const FatalErrorReport& report)
{
    std::u16string text = u"Assertion Failed. File: " + report.sourceFile + u" Line: "
        + platform::ToUtf16(std::to_string(report.line)) + u" Expression: " + report.expression;
    std::u16string detail = BuildFatalErrorDetail(report.kind, report.code);
    // Trailing line breaks go first, so a detail made of nothing else adds no text.
    while (!detail.empty() && (detail.back() == u'\n' || detail.back() == u'\r'))
        detail.pop_back();
    if (!detail.empty())
        text += u" " + detail;
    return platform::ToUtf8(text);
}
