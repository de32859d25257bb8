#pragma once

#include "frame/LogFileServices.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <utility>

class CChildFrame;
class CDialogSelectLogFile;
class CLogFileView;
class QMdiArea;
class QWidget;

// The log file chooser and the log file page of the main window: the one
// chooser, kept while open, and the page on the chosen file in a child
// window of the MDI area. GUI thread.
class LogFileWindows {
public:
    // area and dialogParent may be null; pageOpened runs after a page opened.
    LogFileWindows(QMdiArea* area, QWidget* dialogParent, std::function<void()> pageOpened = {});
    ~LogFileWindows();
    LogFileWindows(const LogFileWindows&) = delete;
    LogFileWindows& operator=(const LogFileWindows&) = delete;

    void SetServices(LogFileServices services) { _services = std::move(services); }
    const LogFileServices& Services() const { return _services; }

    // Makes the chooser, or centres, shows and refreshes the open one.
    void OnSelectLogFile();
    // Opens the page on a file; a page opened before closes.
    CLogFileView* OpenLogFilePage(const std::filesystem::path& file);

    // Null while none is open.
    CDialogSelectLogFile* Chooser() const;
    CLogFileView* LogView() const;
    const std::filesystem::path& ChosenLogFile() const { return _chosen; }

private:
    void Centre(QWidget& dialog) const;

    QMdiArea* _area;
    QWidget* _dialogParent;
    std::function<void()> _pageOpened;
    LogFileServices _services;
    QPointer<CDialogSelectLogFile> _chooser;
    QPointer<CChildFrame> _frame;
    QPointer<CLogFileView> _view;
    std::filesystem::path _chosen;
};
