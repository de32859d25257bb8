/*
 * Sends one fatal error through the reporter with the Qt clipboard and task dialog plugged in, and
 * answers it by clicking the second button. The report must come back to its caller, leaving its
 * text on the clipboard.
 */
#include "platform/FatalErrorReporter.h"
#include "platform/FatalErrorServices.h"
#include "platform/QtPlatform/QtClipboard.h"
#include "platform/QtPlatform/QtTaskDialog.h"
#include "platform/QtPlatform/TaskDialogWindow.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCommandLinkButton>
#include <QLabel>
#include <QTimer>

namespace {

TEST(QtFatalErrorReport, IgnoredReportLeavesItsTextOnTheClipboard)
{
    TestSupport::EnsureQtApplication();
    platform::QtClipboard clipboard;
    platform::QtTaskDialog dialog;
    FatalErrorReporterConfig config;
    config.clipboard = &clipboard;
    config.taskDialog = &dialog;
    config.programPath = std::filesystem::path();
    // The configuration is global and now points at this test's locals, so the previous one is
    // kept and put back before they go.
    FatalErrorReporterConfig previous = SetFatalErrorReporterConfig(config);

    QString shownInstruction;
    QString shownContent;
    // Queued before the report because that call blocks in the dialog; the timer fires from the
    // dialog's event loop, while the captured strings are still alive.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<platform::TaskDialogWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shownInstruction = window->findChild<QLabel*>("mainInstruction")->text();
        shownContent = window->findChild<QLabel*>("content")->text();
        window->Buttons().at(1)->click();
    });
    ReportFatalError(u"SUCCEEDED(hr)", u"D2DWindow.cpp", 12, kFatalErrorHResult, 0x80004005u);
    SetFatalErrorReporterConfig(std::move(previous));

    const QString report = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(report.startsWith("Assertion Failed.\r\nCommand Line: "));
    EXPECT_TRUE(report.endsWith("Expression: SUCCEEDED(hr)\r\nHRESULT = 0x80004005 - Unspecified error\r\n"));
    EXPECT_EQ(shownInstruction, "Application Error");
    EXPECT_TRUE(shownContent.startsWith("A copy of this error message has been placed to clipboard."));
    EXPECT_FALSE(FatalReportActive);
}

} // namespace
