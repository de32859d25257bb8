/*
 * Shows start-up progress while a worker thread runs the server initialisation sequence. The
 * sequence calls back into the dialog from the worker; widget updates and main frame calls are
 * posted to the GUI thread's queue, whereas log lines are written and waits are spent on the
 * calling thread. The worker ends by setting _done, which OnTimer polls in order to join it and
 * complete the start-up. Quit and the destructor both go through StopWorker, which cancels the
 * sequence, wakes its waits and joins the thread.
 */
#include "app/servers/CSplashDlg.h"

#include "SystemUtilities/ThreadActivityScope.h"
#include "SystemUtilities/ThreadActivityTable.h"
#include "app/servers/IStartupShell.h"
#include "app/servers/SplashPicture.h"
#include "platform/IMessageBox.h"
#include "platform/RemoteCallRunFlag.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

CSplashDlg::CSplashDlg(IServerInitTarget& target, ServerInitSequence::Settings settings, IStartupShell& shell,
                       IStartupFrame& frame, platform::IMessageBox* messageBox, Options options, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , _shell(shell)
    , _frame(frame)
    , _messageBox(messageBox)
    , _options(std::move(options))
    , _progress(new QProgressBar(this))
    , _status(new QLabel(this))
    , _info(new QLabel(this))
    , _quitButton(new QPushButton(QStringLiteral("Quit"), this))
{
    setModal(false);
    _picture = SplashPicture::Load(_options.logoFolder);
    _progress->setRange(0, ServerInitSequence::kStepCount - 1);
    _progress->setValue(0);
    _info->setText(QString::fromStdString(_options.copyright.empty() ? kNoFileInfo : _options.copyright));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(_progress);
    layout->addWidget(_status);
    layout->addWidget(_info);
    layout->addWidget(_quitButton, 0, Qt::AlignRight);
    QObject::connect(_quitButton, &QPushButton::clicked, this, [this] { Quit(); });
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { OnTimer(); });

    // The dialog is passed twice, as the progress and as the frame, so the sequence's frame calls
    // come through the queue and do not reach _frame from the worker. It is built last, when the
    // widgets it reports to exist.
    _sequence = std::make_unique<ServerInitSequence>(target, std::move(settings), *this, *this);
}

void CSplashDlg::ShowStatus(const std::string& text)
{
    _shell.LogStartup(text);
    // The text is copied into the posted call, because the caller's string may be gone when the
    // GUI thread gets to it.
    QMetaObject::invokeMethod(
        this, [this, line = QString::fromStdString(text)] { _status->setText(line); }, Qt::QueuedConnection);
}

void CSplashDlg::SetProgress(int32_t value)
{
    QMetaObject::invokeMethod(
        this, [this, value] { _progress->setValue(value); }, Qt::QueuedConnection);
}

void CSplashDlg::StepProgress()
{
    // The bar's value is read inside the posted call, on the GUI thread, so steps queued together
    // each add 1; the maximum caps them.
    QMetaObject::invokeMethod(
        this, [this] { _progress->setValue(std::min(_progress->value() + 1, _progress->maximum())); },
        Qt::QueuedConnection);
}

// The main frame's work belongs to the GUI thread.
void CSplashDlg::StartOperation()
{
    QMetaObject::invokeMethod(
        this, [this] { _frame.StartOperation(); }, Qt::QueuedConnection);
}

void CSplashDlg::SetLastAlarmLines()
{
    QMetaObject::invokeMethod(
        this, [this] { _frame.SetLastAlarmLines(); }, Qt::QueuedConnection);
}

void CSplashDlg::OwnServer(int32_t slot)
{
    QMetaObject::invokeMethod(
        this, [this, slot] { _frame.OwnServer(slot); }, Qt::QueuedConnection);
}

CSplashDlg::~CSplashDlg() { StopWorker(); }

ThreadActivityTable* CSplashDlg::Activities() const
{
    return _options.activities != nullptr ? _options.activities : ThreadActivityTable::ProcessTable();
}

bool CSplashDlg::Start()
{
    // Without a primary screen the empty QSize measures -1 by -1 and fails the check below, just
    // like a small screen. Exactly 800 by 600 passes.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->size() : QSize();
    if (size.width() < kMinimumScreenWidthPx || size.height() < kMinimumScreenHeightPx) {
        if (_messageBox != nullptr)
            _messageBox->Show(kScreenTooSmallText, platform::kMbOk | platform::kMbIconError);
        _shell.QuitStartup(kScreenTooSmallExitCode);
        return false;
    }
    _worker = std::thread([this] {
        ThreadActivityScope activity(Activities(), "HandleServerInit");
        // A quit does not wait out the call a server holds.
        const RemoteCallRunFlag boundCalls(_workerRun);
        // Set only while the sequence runs, so that Sleep can mark the worker as sleeping; cleared
        // before the scope it points to ends.
        _workerActivity = &activity;
        _sequence->Run();
        _workerActivity = nullptr;
        activity.Finish();
        _done = true;
    });
    _timer.start(_options.refreshTimeMs);
    return true;
}

void CSplashDlg::Quit()
{
    // The timer stops first: a cancelled worker sets _done too, and a later tick would take that
    // for a finished start-up.
    _timer.stop();
    StopWorker();
    _shell.LogStartup("Start-up quit by the operator");
    _shell.QuitStartup(0);
    close();
}

void CSplashDlg::StopWorker()
{
    if (_sequence != nullptr)
        _sequence->Cancel();
    _workerRun = 0;
    {
        // The flag changes under the mutex, so a Sleep between testing it and starting to wait
        // cannot miss the wake-up.
        std::lock_guard lock(_waitMutex);
        _stopWaiting = true;
    }
    _waitWake.notify_all();
    // The GUI thread blocks here until the worker returns. The worker's calls to the GUI are
    // queued without waiting for an answer, so the two do not wait on each other. After Quit, the
    // destructor finds nothing left to join.
    if (_worker.joinable())
        _worker.join();
}

void CSplashDlg::Sleep(int32_t milliseconds)
{
    // A wait of 500 with a scale of 0.1 lasts 50 ms; the double keeps fractions of a millisecond.
    const auto wait = std::chrono::duration<double, std::milli>(milliseconds * _options.waitScale);
    if (_workerActivity != nullptr)
        _workerActivity->SetSleep();
    {
        std::unique_lock lock(_waitMutex);
        // The stop flag is not cleared again, so once it is set, further sleeps return at once.
        _waitWake.wait_for(lock, wait, [this] { return _stopWaiting; });
    }
    if (_workerActivity != nullptr)
        _workerActivity->SetActive();
}

void CSplashDlg::OnTimer()
{
    ThreadActivityScope activity(Activities(), "splash timer");
    if (!_done || _completed) {
        activity.Finish();
        return;
    }
    // The flag and the stopped timer keep the start-up from being completed twice.
    _completed = true;
    _timer.stop();
    if (_worker.joinable())
        _worker.join();
    _shell.CompleteStartup();
    activity.Finish();
    close();
}

QString CSplashDlg::StatusText() const { return _status->text(); }

QString CSplashDlg::InfoText() const { return _info->text(); }

int CSplashDlg::Progress() const { return _progress->value(); }

void CSplashDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The picture is stretched over the whole dialog; without one, only the area due for
    // repainting gets the window colour.
    if (!_picture.isNull())
        painter.drawImage(rect(), _picture);
    else
        painter.fillRect(event->rect(), palette().window());
}
