#pragma once

#include "frame/logfiles/LogFileServices.h"

#include <QPointer>

#include <filesystem>
#include <optional>
#include <utility>

class CChildFrame;
class CDialogSelectLogFile;
class CLogFileView;
class ILogFilePageListener;
class QMdiArea;
class QWidget;

// The log file chooser and the log file page of the main window: the one
// chooser, kept while open, and the page on the chosen file in a child
// window of the MDI area. GUI thread.
class LogFileWindows {
public:
    // area and dialogParent may be null; listener hears of each page opened
    // and outlives the windows.
    LogFileWindows(QMdiArea* area, QWidget* dialogParent, ILogFilePageListener& listener);
    ~LogFileWindows();
    LogFileWindows(const LogFileWindows&) = delete;
    LogFileWindows& operator=(const LogFileWindows&) = delete;

    // Before they are set, neither the chooser nor a page opens.
    void SetServices(const LogFileServices& services) { _services.emplace(services); }

    // Makes the chooser, or centres, shows and refreshes the open one.
    void OnSelectLogFile();
    // Opens the page on a file; a page opened before closes. Null without
    // services.
    CLogFileView* OpenLogFilePage(const std::filesystem::path& file);

    // Null while none is open.
    CDialogSelectLogFile* Chooser() const;
    CLogFileView* LogView() const;
    const std::filesystem::path& ChosenLogFile() const { return _chosen; }

private:
    void Centre(QWidget& dialog) const;

    QMdiArea* _area;
    QWidget* _dialogParent;
    ILogFilePageListener& _listener;
    std::optional<LogFileServices> _services;
    QPointer<CDialogSelectLogFile> _chooser;
    QPointer<CChildFrame> _frame;
    QPointer<CLogFileView> _view;
    std::filesystem::path _chosen;
};
