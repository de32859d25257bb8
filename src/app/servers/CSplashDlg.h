#pragma once

#include "app/servers/IInitProgress.h"
#include "app/servers/IStartupFrame.h"
#include "app/servers/ServerInitSequence.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class IServerInitTarget;
class ThreadActivityScope;
class ThreadActivityTable;
class IStartupShell;
class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class IMessageBox;
}

// The start-up dialog over the splash page: the splash picture, a progress
// bar, a status line and a text line, while a worker thread runs the server
// initialisation. When the worker is done, the next tick of the dialog's
// timer completes the application's start-up and closes the dialog. The
// operator may quit at any time: the worker's waits end at once and the
// program ends. The dialog is the sequence's progress and hands its calls on
// the main frame to the GUI thread. GUI thread, except the worker.
class CSplashDlg : public QDialog, public IInitProgress, public IStartupFrame {
public:
    static constexpr int kMinimumScreenWidthPx = 800;
    static constexpr int kMinimumScreenHeightPx = 600;
    static constexpr int kScreenTooSmallExitCode = -1;
    static constexpr const char* kNoFileInfo = "Error Retrieving File Info";
    static constexpr const char16_t* kScreenTooSmallText
        = u"Zentavial runs on a screen \r\nresolution of minimal 800x600 pixels.\r\nChange resolution and restart the "
          u"Zentavial.";

    struct Options {
        std::filesystem::path logoFolder{};
        // The program's copyright text; empty when it cannot be read.
        std::string copyright{};
        int32_t refreshTimeMs = 500;
        // Multiplies every wait of the sequence (1 in the program).
        double waitScale = 1.0;
        // Where the worker and the timer record their activity; null: the
        // process's table.
        ThreadActivityTable* activities = nullptr;
    };

    // shell and frame must outlive the dialog; without a message box a too
    // small screen only ends the program.
    CSplashDlg(IServerInitTarget& target, ServerInitSequence::Settings settings, IStartupShell& shell,
               IStartupFrame& frame, platform::IMessageBox* messageBox, Options options, QWidget* parent = nullptr);
    // Ends the worker (its waits end at once) before the dialog goes.
    ~CSplashDlg() override;
    CSplashDlg(const CSplashDlg&) = delete;
    CSplashDlg& operator=(const CSplashDlg&) = delete;

    // Checks the screen, starts the worker and the timer; false when the
    // screen is too small (the program then ends).
    bool Start();
    // The operator's quit: the worker stops waiting, the program ends.
    void Quit();

    QString StatusText() const;
    QString InfoText() const;
    int Progress() const;
    const QImage& Picture() const { return _picture; }
    bool IsWorkerDone() const { return _done; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The sequence's calls, from the worker.
    void ShowStatus(const std::string& text) override;
    void SetProgress(int32_t value) override;
    void StepProgress() override;
    void Sleep(int32_t milliseconds) override;
    void StartOperation() override;
    void SetLastAlarmLines() override;
    void OwnServer(int32_t slot) override;

    void OnTimer();
    ThreadActivityTable* Activities() const;
    void StopWorker();

    IStartupShell& _shell;
    IStartupFrame& _frame;
    platform::IMessageBox* _messageBox;
    Options _options;
    QImage _picture;
    QProgressBar* _progress;
    QLabel* _status;
    QLabel* _info;
    QPushButton* _quitButton;
    QTimer _timer;
    std::unique_ptr<ServerInitSequence> _sequence;
    std::thread _worker;
    // The worker's own record, written by the worker only.
    ThreadActivityScope* _workerActivity = nullptr;
    std::atomic<bool> _done{false};
    // 1 until the operator quits: the worker's server calls end with it.
    std::atomic<int32_t> _workerRun{1};
    bool _completed = false;
    std::mutex _waitMutex;
    std::condition_variable _waitWake;
    bool _stopWaiting = false;
};
